// The documents: saving (and failing to save) through the atomic writers,
// the dirty flag, the notices views get, a resize the machine cannot hold,
// and the play test that leaves the edited map as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/Bytes.h"
#include "common/Text.h"
#include "edit/DatabaseDocument.h"
#include "edit/EditEvent.h"
#include "edit/EditMapSettings.h"
#include "edit/EditRecord.h"
#include "edit/FloodLevel.h"
#include "edit/PlayTest.h"
#include "edit/ResizeMap.h"
#include "edit/SetSkyBox.h"
#include "edit/StampCells.h"
#include "edit/ToolState.h"
#include "EditFixture.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"
#include "root/Unit1.h"

using namespace rw;
using rwtest::EditMap;

namespace {

// Builds a look that differs from a default Appearance only in its shape, for commands that need a
// non-empty look.
rw::Appearance CubeLook() {
    rw::Appearance a;
    a.shape = rw::ShapeCube;
    return a;
}

// A folder nobody may write into, not even root (whose file permissions
// are not checked): read-only mode, and the immutable flag where the file
// system has one. `usable` is false when neither stops a write here.
struct ReadOnlyFolder {
    std::string path;
    // Set only when this object itself added the immutable flag, so the destructor never clears a
    // flag it did not set.
    bool immutable = false;
    bool usable = false;
    // Tries chmod 0555 first, and when the probe write already fails that is enough. Otherwise, as
    // for root, it adds FS_IMMUTABLE_FL through the get and set flags ioctls, records whether that
    // took, and decides usable by probing once more.
    explicit ReadOnlyFolder(std::string p) : path(std::move(p)) {
        ::chmod(path.c_str(), 0555);
        if (!Writable()) { usable = true; return; }
        int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            int flags = 0;
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            ::close(fd);
        }
        usable = !Writable();
    }
    // Clears the immutable flag before the chmod, because Linux refuses mode changes on an
    // immutable inode; the folder ends writable with mode 0755.
    ~ReadOnlyFolder() {
        if (immutable) {
            int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        }
        ::chmod(path.c_str(), 0755);
    }
    // Probes by creating and then unlinking a file named probe; a failed open, for any reason,
    // counts as not writable.
    bool Writable() const {
        const std::string probe = path + "/probe";
        int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }
};

// Reads a whole file into a fresh vector, so tests can compare saved bytes with ==.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::vector<uint8_t> b;
    ReadFileBytes(path, b);
    return b;
}

// Records each listener callback in the order it arrives, so a test can compare the exact sequence
// of notices, duplicates included.
struct Notices : DocumentListener {
    std::vector<CellBox> cells;
    std::vector<std::pair<int, EventChange>> events;
    std::vector<MapSetting> settings;
    std::vector<std::pair<DbTable, int>> records;
    std::vector<bool> dirty;
    void cellsChanged(const CellBox& b) override { cells.push_back(b); }
    void eventChanged(int i, EventChange w) override { events.emplace_back(i, w); }
    void settingChanged(MapSetting s) override { settings.push_back(s); }
    void recordChanged(DbTable t, int n) override { records.emplace_back(t, n); }
    void dirtyChanged(bool d) override { dirty.push_back(d); }
};

