// A game saved by «save_game» and loaded again from the title screen's
// "Betöltés", played frame by frame through the frame tick with keys fed as
// the headless runner feeds them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "common/Bytes.h"
#include "demomaker/DemoGraphics.h"
#include "demomaker/DemoProject.h"
#include "media/bgmusic.h"
#include "platform/HeadlessRunner.h"
#include "runtime/Functionform.h"
#include "runtime/camerr.h"
#include "runtime/gmenu.h"
#include "script/Expressions.h"
#include "script/ScriptUnit.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"
#include "world/StateDump.h"
#include "world/Unit1.h"

using namespace rw;

namespace {

// What a load must bring back, taken at the moment of saving.
struct Snapshot {
    struct Ev {
        float px, py, pz, jumpHeight;
        int x, y, z, facing, jumpCounter;
        bool visible, erased;
        std::vector<MoveRecord> queue;
        bool operator==(const Ev&) const = default;
    };
    std::vector<Ev> events;
    struct Pic {
        std::string name;
        float x, y, opacity;
        bool operator==(const Pic&) const = default;
    };
    std::vector<Pic> pictures;
    CamVec eye, look;
    int cameraMode = 0;
    std::vector<EventRun> runs;
    int heroEvent = 0, heroNumber = 0, heroBlocking = 0;
    std::array<int, 3> lastHeroCell{};
    int potions = 0, heroHp = 0;
    bool taken = false;

    static Snapshot Of(TForm1& f) {
        Snapshot s;
        for (const NPC& e : f.world.events)
            s.events.push_back(Ev{e.px, e.py, e.pz, e.jumpHeight, e.x, e.y, e.z, e.ap.facing(), e.jumpCounter,
                                  e.visible, e.erased, e.moveQueue});
        for (int n = 1; n <= kPictureCount; ++n) {
            const PictureRecord& p = f.functions->pictures[size_t(n)];
            if (p.shown()) s.pictures.push_back(Pic{p.name.str(), p.x, p.y, p.opacity});
        }
        s.eye = f.camera.C;
        s.look = f.camera.T;
        s.cameraMode = f.camera.mode;
        s.runs = f.scriptRun->runs;
        s.heroEvent = f.heroEvent;
        s.heroNumber = f.heroNumber;
        s.heroBlocking = f.scriptRun->heroBlocking;
        s.lastHeroCell = f.lastHeroCell;
        s.potions = f.db->items[1].count;
        s.heroHp = f.db->heroes[1].hp;
        s.taken = true;
        return s;
    }
};

// The save statement with a snapshot taken right after it wrote the file.
Snapshot gAtSave;
CommandHandler gSave = nullptr;
void SaveAndRemember(CommandContext& c) {
    gSave(c);
    gAtSave = Snapshot::Of(c.form);
    // The live run was put back on «save_game»; the file holds the next line.
    ++gAtSave.runs[size_t(c.run)].line;
}

// Stands in for «set_hero[event] = hero» (the hero statements are built elsewhere).
void TestSetHero(CommandContext& c) {
    auto ev = ResolveId(c.form, c.run, c.arg, IdKind::Event);
    std::string rest = c.result;
    c.result.clear();
    const size_t eq = rest.find('=');
    if (eq != std::string::npos) rest = rest.substr(eq + 1);
    const int hero = Tkameraform::ResolveHero(*c.form.db, Trim(rest));
    if (ev && c.form.world.validEvent(*ev) && hero) c.form.kameraform->SetHero(*ev, hero);
}

NPC Event(const std::string& name, int x, int y, uint8_t trigger, const std::string& page,
          const std::string& setup = "") {
    NPC e;
    e.name = name;
    e.x = x;
    e.y = y;
    e.z = 1;
    e.px = 16.0f * x;
    e.py = 16.0f * y;
    e.pz = 16.0f;
    e.ap.speed = 3;
    e.trigger = trigger;
    e.pages[0] = Hu(page);
    e.setupScript = Hu(setup);
    return e;
}

void WriteProject(const rwtest::TempDir& dir) {
    for (const char* sub : {"maps", "chipset", "charset", "animation", "picture", "save"})
        ::mkdir((dir / sub).c_str(), 0755);
    std::string err;
    ASSERT_TRUE(demo::WriteBmp(dir / "chipset/chip.bmp", demo::Canvas24(32, 32), err));
    ASSERT_TRUE(demo::WriteBmp(dir / "charset/chars.bmp", demo::Canvas24(32, 32), err));
    ASSERT_TRUE(demo::WriteBmp(dir / "animation/anim.bmp", demo::Canvas24(32, 32), err));
    ASSERT_TRUE(demo::WriteBmp(dir / "picture/sun.bmp", demo::Canvas24(8, 8, 250, 200, 0), err));
    ASSERT_TRUE(WriteFileAtomic(dir / "gameicon.ico", MakeIcon()));

    MapSettings s;
    s.chipset.set("chip.bmp");
    s.charset.set("chars.bmp");
    s.animation.set("anim.bmp");
    std::vector<uint8_t> bytes;
    WorldGrid title;
    title.resize(1, 4, 4, true);
    ASSERT_TRUE(BuildMap(title, s, {Event("title", 1, 1, TriggerAutostart, "titlescreen;")}, bytes));
    ASSERT_TRUE(WriteFileAtomic(dir / "maps/titlescreen.map", bytes));

    WorldGrid g;
    g.resize(3, 12, 12, true);
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 12; ++y) {
            g.at(0, x, y).ap.shape = ShapeCube;
            g.at(0, x, y).ap.blocking = 1;
        }
    std::vector<NPC> events{
        Event("hero", 2, 2, TriggerPushKey, "", "set_hero[this] = 1;"),
        Event("walker", 6, 6, TriggerPushKey, ""),
        Event("jumper", 9, 2, TriggerPushKey, ""),
        Event("saver", 0, 11, TriggerParallel, "if switch[5] on;\nswitch[5] off;\nsave_game;\nmsg A;\nendif;"),
    };
    events[1].ap.setFacing(2);
    ASSERT_TRUE(BuildMap(g, s, events, bytes));
    ASSERT_TRUE(WriteFileAtomic(dir / "maps/start.map", bytes));

