// A game saved by «save_game» and loaded again from the title screen's
// "Betöltés", played frame by frame through the frame tick with keys fed as
// the headless runner feeds them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "common/Bytes.h"
#include "media/bgmusic.h"
#include "root/HeadlessGame.h"
#include "runtime/Functionform.h"
#include "runtime/camerr.h"
#include "runtime/gmenu.h"
#include "script/Expressions.h"
#include "script/ScriptUnit.h"
#include "support/Builders.h"
#include "support/Game.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"
#include "root/StateDump.h"
#include "root/Unit1.h"

using namespace rw;

namespace {

// What a load must bring back, taken at the moment of saving.
struct Snapshot {
    // Per-event state compared with a defaulted ==, so every float must match exactly. A load must
    // restore sub-cell positions and jump heights bit for bit, not only the cell coordinates.
    struct Ev {
        float px, py, pz, jumpHeight;
        int x, y, z, facing, jumpCounter;
        bool visible, erased;
        std::vector<MoveRecord> queue;
        bool operator==(const Ev&) const = default;
    };
    // One entry per world event in world order. Index i in the saved and the loaded snapshot names
    // the same event only while the load keeps the events' order and count, and the test checks
    // the count before comparing.
    std::vector<Ev> events;
    struct Pic {
        std::string name;
        float x, y, opacity;
        bool operator==(const Pic&) const = default;
    };
    // Only shown pictures are kept, in slot order. A picture shown after saving in another slot,
    // such as slot 9 in the test, makes the loaded vector longer and fails the comparison.
    std::vector<Pic> pictures;
    CamVec eye, look;
    int cameraMode = 0;
    std::vector<EventRun> runs;
    int heroEvent = 0, heroNumber = 0, heroBlocking = 0;
    std::array<int, 3> lastHeroCell{};
    int potions = 0, heroHp = 0;
    bool taken = false;