TEST(MapDocumentSave, SavesTheMapAndIsCleanUntilTheNextChange) {
    rwtest::TempDir dir;
    EditMap m(2, 20, 15);
    m.doc.setFilePath(dir / "a.map");
    // The cursor light is set before the edit, so the save must leave it out; the byte comparison
    // below proves that it did.
    m.doc.setCursorLight(0, 3, 3, Rgb{90, 0, 0});
    Notices n;
    m.doc.addListener(&n);
    Appearance cube;
    cube.shape = ShapeCube;
    ASSERT_TRUE(m.doc.push(std::make_unique<StampCells>(m.doc, 1, 2, 3, cube, Rgb{20, 0, 0}, 1)));
    EXPECT_TRUE(m.doc.isDirty());
    SaveResult r = m.doc.save();
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_FALSE(m.doc.isDirty());
    // One push turns the flag on and one save turns it off, and each is reported once: {true,
    // false}.
    EXPECT_EQ(n.dirty, (std::vector<bool>{true, false}));
    // The file holds the map without the cursor light.
    m.doc.clearCursorLight();
    // The expected bytes are built from the world after clearCursorLight, so any cursor light
    // written into the file would make them differ.
    std::vector<uint8_t> want;
    ASSERT_TRUE(BuildMap(m.world.grid, m.world.settings, m.world.events, want));
    EXPECT_TRUE(FileBytes(dir / "a.map") == want);
    // Undoing past the save and redoing back reaches the clean state again.
    m.doc.stack().undo();
    EXPECT_TRUE(m.doc.isDirty());
    // Cleanness follows the stack position that was saved at: redoing back to that position makes
    // the document clean again.
    m.doc.stack().redo();
    EXPECT_FALSE(m.doc.isDirty());
}

TEST(MapDocumentSave, AFailedSaveKeepsTheOldFileAndTheDirtyFlag) {
    rwtest::TempDir dir;
    std::filesystem::create_directory(dir / "maps");
    EditMap m(2, 20, 15);
    m.doc.setFilePath(dir / "maps/a.map");
    // A first save makes a file whose bytes the failed save must leave untouched.
    ASSERT_TRUE(m.doc.save().ok);
    const auto old = FileBytes(dir / "maps/a.map");
    ASSERT_TRUE(m.doc.push(std::make_unique<FloodLevel>(m.doc, 0, CubeLook())));
    // Made read-only only after the push, so the edit itself is unaffected and only the save's
    // write into the folder is stopped.
    ReadOnlyFolder ro(dir / "maps");
    // Skips instead of failing where neither chmod nor the immutable flag stops a write, such as
    // root on a file system without that flag.
    if (!ro.usable) GTEST_SKIP() << "no way to make a read-only folder here";
    SaveResult r = m.doc.save();
    EXPECT_FALSE(r.ok);
    // The literal goes through Hu, so it is compared in the message's own encoding.
    EXPECT_NE(r.message.find(Hu("A térkép mentése nem sikerült")), std::string::npos) << r.message;
    EXPECT_TRUE(m.doc.isDirty());
    EXPECT_TRUE(FileBytes(dir / "maps/a.map") == old);
}

TEST(DatabaseDocumentSave, SavesWithoutCarriedItemsAndFailsSafely) {
    rwtest::TempDir dir;
    auto owner = std::make_unique<GameDatabase>();
    // A carried count is runtime state: after parsing, item 3 reads back as 0, not 7, so the save
    // leaves it out.
    owner->items[3].count = 7;
    DatabaseDocument doc(owner, dir / "gamedata.vx3");
    Notices n;
    doc.addListener(&n);
    // Copies hero 2 before the edit, so only the name differs from the stored record.
    HeroRecord h = owner->heroes[2];
    h.name.set("Aliz");
    ASSERT_TRUE(doc.push(std::make_unique<EditHero>(doc, 2, h)));
    // The push reports exactly one record change, for table Hero, entry 2.
    EXPECT_EQ(n.records, (std::vector<std::pair<DbTable, int>>{{DbTable::Hero, 2}}));
    EXPECT_TRUE(doc.isDirty());
    ASSERT_TRUE(doc.save().ok);
    EXPECT_FALSE(doc.isDirty());
    GameDatabase back;
    ASSERT_EQ(ParseGameData(FileBytes(dir / "gamedata.vx3"), back).status, GameDataParse::Ok);
    EXPECT_EQ(back.heroes[2].name.str(), "Aliz");
    EXPECT_EQ(back.items[3].count, 0);

    // Bytes of the good save, which the refused save below must leave as they are.
    const auto old = FileBytes(dir / "gamedata.vx3");
    ShortStr<25> name;
    name.set("door");
    // Leaves a pending change, so the document is still dirty when the save fails.
    ASSERT_TRUE(doc.push(std::make_unique<RenameSwitch>(doc, 5, name)));
    // A switch number far outside the table is refused by push.
    EXPECT_FALSE(doc.push(std::make_unique<RenameSwitch>(doc, 20000, name)));
    // Declared after dir, so it is destroyed first and the folder is writable again before the
    // TempDir goes away.
    ReadOnlyFolder ro(dir.path());
    if (!ro.usable) GTEST_SKIP() << "no way to make a read-only folder here";
    EXPECT_FALSE(doc.save().ok);
    EXPECT_TRUE(doc.isDirty());
    EXPECT_TRUE(FileBytes(dir / "gamedata.vx3") == old);
}