    auto db = std::make_unique<GameDatabase>();
    db->heroes[1].name.set("Aliz");
    db->heroes[1].inParty = 1;
    db->heroes[1].hp = 30;
    db->items[1].name.set("Potion");
    ASSERT_TRUE(WriteFileAtomic(dir / "gamedata.vx3", BuildGameData(*db)));
}

class Game {
public:
    explicit Game(const rwtest::TempDir& dir) : messages(false), form(dir.path(), MakePlatform()) {
        form.skipIntro = true;
        form.scriptRun->commands.replace(CodeSetHero, TestSetHero);
        gSave = form.scriptRun->commands.get(CodeSaveGame);
        form.scriptRun->commands.replace(CodeSaveGame, SaveAndRemember);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.now += 17;
            form.DXTimerTimer();
        }
    }
    // A key pressed for one frame, then time for the menus' key delays.
    void Tap(Key k, int after = 12) {
        form.FormKeyDown(k);
        Frames(1);
        form.FormKeyUp(k);
        Frames(after);
    }
    // Lets the first message box slide in and closes it as the confirm key does.
    void Confirm() {
        Frames(5);
        ASSERT_FALSE(form.scriptRun->messages.empty());
        ASSERT_EQ(form.scriptRun->messages.front().slide, 0);
        form.scriptRun->messages.front().closing = 1;
        Frames(6);
    }
    Tgamemenu& menu() { return *form.gamemenu; }
    NPC& ev(int n) { return form.world.events[size_t(n)]; }

    RecordingMessages messages;
    ManualClock clock;
    TForm1 form;

private:
    Platform MakePlatform() {
        Platform p;
        p.messages = &messages;
        p.clock = &clock;
        return p;
    }
};

std::string U(const std::vector<std::string>& v, size_t i) { return i < v.size() ? Cp1250ToUtf8(v[i]) : "?"; }