    // Reads everything from the running form. Item 1 and hero 1 are the potion and the hero
    // written by WriteProject, and taken tells the test that the save handler has fired.
    static Snapshot Of(TForm1& f) {
        Snapshot s;
        for (const NPC& e : f.game.world.events)
            s.events.push_back(Ev{e.px, e.py, e.pz, e.jumpHeight, e.x, e.y, e.z, e.ap.facing(), e.jumpCounter,
                                  e.visible, e.erased, e.moveQueue});
        // Picture slots count from 1: slot 0 is skipped and kPictureCount itself is included.
        for (int n = 1; n <= kPictureCount; ++n) {
            const PictureRecord& p = f.functions().pictures[size_t(n)];
            if (p.shown()) s.pictures.push_back(Pic{p.name.str(), p.x, p.y, p.opacity});
        }
        s.eye = f.camera.C;
        s.look = f.camera.T;
        s.cameraMode = f.camera.mode;
        s.runs = f.scriptRun().runs;
        s.heroEvent = f.hero.event;
        s.heroNumber = f.hero.number;
        s.heroBlocking = f.scriptRun().heroBlocking;
        s.lastHeroCell = f.hero.lastCell;
        s.potions = f.game.db->items[1].count;
        s.heroHp = f.game.db->heroes[1].hp;
        s.taken = true;
        return s;
    }
};

// The save statement with a snapshot taken right after it wrote the file.
Snapshot gAtSave;
// Holds the table's own save handler, fetched in Game's constructor before it is replaced.
// SaveAndRemember calls through it, so a save statement run before that constructor would call a
// null pointer.
CommandHandler gSave = nullptr;
TForm1* gForm = nullptr;  // the game whose save statement takes the snapshot
// Runs the real save first, so the file exists and the snapshot shows the state of that very
// frame.
void SaveAndRemember(CommandContext& c) {
    gSave(c);
    // gForm must be the game that owns c, because the snapshot's runs are then indexed with c.run.
    gAtSave = Snapshot::Of(*gForm);
    // The live run was put back on «save_game»; the file holds the next line.
    ++gAtSave.runs[size_t(c.run)].line;
}

// Stands in for «set_hero[event] = hero» (the hero statements are built elsewhere).
void TestSetHero(CommandContext& c) {
    // Resolves the bracket argument as an event, then takes the text after '=' in c.result, or all
    // of it if there is none. It trims that text and resolves it as a hero. For "set_hero[this] =
    // 1;" the rest " 1" becomes "1", giving hero 1. An invalid event or a zero hero makes the
    // statement do nothing.
    auto ev = ResolveId(c.engine, c.run, c.arg, IdKind::Event);
    std::string rest = c.result;
    c.result.clear();
    const size_t eq = rest.find('=');
    if (eq != std::string::npos) rest = rest.substr(eq + 1);
    const int hero = Tkameraform::ResolveHero(c.host.play.db(), Trim(rest));
    if (ev && c.host.play.world.validEvent(*ev) && hero) c.host.kameraform.SetHero(*ev, hero);
}

NPC Event(const std::string& name, int x, int y, uint8_t trigger, const std::string& page,
          const std::string& setup = "") {
    // Every event in this file moves at speed 3. The page is its run script and the setup is its
    // setup script.
    return rwtest::NewEvent(name).At(x, y).Speed(3).Trigger(trigger).Page(page).Setup(setup);
}

// Writes a whole project to disk: sheets, the sun picture, an icon, an empty save folder, a title
// map whose autostart event shows the title, a start map and the database. The ASSERTs only leave
// this helper, so callers carry on after a failed write.
void WriteProject(const rwtest::TempDir& dir) {
    ASSERT_TRUE(rwtest::WriteBmp(dir / "chipset/chip.bmp", rwtest::Solid(32, 32)));
    ASSERT_TRUE(rwtest::WriteBmp(dir / "charset/chars.bmp", rwtest::Solid(32, 32)));
    ASSERT_TRUE(rwtest::WriteBmp(dir / "animation/anim.bmp", rwtest::Solid(32, 32)));
    ASSERT_TRUE(rwtest::WriteBmp(dir / "picture/sun.bmp", rwtest::Solid(8, 8, 250, 200, 0)));
    ASSERT_TRUE(rwtest::WriteGameIcon(dir.path()));
    ::mkdir((dir / "save").c_str(), 0755);

    const MapSettings s = rwtest::Sheets("chip.bmp", "chars.bmp", "anim.bmp");
    ASSERT_TRUE(rwtest::WriteMap(dir / "maps/titlescreen.map", rwtest::Grid(1, 4, 4), s,
                                 {Event("title", 1, 1, TriggerAutostart, "titlescreen;")}));

    // Three levels of 12 by 12 cells, with a floor laid by Floor.
    WorldGrid g = rwtest::Grid(3, 12, 12);
    rwtest::Floor(g);
    // The order fixes the numbers the test uses: 0 hero, 1 walker, 2 jumper, 3 saver. The parallel
    // saver turns switch 5 off before saving, so it saves once per switch-on, and it stops at «msg
    // A» afterwards.
    std::vector<NPC> events{
        Event("hero", 2, 2, TriggerPushKey, "", "set_hero[this] = 1;"),
        Event("walker", 6, 6, TriggerPushKey, ""),
        Event("jumper", 9, 2, TriggerPushKey, ""),
        Event("saver", 0, 11, TriggerParallel, "if switch[5] on;\nswitch[5] off;\nsave_game;\nmsg A;\nendif;"),
    };
    events[1].ap.setFacing(2);
    ASSERT_TRUE(rwtest::WriteMap(dir / "maps/start.map", g, s, events));

    // Hero 1 joins the party with 30 hp. The test later sets 4 potions before saving and expects
    // the load to bring back 4 and 30.
    auto db = std::make_unique<GameDatabase>();
    db->heroes[1].name.set("Aliz");
    db->heroes[1].inParty = 1;
    db->heroes[1].hp = 30;
    db->items[1].name.set("Potion");
    ASSERT_TRUE(rwtest::WriteDatabase(dir / "gamedata.vx3", *db));
}

// The shared game with this file's stand-in hero statement and the save
// statement that takes a snapshot.
class Game : public rwtest::Game {
public:
    // The order matters: the save handler must be fetched before it is replaced. Fetching it
    // afterwards would store SaveAndRemember itself, which would then call itself without end.
    explicit Game(const rwtest::TempDir& dir) : rwtest::Game(dir.path()) {
        form->scriptRun().commands.replace(CodeSetHero, TestSetHero);
        gForm = form.get();
        gSave = form->scriptRun().commands.get(CodeSaveGame);
        form->scriptRun().commands.replace(CodeSaveGame, SaveAndRemember);
    }
    // Lets the first message box slide in and closes it as the confirm key does.
    void Confirm() {
        // Five frames for the box to arrive. The asserts make sure it has finished sliding before
        // it is marked closing, and six more frames let it close and the script go on.
        Frames(5);
        ASSERT_FALSE(form->scriptRun().messages.empty());
        ASSERT_EQ(form->scriptRun().messages.front().slide, 0);
        form->scriptRun().messages.front().closing = 1;
        Frames(6);
    }
    Tgamemenu& menu() { return form->gamemenu(); }
};

// Converts entry i from CP1250 to UTF-8. It gives "?" past the end, so a short list fails the
// comparison instead of reading out of range.
std::string U(const std::vector<std::string>& v, size_t i) { return i < v.size() ? Cp1250ToUtf8(v[i]) : "?"; }

TEST(SaveLoadScenario, ASavedGameComesBackFromTheTitle) {
    rwtest::TempDir dir;
    WriteProject(dir);
    Game g(dir);
    ASSERT_TRUE(g.form->StartAsGame());
    g.Frames(3);
    ASSERT_FALSE(g.menu().gameRunning);
    ASSERT_EQ(g.menu().state, MenuTitle);

    g.Tap(Key::Enter);   // "Új játék"
    ASSERT_TRUE(g.menu().gameRunning);
    ASSERT_EQ(g.form->maps.running.file, "start.map");
    ASSERT_EQ(g.form->hero.event, 0);

    // Walk, queue moves, jump, show a picture, pick up potions.
    g.form->FormKeyDown(Key::Down);
    g.Frames(10);
    g.form->FormKeyUp(Key::Down);
    g.ev(1).moveQueue = {MoveRecord{MoveRight, 0, 0}, MoveRecord{MoveRight, 0, 0}, MoveRecord{MoveDown, 0, 0},
                         MoveRecord{MoveDown, 0, 0}, MoveRecord{MoveLeft, 0, 0}};
    g.ev(2).moveQueue = {MoveRecord{MoveJumpStart, 0, 0}, MoveRecord{MoveRight, 0, 0}, MoveRecord{MoveRight, 0, 0}};
    g.form->functions().ShowPicture(4, "sun.bmp", 120, 80, 0, 0, 200, 0, false);
    g.form->game.db->items[1].count = 4;
    g.form->FormKeyDown(Key::Right);
    g.Frames(7);

    // The save point fires in the middle of all that.
    g.form->game.db->switches[5] = 1;
    g.Frames(1);
    ASSERT_TRUE(gAtSave.taken);
    ASSERT_TRUE(FileExists(dir / "save/save_1.save"));
    const Snapshot& s = gAtSave;
    // Cells are 16 units apart, so this proves the walker is mid-step. Without it the position
    // round trip would show nothing beyond the cell.
    EXPECT_NE(s.events[1].px, 16.0f * s.events[1].x) << "the walker is between cells";
    EXPECT_GT(s.events[2].jumpCounter, 0) << "the jumper is in the air";
    EXPECT_FALSE(s.events[1].queue.empty());
    g.form->FormKeyUp(Key::Right);

    // The live run: the confirmation, then «msg A».
    g.Confirm();
    g.Confirm();
    const auto& shown = g.form->scriptRun().messagesShown;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(U(shown, 0), "** Játék elmentve! **");
    EXPECT_EQ(U(shown, 1), "A");

    // Change things.
    g.form->FormKeyDown(Key::Up);
    g.Frames(20);
    g.form->FormKeyUp(Key::Up);
    g.ev(1).moveQueue.push_back(MoveRecord{MoveUp, 0, 0});
    g.form->functions().ShowPicture(4, "sun.bmp", 500, 300, 0, 0, 90, 0, false);
    g.form->functions().ShowPicture(9, "sun.bmp", 1, 2, 0, 0, 255, 0, false);
    g.form->game.db->items[1].count = 0;
    g.form->game.db->heroes[1].hp = 3;
    g.form->camera.mode = CamFix;
    g.Frames(3);

    // Back to the title through the game menu: Escape, "Kilépés", "Igen".
    g.Tap(Key::Escape);
    ASSERT_TRUE(g.menu().menuOpen);
    g.Tap(Key::Up);
    g.Tap(Key::Enter);
    ASSERT_EQ(g.menu().state, MenuQuit);
    g.Tap(Key::Enter);
    ASSERT_FALSE(g.menu().gameRunning);
    ASSERT_EQ(g.menu().state, MenuTitle);

    // "Betöltés", then the newest save.
    g.Tap(Key::Down);
    g.Tap(Key::Enter);
    ASSERT_EQ(g.menu().state, MenuLoadTitle);
    ASSERT_EQ(g.menu().saveList.size(), 1u);
    g.form->FormKeyDown(Key::Enter);
    g.Frames(1);
    g.form->FormKeyUp(Key::Enter);

    ASSERT_TRUE(g.menu().gameRunning);
    EXPECT_EQ(g.menu().state, MenuMain);
    EXPECT_FALSE(g.menu().menuOpen);
    const Snapshot now = Snapshot::Of(*g.form);
    ASSERT_EQ(now.events.size(), s.events.size());
    for (size_t i = 0; i < s.events.size(); ++i) EXPECT_TRUE(now.events[i] == s.events[i]) << "event " << i;
    EXPECT_TRUE(now.pictures == s.pictures);
    EXPECT_EQ(now.eye, s.eye);
    EXPECT_EQ(now.look, s.look);
    EXPECT_EQ(now.cameraMode, s.cameraMode);
    EXPECT_EQ(now.heroEvent, s.heroEvent);
    EXPECT_EQ(now.heroNumber, s.heroNumber);
    EXPECT_EQ(now.heroBlocking, s.heroBlocking);
    EXPECT_EQ(now.lastHeroCell, s.lastHeroCell);
    // The values at save time, not the 0 and 3 set afterwards.
    EXPECT_EQ(now.potions, 4);
    EXPECT_EQ(now.heroHp, 30);
    ASSERT_EQ(now.runs.size(), s.runs.size());
    for (size_t i = 0; i < s.runs.size(); ++i) {
        EXPECT_EQ(now.runs[i].event, s.runs[i].event) << i;
        EXPECT_EQ(now.runs[i].page, s.runs[i].page) << i;
        EXPECT_EQ(now.runs[i].line, s.runs[i].line) << i;
        // A loaded run must not wait on a message, and none is open right after loading.
        EXPECT_EQ(now.runs[i].userWait, 0) << i;
    }
    EXPECT_TRUE(g.form->scriptRun().messages.empty());

    // The saved run resumes at «msg A».
    g.Frames(2);
    ASSERT_EQ(g.form->scriptRun().messages.size(), 1u);
    EXPECT_EQ(Cp1250ToUtf8(g.form->scriptRun().messages.front().text), "A");
    EXPECT_EQ(shown.size(), 3u);

    // And play goes on: the walker carries on with its saved queue.
    g.Confirm();
    // Sixty frames to play out the walker's restored queue; an empty queue shows the saved moves
    // were carried out.
    g.Frames(60);
    EXPECT_TRUE(g.ev(1).moveQueue.empty());
    const std::string dump = DumpState(*g.form, 0);
    EXPECT_NE(dump.find("\"game_running\":true,\"menu\":{\"open\":false,\"state\":0,\"cursor\":0}"), std::string::npos)
        << dump;
}

// Input lines give a frame, a key and an action. Down at frame 5 moves the title cursor and Enter
// at frame 20 picks that entry. With no save, the dump after 40 frames must still show the title
// with cursor 1, and stderr is captured only to keep it quiet.
TEST(SaveLoadScenario, HeadlessRunnerOnTheTitleWithoutSaves) {
    rwtest::TempDir dir;
    WriteProject(dir);
    ASSERT_TRUE(rwtest::WriteText(dir / "input.txt", "5 Down tap\n20 Enter tap\n"));
    HeadlessOptions o;
    o.project = dir.path();
    o.frames = 40;
    o.skipIntro = true;
    o.inputFile = dir / "input.txt";
    o.dumpFile = dir / "state.json";
    testing::internal::CaptureStderr();
    ASSERT_EQ(RunHeadless(o, nullptr), 0);
    testing::internal::GetCapturedStderr();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(o.dumpFile, bytes));
    const std::string json(bytes.begin(), bytes.end());
    EXPECT_NE(json.find("\"game_running\":false,\"menu\":{\"open\":false,\"state\":666,\"cursor\":1}"), std::string::npos)
        << json;
}

}  // namespace