TEST(MapDocumentResize, ASizeTheMachineCannotHoldIsRefused) {
    EditMap m(2, 20, 15);
    // A cube at the far corner of level 1, so any smaller resize loses it and the snapshot would
    // show the loss.
    m.world.grid.at(1, 19, 14).ap.shape = ShapeCube;
    const auto before = rwtest::Snapshot(m.world);
    ResizeMap* cmd = nullptr;
    // 30 levels of 65535 x 65535 cells is too large to allocate, so push must refuse before it
    // touches the grid.
    auto owned = std::make_unique<ResizeMap>(m.doc, 30, 65535, 65535, false);
    cmd = owned.get();
    (void)cmd;
    EXPECT_FALSE(m.doc.push(std::move(owned)));
    // lastError holds the refusal text, which names the requested size and says the map was left
    // as it was.
    const std::string msg = m.doc.stack().lastError();
    EXPECT_NE(msg.find(Hu("A térkép túl nagy: 30 x 65535 x 65535")), std::string::npos) << Cp1250ToUtf8(msg);
    EXPECT_NE(msg.find(Hu("nem változott")), std::string::npos);
    // The refusal leaves the world equal byte for byte, no step on the stack and the flag clean.
    EXPECT_TRUE(rwtest::Snapshot(m.world) == before);
    EXPECT_EQ(m.doc.stack().count(), 0);
    EXPECT_FALSE(m.doc.isDirty());
    // A size that fits is taken, and undo gives back the cells cut off.
    ASSERT_TRUE(m.doc.push(std::make_unique<ResizeMap>(m.doc, 1, 32, 32, true)));
    EXPECT_TRUE(m.world.grid.repeating());
    m.doc.stack().undo();
    // Undo restores the lost level, the cube and the old size.
    EXPECT_TRUE(rwtest::Snapshot(m.world) == before);
}

