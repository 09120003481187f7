// Saved game files: the byte layout (checked against offsets worked out
// here from the file's layout, not from the writer), the numbering of new
// saves, the load list's order, and refusing damaged files without
// touching the running game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "runtime/MenuFixture.h"
#include "runtime/SaveGame.h"
#include "support/Builders.h"
#include "world/MapFile.h"
#include "root/StateDump.h"

using namespace rw;
using namespace rwtest;

namespace {

// Assembles four bytes, lowest first, into a signed 32-bit value, so bytes FF FF FF FF read as -1.
// It does no bounds check, so the caller must keep at + 3 inside the buffer.
int32_t I32(const std::vector<uint8_t>& b, size_t at) {
    return int32_t(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}
// Joins two bytes, low first. The sum is formed in int and narrowed to int16_t, so 02 00 gives 2
// and FE FF gives -2.
int16_t I16(const std::vector<uint8_t>& b, size_t at) { return int16_t(b[at] | b[at + 1] << 8); }
// Reads the same four little-endian bytes as I32 and copies the bit pattern unchanged into a
// float. This lets the test compare stored floats exactly.
float F32(const std::vector<uint8_t>& b, size_t at) {
    uint32_t u = uint32_t(I32(b, at));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
// Builds the 64-bit pattern from two little-endian words, the low word first. Each word is cast to
// uint32_t before widening so that a negative low word does not sign-extend into the high half.
double F64(const std::vector<uint8_t>& b, size_t at) {
    uint64_t u = uint64_t(uint32_t(I32(b, at))) | uint64_t(uint32_t(I32(b, at + 4))) << 32;
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}
// A short string at `at`: its length byte and text.
std::string Short(const std::vector<uint8_t>& b, size_t at) { return std::string(b.begin() + long(at) + 1, b.begin() + long(at) + 1 + b[at]); }
// Reads a text field stored as a 4-byte length and then that many bytes. For example, "inn.map"
// takes 4 + 7 = 11 bytes, which is why the layout walk below advances by that much.
std::string Text(const std::vector<uint8_t>& b, size_t at) {
    return std::string(b.begin() + long(at) + 4, b.begin() + long(at) + 4 + I32(b, at));
}

// Gives the time_t of a local calendar time. tm_year counts from 1900 and tm_mon from 0, and
// tm_isdst = -1 lets mktime decide daylight saving, so the header text later shows the same hour
// that was given here.
std::time_t LocalTime(int y, int mo, int d, int h, int mi, int s) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// A small map on disk, so saves made on it load again.
void WriteMap(const TempDir& dir, const std::string& folder, const std::string& file, int events) {
    // Event i is named "ev" + i. A failed ASSERT here returns only from this helper, so the
    // calling test records the failure and keeps running.
    std::vector<NPC> ev;
    for (int i = 0; i < events; ++i) ev.push_back(NewEvent("ev" + std::to_string(i)));
    ASSERT_TRUE(rwtest::WriteMap(dir / (folder + file), Grid(2, 8, 8), MapSettings{}, ev));
}

// A menu world with a running map and a clock the test controls. Saves stamp their header with the
// value of now.
struct SaveWorld : MenuWorld {
    SaveWorld() {
        form->maps.running = {"maps/town/", "inn.map"};
        // The lambda reads now each time it is called, not when it is set. That is why setting now
        // on the next line, or changing it between saves later, changes the stamp.
        menu().wallClock = [this] { return now; };
        now = LocalTime(2024, 5, 6, 14, 3, 22);
    }
    // Reads save/save_<n>.save. If the read fails, the failure is recorded and the vector comes
    // back empty.
    std::vector<uint8_t> Saved(int n) {
        std::vector<uint8_t> b;
        EXPECT_TRUE(ReadFileBytes(dir / ("save/save_" + std::to_string(n) + ".save"), b));
        return b;
    }
    std::time_t now;
};

// Every saved field is set to a distinct value, so a field that is shifted, dropped or swapped
// shows up at its expected offset.
TEST(SaveFile, BytesFollowTheLayout) {
    SaveWorld w;
    TForm1& f = *w.form;
    f.camera.controlDir = 3;
    f.camera.fixedControls = true;
    f.camera.mode = CamFixPosition;
    f.camera.eyeFollow = {1, 2, 3};
    f.camera.lookFollow = {-1, 0, 4};
    f.camera.C = CamVec{-40.5, 16.25, 99.0};
    f.camera.T = CamVec{-8, 32, 48.125};
    f.camera.L = CamVec{4, 0.5, -2};
    f.camera.rotStep = 1;
    w.AddHero(1, "Aliz", "aliz.bmp", false);
    w.AddHero(2, "Bence", "bence.bmp");
    w.AddHero(4, "Dóra", "aliz.bmp");
    f.hero.lastCell = {4, 5, 1};
    f.hero.event = 1;
    f.hero.number = 2;
    w.db().items[7].count = 5;
    w.db().items[1000].count = 99;
    f.bgzene().currentName = "dal.mp3";
    f.bgzene().lastVolume = 80;
    f.functions().pictures[3].name.set("kep.bmp");
    f.functions().pictures[3].x = 10.5f;
    TScriptRun& s = f.scriptRun();
    s.heroBlocking = 1;
    s.busy = true;
    s.exclusiveEvent = 1;
    s.exclusiveRun = 0;
    s.temporary = true;
    s.runs.resize(2);
    s.runs[0] = EventRun{1, 0, 3, -1, 0, 1, {0, 0}, -1, 250};
    s.runs[1] = EventRun{0, -1, 7, 1, 1, 0, {0, 0}, -1, 0};
    w.menu().waitingRun = 5;
    w.menu().msgBackgroundOff = true;
    w.menu().msgPosition = 2;
    w.menu().menuDisabled = true;
    f.game.world.events.resize(2);
    NPC& e = f.game.world.events[1];
    e.ap.shape = ShapeCharacter;
    e.ap.setFacing(3);
    e.waitMarker = true;
    e.visible = false;
    e.fixedFacing = 1;
    e.light = Rgb{10, -20, 30};
    e.px = 17.5f;
    e.py = 32.0f;
    e.pz = 16.0f;
    e.jumpHeight = 3.5f;
    e.trigger = TriggerParallel;
    e.waitCounter = 9;
    e.jumpCounter = 120;
    e.fly = 1;
    e.lightPlaced = true;
    e.skipBlockedStep = 1;
    e.x = 1;
    e.y = 2;
    e.z = 1;
    e.moveQueue = {MoveRecord{-2, 0, 0}, MoveRecord{5, 6, 1}};

    // With an empty save folder this first save gets number 1, which Saved(1) then reads.
    ASSERT_EQ(w.menu().SaveGame(), Tgamemenu::SaveResult::Saved);
    const std::vector<uint8_t> b = w.Saved(1);

    // The header.
    EXPECT_EQ(Short(b, 0), "2024.05.06. 14:03:22");
    // The date and time are packed in FAT/DOS form: the date goes in the high half and the time in
    // the low half, with seconds halved. The date is 44<<9 | 5<<5 | 6 = 22694, and the time is
    // 14<<11 | 3<<5 | 11 = 28779.
    const int32_t stamp = int32_t(((2024 - 1980) << 9 | 5 << 5 | 6) << 16 | (14 << 11 | 3 << 5 | 22 / 2));
    EXPECT_EQ(I32(b, 44), stamp);
    EXPECT_EQ(Short(b, 48), "inn.map");
    // Party slots are 256 bytes each, starting at 112. Aliz was added outside the party, so Bence
    // fills slot 1 and Dóra slot 2. Empty slots have a zero length byte. The four slots end at 112
    // + 1024 = 1136, where the blocks begin.
    EXPECT_EQ(Short(b, 112), "Bence") << "in-party heroes packed from the first slot";
    EXPECT_EQ(Short(b, 112 + 256), Hu("Dóra"));
    EXPECT_EQ(b[112 + 2 * 256], 0);
    EXPECT_EQ(b[112 + 3 * 256], 0);

    // The blocks, in order.
    size_t o = 1136;
    // The map file comes first and then the folder, each as a length-prefixed text. Their lengths,
    // 7 and 10, set the next offsets.
    EXPECT_EQ(Text(b, o), "inn.map");
    o += 4 + 7;
    EXPECT_EQ(Text(b, o), "maps/town/");
    o += 4 + 10;
    // The camera block is: control direction (int32), mode (1 byte), eye follow and look follow
    // (three int32 each, 12 bytes), then fixed controls (1 byte).
    EXPECT_EQ(I32(b, o), 3);                      // control direction
    o += 4;
    EXPECT_EQ(b[o], CamFixPosition);
    o += 1;
    EXPECT_EQ(I32(b, o + 8), 3);                  // eye follow z
    o += 12;
    EXPECT_EQ(I32(b, o), -1);                     // look follow x
    o += 12;
    EXPECT_EQ(b[o], 1);                           // fixed controls
    o += 1;
    // C, T and L are each three doubles, 24 bytes per point, stored in the order of their fields.
    EXPECT_EQ(F64(b, o), -40.5);                  // eye: vertical, x, z
    EXPECT_EQ(F64(b, o + 16), 99.0);
    o += 24;
    EXPECT_EQ(F64(b, o + 16), 48.125);            // look point z
    o += 24;
    EXPECT_EQ(F64(b, o + 8), 0.5);                // editor x offset
    o += 24;
    EXPECT_EQ(I32(b, o), 1);                      // rotation step
    o += 4;
    // The hero table holds four entries of 256 bytes, indexed by hero number whether or not the
    // hero is in the party. Hero 4 sits at 3 * 256.
    EXPECT_EQ(Short(b, o), "Aliz");               // hero table, hero 1
    EXPECT_EQ(Short(b, o + 3 * 256), Hu("Dóra"));
    o += 1024;
    // The last cell is three int32 values, so its third value is at +8.
    EXPECT_EQ(I32(b, o), 4);                      // last hero cell
    EXPECT_EQ(I32(b, o + 8), 1);
    o += 12;
    EXPECT_EQ(I32(b, o), 1);                      // hero event
    o += 4;
    EXPECT_EQ(I32(b, o), 2);                      // hero number
    o += 4;
    // The item table is 1000 records of 530 bytes. Item n starts at (n - 1) * 530, and its count
    // byte is at +524, so item 1000 is at 999 * 530.
    EXPECT_EQ(b[o + 6 * 530 + 524], 5);           // item 7's count
    EXPECT_EQ(b[o + 999 * 530 + 524], 99);
    o += 530000;
    // The music name is a short string in a fixed 251-byte field, followed by a one-byte volume.
    EXPECT_EQ(Short(b, o), "dal.mp3");
    o += 251;
    EXPECT_EQ(b[o], 80);
    o += 1;
    // Pictures take 15680 bytes, which is 80 records of 196 bytes. Picture 3 is at 2 * 196, with
    // its x float at +152.
    EXPECT_EQ(Short(b, o + 2 * 196), "kep.bmp");  // picture 3
    EXPECT_EQ(F32(b, o + 2 * 196 + 152), 10.5f);
    o += 15680;
    // Exclusive event, exclusive run and temporary take 12 bytes together, although temporary is
    // only checked as one byte.
    EXPECT_EQ(I32(b, o), 1);                      // hero blocking
    o += 4;
    EXPECT_EQ(b[o], 1);                           // busy
    o += 1;
    EXPECT_EQ(I32(b, o), 1);                      // exclusive event, run, temporary
    EXPECT_EQ(I32(b, o + 4), 0);
    EXPECT_EQ(b[o + 8], 1);
    o += 12;
    // Waiting run (int32), background off (1 byte), message position (int16) and menu disabled (1
    // byte) take 8 bytes.
    EXPECT_EQ(I32(b, o), 5);                      // waiting run
    o += 4;
    EXPECT_EQ(b[o], 1);                           // message background off
    o += 1;
    EXPECT_EQ(I16(b, o), 2);                      // message position
    o += 2;
    EXPECT_EQ(b[o], 1);                           // menu disabled
    o += 1;
    // Counts are stored as count minus one. Two runs give R = 1, one run gives 0, and -1 means
    // none. E and M follow the same rule.
    EXPECT_EQ(I32(b, o), 1);                      // R
    o += 4;
    // Each run takes 28 bytes. Run 1 starts at o + 28.
    EXPECT_EQ(I32(b, o + 8), 3);                  // run 0 line
    EXPECT_EQ(b[o + 17], 1);                      // run 0 hero blocking
    EXPECT_EQ(I32(b, o + 24), 250);               // run 0 wait counter
    EXPECT_EQ(I32(b, o + 28 + 4), -1);            // run 1 page
    EXPECT_EQ(b[o + 28 + 16], 1);                 // run 1 user wait
    o += 2 * 28;
    // There are two events, so E = 1.
    EXPECT_EQ(I32(b, o), 1);                      // E
    o += 4;
    // Each event takes 144 bytes, and its move count sits at +140. Its 12-byte moves follow at
    // once, before the next event. Event 0 has none, so event 1 begins straight after it.
    EXPECT_EQ(I32(b, o + 140), -1) << "event 0 has no moves";
    o += 144;
    EXPECT_EQ(b[o], ShapeCharacter);              // event 1: appearance
    EXPECT_EQ(b[o + 80], 1);                      // wait marker
    EXPECT_EQ(b[o + 81], 0);                      // visible
    EXPECT_EQ(b[o + 83], 1);                      // fixed facing
    // The light's red, green and blue are int32 values at +88, +92 and +96. Green is checked
    // because it is negative.
    EXPECT_EQ(I32(b, o + 92), -20);               // light green
    EXPECT_EQ(F32(b, o + 100), 17.5f);
    EXPECT_EQ(F32(b, o + 112), 3.5f);             // jump height
    EXPECT_EQ(b[o + 116], TriggerParallel);
    EXPECT_EQ(b[o + 117], 9);
    EXPECT_EQ(b[o + 118], 120);
    EXPECT_EQ(b[o + 119], 1);                     // fly
    EXPECT_EQ(b[o + 120], 1);                     // light placed
    EXPECT_EQ(b[o + 121], 1);                     // skip blocked step
    // The cell takes x, y and z at +124, +128 and +132. The int32 at +136 is written as 0.
    EXPECT_EQ(I32(b, o + 128), 2);                // cell y
    EXPECT_EQ(I32(b, o + 136), 0);                // reserved
    EXPECT_EQ(I32(b, o + 140), 1);                // M
    EXPECT_EQ(I32(b, o + 144), -2);
    EXPECT_EQ(I32(b, o + 156 + 8), 1);
    o += 144 + 24;
    // The two 12-byte moves of event 1 end the file, and nothing follows them.
    EXPECT_EQ(b.size(), o);

    // The load list shows the header's heroes.
    w.menu().BuildSaveList();
    ASSERT_EQ(w.menu().saveList.size(), 1u);
    EXPECT_EQ(w.menu().saveList[0].header.heroes[1].name.str(), Hu("Dóra"));
}

// A new save takes the lowest unused number. After save_1 is deleted, the third save becomes
// save_1 again, not save_3.
TEST(SaveFile, NewSavesTakeTheFirstFreeNumber) {
    SaveWorld w;
    ASSERT_EQ(w.menu().SaveGame(), Tgamemenu::SaveResult::Saved);
    ASSERT_EQ(w.menu().SaveGame(), Tgamemenu::SaveResult::Saved);
    EXPECT_TRUE(FileExists(w.dir / "save/save_1.save"));
    EXPECT_TRUE(FileExists(w.dir / "save/save_2.save"));
    ::unlink((w.dir / "save/save_1.save").c_str());
    ASSERT_EQ(w.menu().SaveGame(), Tgamemenu::SaveResult::Saved);
    EXPECT_TRUE(FileExists(w.dir / "save/save_1.save"));
    EXPECT_FALSE(FileExists(w.dir / "save/save_3.save"));

    // With no running map file, nothing is saved and no file is created.
    w.form->maps.running.file.clear();
    EXPECT_EQ(w.menu().SaveGame(), Tgamemenu::SaveResult::NothingToSave);
    EXPECT_FALSE(FileExists(w.dir / "save/save_3.save"));
}

TEST(SaveFile, NoEventsWritesMinusOneAndNothingAfter) {
    SaveWorld w;
    w.form->scriptRun().StartRun(0, 0);
    ASSERT_EQ(w.menu().SaveGame(), Tgamemenu::SaveResult::Saved);
    const std::vector<uint8_t> b = w.Saved(1);
    // With no events, the file ends with E = -1.
    EXPECT_EQ(I32(b, b.size() - 4), -1);
    // One started run gives R = 0 and one 28-byte run, which lie before the final E.
    EXPECT_EQ(I32(b, b.size() - 4 - 28 - 4), 0) << "R = 0: one run";
    SaveData d;
    ASSERT_TRUE(ParseSaveFile(b, d).ok);
    EXPECT_FALSE(d.eventsStored);
}

// The header stamps come from now, which is set per save. The order follows the stamp, not the
// file number. save_2 holds 2024, so it comes first, and save_3, holding 2022, comes last.
TEST(SaveFile, LoadListIsSortedNewestFirstAndSkipsWhatIsNoSave) {
    SaveWorld w;
    const std::time_t times[3] = {LocalTime(2023, 1, 2, 10, 0, 0), LocalTime(2024, 7, 1, 9, 30, 0),
                                  LocalTime(2022, 12, 31, 23, 59, 58)};
    const char* maps[3] = {"a.map", "b.map", "c.map"};
    for (int i = 0; i < 3; ++i) {
        w.now = times[i];
        w.form->maps.running.file = maps[i];
        ASSERT_EQ(w.menu().SaveGame(), Tgamemenu::SaveResult::Saved);
    }
    // At 5 bytes this file is shorter than a header. notes.txt is long enough for one but is not
    // named like a save, and neither appears in the list.
    ASSERT_TRUE(WriteFileAtomic(w.dir / "save/broken.save", std::vector<uint8_t>(5, 1)));
    ASSERT_TRUE(WriteFileAtomic(w.dir / "save/notes.txt", std::vector<uint8_t>(2000, 1)));
    w.menu().BuildSaveList();
    ASSERT_EQ(w.menu().saveList.size(), 3u);
    EXPECT_EQ(w.menu().saveList[0].header.mapFile.str(), "b.map");
    EXPECT_EQ(w.menu().saveList[1].header.mapFile.str(), "a.map");
    EXPECT_EQ(w.menu().saveList[2].header.mapFile.str(), "c.map");
    EXPECT_EQ(w.menu().saveList[0].path, w.form->ProjectPath("save/save_2.save"));
}

// A save killed while it was written leaves its temporary file in the save
// folder: the load list removes it and says so; other files stay.
TEST(SaveFile, TheLoadListRemovesWhatAKilledSaveLeftAndSaysSo) {
    // Only temporaries of .save files are removed. The one left beside notes.txt stays.
    SaveWorld w;
    ASSERT_EQ(w.menu().SaveGame(), Tgamemenu::SaveResult::Saved);
    ASSERT_TRUE(WriteFileAtomic(w.dir / "save/save_2.save.k3x9q2.tmp~", std::vector<uint8_t>(3000, 1)));
    ASSERT_TRUE(WriteFileAtomic(w.dir / "save/notes.txt.k3x9q2.tmp~", std::vector<uint8_t>(30, 1)));
    const size_t shown = w.messages.shown.size();
    // The leftover is removed here with one message.
    w.menu().BuildSaveList();
    EXPECT_EQ(w.menu().saveList.size(), 1u);
    EXPECT_FALSE(FileExists(w.dir / "save/save_2.save.k3x9q2.tmp~"));
    EXPECT_TRUE(FileExists(w.dir / "save/notes.txt.k3x9q2.tmp~"));
    ASSERT_EQ(w.messages.shown.size(), shown + 1);
    EXPECT_EQ(w.messages.shown.back(), Hu("Egy megszakadt mentés ideiglenes fájlja törölve: save_2.save.k3x9q2.tmp~"));
    // The file is already gone, so a second build adds no message.
    w.menu().BuildSaveList();
    EXPECT_EQ(w.messages.shown.size(), shown + 1);
}

// A good save is made from a real three-event map: event 2 has two moves and one run is started.
// The game is then changed so that any partial load would show in the state dump.
TEST(SaveFile, DamagedOrTruncatedSavesAreRefusedAndTheGameGoesOn) {
    SaveWorld w;
    WriteMap(w.dir, "maps/town/", "inn.map", 3);
    w.form->maps.toLoad = {"maps/town/", "inn.map"};
    ASSERT_TRUE(w.form->LoadMap());
    w.form->game.world.events[2].moveQueue = {MoveRecord{-1, 0, 0}, MoveRecord{-3, 0, 0}};
    w.form->scriptRun().StartRun(0, 0);
    ASSERT_EQ(w.menu().SaveGame(), Tgamemenu::SaveResult::Saved);
    const std::vector<uint8_t> good = w.Saved(1);

    // The running game now differs from the save in every part a load replaces.
    w.form->game.world.events[1].px = 50;
    // Adds a fourth event, so a load that replaced events would also change their count.
    w.form->game.world.events.emplace_back();
    w.db().items[3].count = 7;
    w.form->camera.C.x = 123;
    w.form->hero.event = 2;
    w.form->functions().pictures[1].name.set("x.bmp");
    w.form->scriptRun().StartRun(1, 0);
    // This snapshot is what every refused load must leave unchanged.
    const std::string before = DumpState(*w.form, 0);

    // Each bad file must give exactly one message naming bad.save. That message is also recorded
    // in the script errors, which are cleared before the dump is compared with the one taken
    // before.
    auto refused = [&](const std::vector<uint8_t>& bytes, const std::string& why) {
        SCOPED_TRACE(why);
        ASSERT_TRUE(WriteFileAtomic(w.dir / "save/bad.save", bytes));
        w.messages.shown.clear();
        EXPECT_FALSE(w.menu().LoadGame(w.dir / "save/bad.save"));
        ASSERT_EQ(w.messages.shown.size(), 1u);
        EXPECT_NE(w.messages.shown[0].find(Hu("nem tölthető be: bad.save")), std::string::npos);
        // The message is kept with the errors the player saw; nothing else changed.
        EXPECT_EQ(w.form->scriptRun().errors, w.messages.shown);
        w.form->scriptRun().errors.clear();
        EXPECT_EQ(DumpState(*w.form, 0), before);
    };
    // The cuts are: empty; inside the header; one byte short of the 1136-byte header; the header
    // alone; inside the map name; inside the item table; inside the events; inside the last move;
    // and one byte short of the end.
    for (size_t cut : {size_t(0), size_t(100), size_t(1135), size_t(1136), size_t(1150), size_t(300000),
                       good.size() - 400, good.size() - 13, good.size() - 1})
        refused(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)), "cut at " + std::to_string(cut));
    // Overwrites four bytes at `at` with v, little-endian, leaving the rest of the good file as it
    // is.
    auto patched = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
        return b;
    };
    // Works back from the end: three 144-byte events, event 2's two 12-byte moves, E, one 28-byte
    // run, and then R.
    const size_t runCount = good.size() - 3 * 144 - 24 - 4 - 28 - 4;
    ASSERT_EQ(I32(good, runCount), 0);
    // 1136 is the length word of the map name, the first block after the header.
    refused(patched(1136, -5), "negative map name length");
    refused(patched(1136, 0x7fffffff), "map name longer than the file");
    refused(patched(runCount, 100000000), "run count beyond the file");
    // -1 is the lowest count allowed, since it means none.
    refused(patched(runCount, -2), "run count below -1");
    // E sits after R and the single run.
    refused(patched(runCount + 4 + 28, 0x40000000), "event count beyond the file");
    // Event 2's move count sits just before its 24 bytes of moves.
    refused(patched(good.size() - 24 - 4, 0x20000000), "move count beyond the file");