TEST(SaveLoadScenario, ASavedGameComesBackFromTheTitle) {
    rwtest::TempDir dir;
    WriteProject(dir);
    Game g(dir);
    ASSERT_TRUE(g.form.StartAsGame());
    g.Frames(3);
    ASSERT_FALSE(g.menu().gameRunning);
    ASSERT_EQ(g.menu().state, MenuTitle);

    g.Tap(Key::Enter);   // "Új játék"
    ASSERT_TRUE(g.menu().gameRunning);
    ASSERT_EQ(g.form.runningMap.file, "start.map");
    ASSERT_EQ(g.form.heroEvent, 0);

    // Walk, queue moves, jump, show a picture, pick up potions.
    g.form.FormKeyDown(Key::Down);
    g.Frames(10);
    g.form.FormKeyUp(Key::Down);
    g.ev(1).moveQueue = {MoveRecord{MoveRight, 0, 0}, MoveRecord{MoveRight, 0, 0}, MoveRecord{MoveDown, 0, 0},
                         MoveRecord{MoveDown, 0, 0}, MoveRecord{MoveLeft, 0, 0}};
    g.ev(2).moveQueue = {MoveRecord{MoveJumpStart, 0, 0}, MoveRecord{MoveRight, 0, 0}, MoveRecord{MoveRight, 0, 0}};
    g.form.functions->ShowPicture(4, "sun.bmp", 120, 80, 0, 0, 200, 0, false);
    g.form.db->items[1].count = 4;
    g.form.FormKeyDown(Key::Right);
    g.Frames(7);

    // The save point fires in the middle of all that.
    g.form.db->switches[5] = 1;
    g.Frames(1);
    ASSERT_TRUE(gAtSave.taken);
    ASSERT_TRUE(FileExists(dir / "save/save_1.save"));
    const Snapshot& s = gAtSave;
    EXPECT_NE(s.events[1].px, 16.0f * s.events[1].x) << "the walker is between cells";
    EXPECT_GT(s.events[2].jumpCounter, 0) << "the jumper is in the air";
    EXPECT_FALSE(s.events[1].queue.empty());
    g.form.FormKeyUp(Key::Right);

    // The live run: the confirmation, then «msg A».
    g.Confirm();
    g.Confirm();
    const auto& shown = g.form.scriptRun->messagesShown;
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(U(shown, 0), "** Játék elmentve! **");
    EXPECT_EQ(U(shown, 1), "A");

    // Change things.
    g.form.FormKeyDown(Key::Up);
    g.Frames(20);
    g.form.FormKeyUp(Key::Up);
    g.ev(1).moveQueue.push_back(MoveRecord{MoveUp, 0, 0});
    g.form.functions->ShowPicture(4, "sun.bmp", 500, 300, 0, 0, 90, 0, false);
    g.form.functions->ShowPicture(9, "sun.bmp", 1, 2, 0, 0, 255, 0, false);
    g.form.db->items[1].count = 0;
    g.form.db->heroes[1].hp = 3;
    g.form.camera.mode = CamFix;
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
    g.form.FormKeyDown(Key::Enter);
    g.Frames(1);
    g.form.FormKeyUp(Key::Enter);

    ASSERT_TRUE(g.menu().gameRunning);
    EXPECT_EQ(g.menu().state, MenuMain);
    EXPECT_FALSE(g.menu().menuOpen);
    const Snapshot now = Snapshot::Of(g.form);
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
    EXPECT_EQ(now.potions, 4);
    EXPECT_EQ(now.heroHp, 30);
    ASSERT_EQ(now.runs.size(), s.runs.size());
    for (size_t i = 0; i < s.runs.size(); ++i) {
        EXPECT_EQ(now.runs[i].event, s.runs[i].event) << i;
        EXPECT_EQ(now.runs[i].page, s.runs[i].page) << i;
        EXPECT_EQ(now.runs[i].line, s.runs[i].line) << i;
        EXPECT_EQ(now.runs[i].userWait, 0) << i;
    }
    EXPECT_TRUE(g.form.scriptRun->messages.empty());

    // The saved run resumes at «msg A».
    g.Frames(2);
    ASSERT_EQ(g.form.scriptRun->messages.size(), 1u);
    EXPECT_EQ(Cp1250ToUtf8(g.form.scriptRun->messages.front().text), "A");
    EXPECT_EQ(shown.size(), 3u);

    // And play goes on: the walker carries on with its saved queue.
    g.Confirm();
    g.Frames(60);
    EXPECT_TRUE(g.ev(1).moveQueue.empty());
    const std::string dump = DumpState(g.form, 0);
    EXPECT_NE(dump.find("\"game_running\":true,\"menu\":{\"open\":false,\"state\":0,\"cursor\":0}"), std::string::npos)
        << dump;
}

TEST(SaveLoadScenario, HeadlessRunnerOnTheTitleWithoutSaves) {
    rwtest::TempDir dir;
    WriteProject(dir);
    ASSERT_TRUE(WriteFileAtomic(dir / "input.txt", std::vector<uint8_t>{'5', ' ', 'D', 'o', 'w', 'n', ' ', 't', 'a', 'p', '\n',
                                                                        '2', '0', ' ', 'E', 'n', 't', 'e', 'r', ' ', 't', 'a', 'p', '\n'}));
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