// The settings dialog's OK as one command: the resize, the repeat flag and the sheet names
// together, undone as one step.
TEST(MapDocumentSettings, TheDialogsOkIsOneStepThatKeepsWhatFits) {
    EditMap m(3, 20, 15);
    m.world.grid.at(1, 4, 5).ap.shape = ShapeCube;     // stays
    m.world.grid.at(2, 19, 14).ap.shape = ShapeCube;   // cut off
    m.world.settings.chipset.set("old.bmp");
    const auto before = rwtest::Snapshot(m.world);
    MapSettingsChange c;
    // The order is levels, x, y, as the zCount and xCount checks show: 3 levels become 2, width 20
    // becomes 32 and height 15 becomes 10.
    c.size = std::array<int, 3>{2, 32, 10};
    c.repeating = true;
    // Index 0 is the chipset and index 2 the animation sheet, going by the settings checked below.
    c.sheets[0] = "chip2.bmp";
    c.sheets[2] = "anim.bmp";
    ASSERT_TRUE(m.doc.push(std::make_unique<EditMapSettings>(m.doc, c)));
    EXPECT_EQ(m.doc.stack().count(), 1);
    EXPECT_EQ(Cp1250ToUtf8(m.doc.stack().undoText()), "Térkép beállításai");
    EXPECT_EQ(m.world.grid.zCount(), 2);
    EXPECT_EQ(m.world.grid.xCount(), 32);
    EXPECT_TRUE(m.world.grid.repeating());
    EXPECT_EQ(m.world.grid.at(1, 4, 5).ap.shape, ShapeCube);
    // (1,25,9) lies in the widened part, so it is empty.
    EXPECT_EQ(m.world.grid.at(1, 25, 9).ap.shape, 0);
    EXPECT_EQ(m.world.settings.chipset.str(), "chip2.bmp");
    EXPECT_EQ(m.world.settings.animation.str(), "anim.bmp");
    m.doc.stack().undo();
    EXPECT_TRUE(rwtest::Snapshot(m.world) == before);
    // A size that cannot be taken changes nothing, not even the sheets.
    c.size = std::array<int, 3>{0, 32, 10};
    EXPECT_FALSE(m.doc.push(std::make_unique<EditMapSettings>(m.doc, c)));
    EXPECT_TRUE(rwtest::Snapshot(m.world) == before);
    // A sheet alone goes by its own name.
    MapSettingsChange sheet;
    sheet.sheets[1] = "hero.bmp";
    // The note is appended as given to the sheet's own undo text.
    sheet.note = Hu(" (+ új fájlnév)");
    ASSERT_TRUE(m.doc.push(std::make_unique<EditMapSettings>(m.doc, sheet)));
    EXPECT_EQ(Cp1250ToUtf8(m.doc.stack().undoText()), "Charset választása (+ új fájlnév)");
}

TEST(MapDocumentNew, ANewMapReplacesTheWorldOnlyWhenItsFileIsWritten) {
    rwtest::TempDir dir;
    EditMap m(2, 20, 15);
    // The event and the chipset show which parts a new map keeps: the events go and the settings
    // stay.
    m.AddEvent(1, 1, 1);
    m.world.settings.chipset.set("chip.bmp");
    // Leaves the document dirty, a state the failed creations must keep.
    m.doc.push(std::make_unique<FloodLevel>(m.doc, 0, CubeLook()));
    const auto before = rwtest::Snapshot(m.world);
    // No folder to write into, then a size the machine cannot hold.
    EXPECT_FALSE(m.doc.createMap(dir / "missing/b.map", 7, 30, 30, false).ok);
    EXPECT_FALSE(m.doc.createMap(dir / "b.map", 30, 65535, 65535, false).ok);
    // Both failures leave the world and the dirty flag as they were.
    EXPECT_TRUE(rwtest::Snapshot(m.world) == before);
    EXPECT_TRUE(m.doc.isDirty());

    // On success the world is replaced with 7 repeating levels of 30 x 30, the stack is emptied,
    // the file path moves to b.map and the document is clean.
    SaveResult r = m.doc.createMap(dir / "b.map", 7, 30, 30, true);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(m.world.grid.zCount(), 7);
    EXPECT_TRUE(m.world.grid.repeating());
    EXPECT_TRUE(m.world.events.empty());
    EXPECT_EQ(m.world.settings.chipset.str(), "chip.bmp");
    EXPECT_FALSE(m.doc.isDirty());
    EXPECT_EQ(m.doc.stack().count(), 0);
    EXPECT_EQ(m.doc.filePath(), dir / "b.map");
    MapData back;
    // The written file parses back with the new width.
    ASSERT_TRUE(ParseMap(FileBytes(dir / "b.map"), back).ok);
    EXPECT_EQ(back.grid.xCount(), 30);
}