    // A missing file is ignored without a word.
    w.messages.shown.clear();
    // A missing file returns false and shows no message.
    EXPECT_FALSE(w.menu().LoadGame(w.dir / "save/none.save"));
    EXPECT_TRUE(w.messages.shown.empty());

    // A save of a map that is gone: the map loader says so and nothing changes.
    std::vector<uint8_t> gone = good;
    const std::string other = "inx.map";
    // Byte 1140 starts the map name text after its 4-byte length. A name of the same length keeps
    // every later offset valid, so only the missing map makes the load fail.
    std::copy(other.begin(), other.end(), gone.begin() + 1140);
    ASSERT_TRUE(WriteFileAtomic(w.dir / "save/gone.save", gone));
    w.messages.shown.clear();
    EXPECT_FALSE(w.menu().LoadGame(w.dir / "save/gone.save"));
    EXPECT_EQ(w.messages.shown.size(), 1u);
    w.form->scriptRun().errors.clear();
    EXPECT_EQ(DumpState(*w.form, 0), before);
    EXPECT_EQ(w.form->maps.toLoad, (MapRef{"maps/town/", "inn.map"}));

    // The good file still loads, laid over the map's events by number.
    ASSERT_TRUE(w.menu().LoadGame(w.dir / "save/save_1.save"));
    // The map's three events are back and the saved moves of event 2 return. hero.event and item 3
    // go back to their saved values, undoing the changes made above.
    EXPECT_EQ(w.form->game.world.events.size(), 3u);
    EXPECT_EQ(w.form->game.world.events[2].moveQueue.size(), 2u);
    EXPECT_EQ(w.form->hero.event, -1);
    EXPECT_EQ(w.db().items[3].count, 0);
}

TEST(SaveFile, AnEventsLightIsSpreadOnceAfterALoad) {
    SaveWorld w;
    WriteMap(w.dir, "maps/town/", "inn.map", 2);
    w.form->maps.toLoad = {"maps/town/", "inn.map"};
    ASSERT_TRUE(w.form->LoadMap());
    NPC& e = w.form->game.world.events[1];
    e.light = Rgb{40, 0, 0};
    e.x = 3;
    e.y = 3;
    e.z = 1;
    e.px = e.py = 48.0f;
    e.pz = 16.0f;
    // Spreads event 1's light into the grid and marks it as placed.
    w.form->functions().UpdateEvents();
    const Rgb placed = w.form->game.world.grid.at(1, 3, 3).eventLight;
    ASSERT_NE(placed.r, 0);
    ASSERT_EQ(w.menu().SaveGame(), Tgamemenu::SaveResult::Saved);

    // The load builds a fresh map. The grid holds no event light until the next update.
    ASSERT_TRUE(w.menu().LoadGame(w.dir / "save/save_1.save"));
    EXPECT_EQ(w.form->game.world.grid.at(1, 3, 3).eventLight, Rgb{}) << "a fresh map holds no event light";
    // The saved light comes back unplaced, so one update spreads it again and gives the same cell
    // value as before.
    w.form->functions().UpdateEvents();
    EXPECT_EQ(w.form->game.world.grid.at(1, 3, 3).eventLight, placed);
    // A second update leaves the cell unchanged, so the light is added only once.
    w.form->functions().UpdateEvents();
    EXPECT_EQ(w.form->game.world.grid.at(1, 3, 3).eventLight, placed);
}