TEST(MapDocumentRename, TheFileMovesButNeverOverAnother) {
    rwtest::TempDir dir;
    EditMap m(2, 20, 15);
    m.doc.setFilePath(dir / "a.map");
    ASSERT_TRUE(m.doc.save().ok);
    const auto bytes = FileBytes(dir / "a.map");
    { std::vector<uint8_t> other{1, 2, 3}; ASSERT_TRUE(WriteFileAtomic(dir / "taken.map", other)); }
    // Renaming over an existing file fails and leaves both that file and the document's path as
    // they were.
    EXPECT_FALSE(m.doc.renameFile(dir / "taken.map").ok);
    EXPECT_EQ(FileBytes(dir / "taken.map"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(m.doc.filePath(), dir / "a.map");
    // Under a free name the file moves: the old name is gone and the new one holds the same bytes.
    ASSERT_TRUE(m.doc.renameFile(dir / "b.map").ok);
    EXPECT_EQ(m.doc.filePath(), dir / "b.map");
    EXPECT_FALSE(FileExists(dir / "a.map"));
    EXPECT_TRUE(FileBytes(dir / "b.map") == bytes);
}

TEST(EditEventCommand, EditsTheRecordAndNeverTheRuntimeState) {
    EditMap m;
    // An event at z 1, x 2, y 3, with a red light placed into the grid.
    m.AddEvent(1, 2, 3, Rgb{30, 0, 0}, true);
    // A play test left it half-way through its moves, carried, hidden, with
    // a page prepared.
    NPC& e = m.world.events[0];
    // A moved px, a jump, a carrier, hidden, a wait marker, queued moves and a prepared page:
    // runtime fields that the edit must not touch.
    e.px += 5; e.jumpHeight = 2;
    e.carriedBy = 4; e.visible = false; e.waitMarker = true;
    e.moveQueue = {{MoveUp, 0, 0}, {MoveJumpStart, 1, 2}};
    e.scripts[3].emplace();
    // Gathers the runtime fields into a tuple; jumpHeight, waitMarker, the move queue and the
    // scripts are not in Snapshot, so they are compared here.
    auto motion = [&] {
        const NPC& n = m.world.events[0];
        return std::make_tuple(n.px, n.py, n.pz, n.jumpHeight, n.carriedBy, n.visible, n.erased, n.waitMarker,
                               n.lightPlaced, n.moveQueue, n.scripts[3].has_value());
    };
    const auto running = motion();
    const auto start = rwtest::Snapshot(m.world);
    // record() is the editable part, and the command's after value starts as a copy of it.
    const EventRecord before = e.record();

    EventRecord after = before;
    after.ap.shape = ShapeCube;
    after.light = Rgb{0, 40, 0};
    after.trigger = TriggerHeroTouch;
    after.name = "door";
    after.pages[2] = "msg[open];";
    ASSERT_TRUE(m.doc.push(std::make_unique<EditEvent>(m.doc, 0, after)));
    EXPECT_TRUE(m.world.events[0].record() == after);
    EXPECT_TRUE(motion() == running);
    // The placed light now has the new colour.
    WorldGrid lit = m.world.grid;
    SpreadLight(lit, 1, 2, 3, 0, -40, 0, LightTarget::Event);
    for (size_t i = 0; i < lit.cellCount(); ++i) ASSERT_TRUE(lit.atIndex(i).eventLight.isZero()) << i;

    // Undo restores the record and the old light in the grid, and the runtime fields stay as they
    // were.
    m.doc.stack().undo();
    EXPECT_TRUE(m.world.events[0].record() == before);
    EXPECT_TRUE(motion() == running);
    EXPECT_TRUE(rwtest::Snapshot(m.world) == start);
}

TEST(MapDocumentNotices, ViewsHearWhatChanged) {
    // 20 x 20 cells per level, so a flooded level spans x and y from 0 to 19.
    EditMap m(3, 20, 20);
    Notices n;
    m.doc.addListener(&n);
    Appearance look;
    look.shape = ShapeCube;
    // Without a light the notice is the stamped cell alone.
    m.doc.push(std::make_unique<StampCells>(m.doc, 1, 2, 3, look, Rgb{}, 1));
    // The second stamp (size 2, with a light) reports levels 0-2 and x, y 5-15. A box is read as
    // two inclusive corners, z x y each, as the flood's {2,0,0,2,19,19} shows.
    m.doc.push(std::make_unique<StampCells>(m.doc, 1, 10, 10, look, Rgb{0, 9, 0}, 2));
    m.doc.push(std::make_unique<FloodLevel>(m.doc, 2, look));
    // The sky box gives a single Panoramas settings notice and no cell box.
    m.doc.push(std::make_unique<SetSkyBox>(m.doc, std::array<std::string, 6>{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(n.cells, (std::vector<CellBox>{CellBox::Cell(1, 2, 3), CellBox{0, 5, 5, 2, 15, 15},
                                             CellBox{2, 0, 0, 2, 19, 19}}));
    EXPECT_EQ(n.settings, std::vector<MapSetting>{MapSetting::Panoramas});
    // The drawing caches hear of the changed cells through the grid.
    std::vector<WorldGrid::Change> changes;
    WorldGrid::ChangeReader reader;
    m.world.grid.readChanges(reader, changes);
    // Once removed, the listener hears nothing, so the undo adds no settings notice.
    m.doc.removeListener(&n);
    m.doc.stack().undo();
    EXPECT_EQ(n.settings.size(), 1u);
}

TEST(PlayTest, LeavingItBringsBackTheMapAsEdited) {
    rwtest::TempDir dir;
    TForm1 form(dir.path());
    form.game.world.grid.resize(3, 20, 15, true);
    form.ready.grid = true;
    form.ready.textures = true;
    form.flags.skipIntro = true;
    form.maps.open = {"maps/", "a.map"};
    // Both documents and the tool state work on the form's own world and database, the state the
    // play test runs on.
    MapDocument doc(form.game.world);
    DatabaseDocument db(form.game.db, dir / "gamedata.vx3");
    ToolState tools(doc, &db, form.camera);
    // The author's unsaved work: a lit block and an autostart event whose
    // script changes the map and the database.
    Appearance look;
    look.shape = ShapeCube;
    // The stamped block is on the undo stack; the event is pushed straight into the world, outside
    // the stack.
    doc.push(std::make_unique<StampCells>(doc, 0, 4, 4, look, Rgb{50, 0, 0}, 1));
    NPC e = rwtest::NewEvent().At(4, 4).Trigger(TriggerAutostart).Page(
        "switch[5] on;\nvar[3] = 42;\nmove_event[0] right, right;");
    e.light = Rgb{0, 30, 0};
    form.game.world.events.push_back(e);
    // Set and cleared before the snapshot, so a leftover cursor light would show in the comparison
    // after the play test.
    doc.setCursorLight(1, 2, 2, Rgb{0, 0, 70});
    doc.clearCursorLight();
    const auto edited = rwtest::Snapshot(form.game.world);
    // The stack position, which leaving the play test must keep.
    const int index = doc.stack().index();

    PlayTest play;
    play.Start(form, &doc);
    EXPECT_FALSE(form.flags.editorMode);
    // 60 timer ticks run the autostart script: variable 3 becomes 42 and the world changes.
    for (int i = 0; i < 60; ++i) form.DXTimerTimer();
    EXPECT_EQ(form.game.db->variables[3], 42);
    EXPECT_FALSE(rwtest::Snapshot(form.game.world) == edited);   // the play test did change things
    // Finish brings back editor mode, the snapshotted world, the database values from before the
    // run, the dirty flag and the stack position.
    play.Finish(form);

    EXPECT_TRUE(form.flags.editorMode);
    EXPECT_TRUE(rwtest::Snapshot(form.game.world) == edited);
    EXPECT_EQ(form.game.db->switches[5], 0);
    EXPECT_EQ(form.game.db->variables[3], 0);
    EXPECT_TRUE(doc.isDirty());
    EXPECT_EQ(doc.stack().index(), index);
    doc.stack().undo();
    // Undo still works on the restored world: the stamped block goes away.
    EXPECT_EQ(form.game.world.grid.at(0, 4, 4).ap.shape, ShapeEmpty);
}

}  // namespace