// Every value a save keeps goes into the save and comes back out of it into
// another game: a value left out of either way would be lost on loading.
TEST(SaveFile, CaptureAndApplyCarryEveryKeptValue) {
    // Values go from one game into another through SaveData directly, with no file, so this checks
    // only capture and apply.
    SaveWorld from;
    WriteMap(from.dir, "maps/town/", "inn.map", 2);
    from.form->maps.toLoad = {"maps/town/", "inn.map"};
    ASSERT_TRUE(from.form->LoadMap());
    TForm1& a = *from.form;
    a.camera.controlDir = 3;
    a.camera.mode = CamFixLook;
    a.camera.eyeFollow = {1, 2, 3};
    a.camera.lookFollow = {-4, 5, -6};
    a.camera.fixedControls = true;
    a.camera.C = CamVec{-32, 48, 64};
    a.camera.T = CamVec{-16, 80, 96};
    a.camera.L = CamVec{2, 3, 5};
    a.camera.rotStep = 2;
    a.game.db->heroes[3].hp = 77;
    a.game.db->items[1000].count = 9;
    a.hero.lastCell = {4, 5, 1};
    a.hero.event = 1;
    a.hero.number = 3;
    a.scriptRun().heroBlocking = 2;
    from.menu().waitingRun = 7;
    from.menu().msgBackgroundOff = true;
    from.menu().msgPosition = 2;
    from.menu().menuDisabled = true;
    NPC& e = a.game.world.events[1];
    e.ap.speed = 5;
    e.waitMarker = true;
    e.visible = false;
    e.erased = true;
    e.fixedFacing = 1;
    e.alwaysAnimate = 1;
    e.light = Rgb{1, -2, 3};
    e.px = 17.5f;
    e.py = 33.25f;
    e.pz = 4.0f;
    e.jumpHeight = 6.5f;
    e.trigger = 3;
    e.waitCounter = 4;
    e.jumpCounter = 8;
    e.fly = 1;
    e.skipBlockedStep = 1;
    e.x = 1;
    e.y = 2;
    e.z = 0;
    e.lightPlaced = true;
    e.moveQueue = {MoveRecord{MoveRight, 0, 0}, MoveRecord{MoveJumpStart, 1, 2}};

    SaveData d;
    // The clock value is passed in for the header stamp.
    CaptureSave(a.playContext(), SavePeers{a.scriptRun(), a.gamemenu(), a.functions(), a.bgzene()}, d, from.now);
    EXPECT_EQ(d.events[1].lightPlaced, 1) << "the save keeps whether the light was placed";

    SaveWorld into;
    TForm1& b = *into.form;
    // msgPosition is reset so that the copied value 2 shows up as changed.
    into.menu().msgPosition = 0;
    ApplySave(b.playContext(), SavePeers{b.scriptRun(), b.gamemenu(), b.functions(), b.bgzene()}, d);
    EXPECT_EQ(b.camera.controlDir, 3);
    EXPECT_EQ(b.camera.mode, CamFixLook);
    EXPECT_EQ(b.camera.eyeFollow, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(b.camera.lookFollow, (std::array<int, 3>{-4, 5, -6}));
    EXPECT_TRUE(b.camera.fixedControls);
    EXPECT_EQ(b.camera.C, a.camera.C);
    EXPECT_EQ(b.camera.E, a.camera.C) << "the eye's destination is where it stands";
    EXPECT_EQ(b.camera.T, a.camera.T);
    EXPECT_EQ(b.camera.B, a.camera.T) << "the look point's destination is where it stands";
    EXPECT_EQ(b.camera.L, a.camera.L);
    EXPECT_EQ(b.camera.rotStep, 2);
    EXPECT_EQ(b.game.db->heroes[3].hp, 77);
    EXPECT_EQ(b.game.db->items[1000].count, 9);
    EXPECT_EQ(b.hero.lastCell, (std::array<int, 3>{4, 5, 1}));
    EXPECT_EQ(b.hero.event, 1);
    EXPECT_EQ(b.hero.number, 3);
    EXPECT_EQ(b.scriptRun().heroBlocking, 2);
    EXPECT_EQ(into.menu().waitingRun, 7);
    EXPECT_TRUE(into.menu().msgBackgroundOff);
    EXPECT_EQ(into.menu().msgPosition, 2);
    EXPECT_TRUE(into.menu().menuDisabled);
    ASSERT_EQ(b.game.world.events.size(), 2u);
    const NPC& f = b.game.world.events[1];
    EXPECT_EQ(f.ap.speed, 5);
    EXPECT_TRUE(f.waitMarker);
    EXPECT_FALSE(f.visible);
    EXPECT_TRUE(f.erased);
    EXPECT_EQ(f.fixedFacing, 1);
    EXPECT_EQ(f.alwaysAnimate, 1);
    EXPECT_EQ(f.light, (Rgb{1, -2, 3}));
    EXPECT_EQ(f.px, 17.5f);
    EXPECT_EQ(f.py, 33.25f);
    EXPECT_EQ(f.pz, 4.0f);
    EXPECT_EQ(f.jumpHeight, 6.5f);
    EXPECT_EQ(f.trigger, 3);
    EXPECT_EQ(f.waitCounter, 4);
    EXPECT_EQ(f.jumpCounter, 8);
    EXPECT_EQ(f.fly, 1);
    EXPECT_EQ(f.skipBlockedStep, 1);
    EXPECT_EQ(f.x, 1);
    EXPECT_EQ(f.y, 2);
    EXPECT_EQ(f.z, 0);
    EXPECT_FALSE(f.lightPlaced) << "a loaded map spreads the event light again";
    ASSERT_EQ(f.moveQueue.size(), 2u);
    EXPECT_EQ(f.moveQueue[1].code, MoveJumpStart);
    EXPECT_EQ(f.moveQueue[1].a, 1);
    EXPECT_EQ(f.moveQueue[1].b, 2);
}

// Runs the built w3dtool through the shell, capturing its output in files in the test folder.
TEST(SaveFile, ToolShowsAndChecksSaves) {
    SaveWorld w;
    w.AddHero(2, "Bence", "bence.bmp");
    w.form->game.world.events.resize(1);
    w.form->game.world.events[0].moveQueue = {MoveRecord{-1, 0, 0}};
    ASSERT_EQ(w.menu().SaveGame(), Tgamemenu::SaveResult::Saved);
    const std::string tool = std::string(RW3D_BIN_DIR) + "/w3dtool";
    const std::string save = w.dir / "save/save_1.save";
    // info prints JSON. The test checks its kind, map, party and queue length.
    ASSERT_EQ(std::system((tool + " info " + save + " >" + (w.dir / "info.json")).c_str()), 0);
    std::vector<uint8_t> out;
    ASSERT_TRUE(ReadFileBytes(w.dir / "info.json", out));
    const std::string json(out.begin(), out.end());
    EXPECT_NE(json.find("\"kind\":\"save\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"map\":{\"folder\":\"maps/town/\",\"file\":\"inn.map\"}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"party\":[\"Bence\"]"), std::string::npos) << json;
    // Event 0 holds one move, so the queue length is 1.
    EXPECT_NE(json.find("\"queue\":1"), std::string::npos) << json;
    // check exits with 0 on the good file.
    EXPECT_EQ(std::system((tool + " check " + save + " >/dev/null").c_str()), 0);

    std::vector<uint8_t> b = w.Saved(1);
    // Cutting 5 bytes off the end damages the last move.
    b.resize(b.size() - 5);
    ASSERT_TRUE(WriteFileAtomic(w.dir / "save/cut.save", b));
    EXPECT_NE(std::system((tool + " check " + (w.dir / "save/cut.save") + " 2>" + (w.dir / "err.txt")).c_str()), 0);
    ASSERT_TRUE(ReadFileBytes(w.dir / "err.txt", out));
    const std::string err(out.begin(), out.end());
    // check must exit nonzero and write its error to standard error, which is captured in err.txt.
    EXPECT_NE(err.find("bájtnál"), std::string::npos) << err;
}

// The page runs load_game and then increments variable 1. The save keeps px = 40, and the live
// game moves to 70, so a completed load is visible.
TEST(SaveFile, LoadGameStatementWaitsForTheLoadPage) {
    SaveWorld w;
    WriteMap(w.dir, "maps/town/", "inn.map", 2);
    w.form->maps.toLoad = {"maps/town/", "inn.map"};
    ASSERT_TRUE(w.form->LoadMap());
    // Page 0 is set on the loaded map's event 1 before the save.
    w.form->game.world.events[1].pages[0] = "load_game;\nvar[1] = var(1) + 1;";
    w.form->game.world.events[1].px = 40;
    ASSERT_EQ(w.menu().SaveGame(), Tgamemenu::SaveResult::Saved);
    w.form->game.world.events[1].px = 70;
    TScriptRun& s = w.form->scriptRun();
    // Starts a run on event 1, page 0, and runs one frame, which reaches load_game.
    auto start = [&] {
        const int r = s.StartRun(1, 0);
        s.RunScriptsFrame(17);
        return r;
    };

    // Cancelled: the run goes on.
    int r = start();
    // load_game opens the load page, ties the menu to this run and marks the run as waiting for
    // the user.
    EXPECT_TRUE(w.menu().menuOpen);
    EXPECT_EQ(w.menu().state, MenuLoadScript);
    EXPECT_EQ(w.menu().waitingRun, r);
    EXPECT_EQ(s.runs[size_t(r)].userWait, 1);
    // While the page shows, frames do not advance the waiting run, so the increment has not
    // happened yet.
    s.RunScriptsFrame(17);
    EXPECT_EQ(w.db().variables[1], 0) << "no script runs while the load page shows";
    // Escape closes the page and releases the run. The next frame runs the increment.
    w.Tap(Key::Escape);
    EXPECT_FALSE(w.menu().menuOpen);
    EXPECT_EQ(w.menu().waitingRun, -1);
    s.RunScriptsFrame(17);
    EXPECT_EQ(w.db().variables[1], 1);

    // Chosen: the save replaces the game.
    s.ClearRuns();
    // ClearRuns drops the finished run so that the new one starts fresh.
    start();
    for (int i = 0; i < 10; ++i) w.MenuFrame();   // the close's key delay runs out
    // Enter loads the only save in the list.
    w.Tap(Key::Enter);
    EXPECT_FALSE(w.menu().menuOpen);
    EXPECT_EQ(w.menu().state, MenuMain);
    EXPECT_TRUE(w.menu().gameRunning);
    // px is back to the saved 40.
    EXPECT_EQ(w.form->game.world.events[1].px, 40);
    // The save was made with no runs started, so every loaded run has event -1.
    for (const EventRun& run : s.runs) EXPECT_EQ(run.event, -1) << "the runs are the saved ones: none live";
}

}  // namespace

// Numbers no game can hold (non-finite or far-off positions, values outside
// their range) make the whole save refused, named by their byte.
TEST(SaveFile, ImpossibleNumbersAreRefusedAtTheirByte) {
    // With default, empty names the fields sit at fixed offsets after the 1136-byte header.
    SaveData d;
    d.controlDirection = 2;
    d.eventsStored = true;
    d.events.resize(1);
    d.events[0].px = 17.5f;
    const std::vector<uint8_t> good = BuildSaveFile(d);
    // Empty map name and folder: the fields follow the header at fixed places.
    const size_t controlDir = 1144, cameraMode = 1148, eye = 1174, offsets = 1222, rotStep = 1246;
    // Offsets: the header (1136) plus two empty texts (8) gives 1144. After the control direction
    // comes the mode at 1148, then 25 bytes of follow values and fixed controls, giving the eye at
    // 1174. T and L take 24 bytes each, giving 1222 and 1246. After the rotation step, the hero
    // table and the last cell comes the hero event at 2286. After the hero number, the items
    // (530000) and the music (252) come the pictures at 532546. The one event has no moves and
    // ends the file.
    const size_t heroEvent = 2286, heroNumber = 2290, picture1 = 532546, event = good.size() - 144;
    ASSERT_EQ(I32(good, controlDir), 2);
    ASSERT_FLOAT_EQ(F32(good, event + 100), 17.5f);
    SaveData back;
    ASSERT_TRUE(ParseSaveFile(good, back).ok);

    // These are standard IEEE 754 patterns: quiet NaN and +infinity as floats; quiet NaN and
    // -infinity as doubles.
    const uint32_t nanF = 0x7fc00000u, infF = 0x7f800000u, hugeF = 0x7149f2cau;   // 1e30
    const uint64_t nanD = 0x7ff8000000000000ull, infD = 0xfff0000000000000ull;
    struct Case { const char* what; size_t at; uint64_t bits; int size; };
    // The message position offset adds hero blocking (4), busy (1), the 12-byte exclusive block,
    // the waiting run (4) and background off (1) to the end of the picture table.
    const Case cases[] = {
        {"event x NaN", event + 100, nanF, 4},
        {"event y infinite", event + 104, infF, 4},
        {"event z 1e30", event + 108, hugeF, 4},
        {"jump height NaN", event + 112, nanF, 4},
        {"camera eye NaN", eye, nanD, 8},
        {"camera offset infinite", offsets + 16, infD, 8},
        {"picture x NaN", picture1 + 152, nanF, 4},
        {"picture opacity infinite", picture1 + 180, infF, 4},
        {"control direction 4", controlDir, 4, 4},
        {"camera mode 5", cameraMode, 5, 1},
        {"rotation step -1", rotStep, 0xffffffffu, 4},
        {"hero event -2", heroEvent, 0xfffffffeu, 4},
        {"hero number 5", heroNumber, 5, 4},
        {"message position 3", picture1 + 15680 + 4 + 1 + 12 + 4 + 1, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> b = good;
        // Writes c.size bytes of c.bits, little-endian, over the good file.
        for (int i = 0; i < c.size; ++i) b[c.at + size_t(i)] = uint8_t(c.bits >> (8 * i));
        SaveData out;
        const SaveParseResult res = ParseSaveFile(b, out);
        EXPECT_FALSE(res.ok);
        // Errors in a picture are reported at the start of the picture table. Every other case is
        // reported at the patched byte, and that offset also appears in the error text.
        const size_t expect = std::string(c.what).rfind("picture", 0) == 0 ? picture1 : c.at;
        EXPECT_EQ(res.offset, expect);
        EXPECT_NE(res.error.find(std::to_string(expect)), std::string::npos) << res.error;
    }
}

// A stored speed of any size gives the follow camera a sane, positive pace.
TEST(SaveFile, AHugeHeroSpeedKeepsTheCameraSpeedPositive) {
    // Outside editor mode, with hero.event = 0, Kamera follows event 0's speed.
    SaveWorld w;
    TForm1& f = *w.form;
    f.flags.editorMode = false;
    f.game.world.events.resize(1);
    f.hero.event = 0;
    // These speeds are the extremes of int32.
    for (int32_t speed : {INT32_MAX, INT32_MAX - 1, INT32_MIN}) {
        f.game.world.events[0].ap.speed = speed;
        f.Kamera();
        // The speed is computed in double, so adding 2 to INT32_MAX does not overflow. INT32_MAX
        // gives 2147483649 * 25 / 1000 = 53687091.225.
        EXPECT_DOUBLE_EQ(f.camera.speed, (double(speed) + 2) * 25 / 1000.0) << speed;
        EXPECT_TRUE(std::isfinite(f.camera.C.x));
    }
}

// An event's light outside -100 .. 100 in any channel (the lowest 32-bit
// number among them, which the game would negate) makes the save damaged:
// refused whole, with the event and the value named.
TEST(SaveFile, AnEventLightOutsideItsRangeIsRefusedWhole) {
    // The range is inclusive: 100 and -100 pass, while 101, -101 and INT32_MIN are refused.
    struct Case { Rgb light; bool ok; };
    const Case cases[] = {
        {Rgb{100, -100, 0}, true}, {Rgb{0, 0, 101}, false}, {Rgb{-101, 0, 0}, false}, {Rgb{0, INT32_MIN, 0}, false},
    };
    // Only event 1's light is set, so any refusal comes from it.
    for (const Case& c : cases) {
        SaveData d;
        d.eventsStored = true;
        d.events.resize(2);
        d.events[1].light = c.light;
        SaveData back;
        // A file built from SaveData is parsed straight back, with no game involved.
        const SaveParseResult res = ParseSaveFile(BuildSaveFile(d), back);
        EXPECT_EQ(res.ok, c.ok) << c.light.r << " " << c.light.g << " " << c.light.b;
        if (!c.ok) {
            // The message counts events from one, so events[1] is named as 2.
            EXPECT_NE(res.error.find("2. esem"), std::string::npos) << res.error;
        }
    }
}
