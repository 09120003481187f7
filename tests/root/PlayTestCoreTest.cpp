// The game's side of the editor's play test and the debugger, driven in the
// core: the test-play options, the start on a map with the hero on a cell,
// Ctrl walking through what blocks (only in a test), the debugger's changes
// applied at the next frame (a switch opens a door), its runner lines and
// dump, the watch feed's text, and the editor cursor put on a listed cell.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "common/JsonRead.h"
#include "edit/PlayTest.h"
#include "edit/ToolState.h"
#include "root/Debugger.h"
#include "root/HeadlessGame.h"
#include "root/RunnerOptions.h"
#include "root/Unit1.h"
#include "root/WatchFeed.h"
#include "support/Builders.h"
#include "support/TestSupport.h"
#include "world/GameData.h"

using namespace rw;

namespace {

// The hero placeholder: hero 1 stands where the event stands; the camera
// looks toward -y, so "Right" steps to x + 1.
const char* const kHero = "set_hero[this] = 1;\ncamera_position[0, 5, 3];\ncamera_teleport;";
// A door that opens (hides) once switch 5 is on.
const char* const kDoor = "if switch[5] on;\nhide[this];\nendif;";

// A project with the icon, small sheets, a hero who walks at speed step 5,
// a title map and "maps/sub/second.map": 3 x 10 x 10 with a floor, the
// hero at (5, 5), a wall cube at (6, 5) on level 1 and a door event.
class Project {
public:
    Project() {
        EXPECT_TRUE(rwtest::WriteGameIcon(dir.path()));
        for (const char* f : {"chipset/sheet.bmp", "charset/sheet.bmp", "animation/sheet.bmp"})
            EXPECT_TRUE(rwtest::WriteBmp(dir / f, rwtest::Solid(16, 16)));
        auto db = std::make_unique<GameDatabase>();
        db->heroes[1].name.set("Aliz");
        db->heroes[1].ap.speed = 5;
        db->switchNames[5].set("kapu");
        EXPECT_TRUE(rwtest::WriteDatabase(dir / "gamedata.vx3", *db));
        WorldGrid g = rwtest::Grid(3, 10, 10);
        rwtest::Floor(g);
        g.at(1, 6, 5).ap.shape = ShapeCube;
        g.at(1, 6, 5).ap.blocking = 1;
        const MapSettings sheets = rwtest::Sheets("sheet.bmp", "sheet.bmp", "sheet.bmp");
        const std::vector<NPC> events = {rwtest::NewEvent("hero").At(5, 5).Setup(kHero),
                                         rwtest::NewEvent("door").At(2, 2).Page(kDoor).Trigger(TriggerParallel)};
        EXPECT_TRUE(rwtest::WriteMap(dir / "maps/sub/second.map", g, sheets, events));
        EXPECT_TRUE(rwtest::WriteMap(dir / "maps/titlescreen.map", rwtest::Grid(1, 4, 4), sheets, {}));
    }

    HeadlessOptions Options(long frames, const std::string& input = "") {
        HeadlessOptions o;
        o.project = dir.path();
        o.frames = frames;
        o.skipIntro = true;
        o.testPlay = true;
        o.startMap = "maps/sub/second.map";
        if (!input.empty()) {
            EXPECT_TRUE(rwtest::WriteText(dir / "keys.txt", input));
            o.inputFile = dir / "keys.txt";
        }
        o.dumpFile = dir / "state.json";
        return o;
    }

    // Runs headless; the state dump.
    JsonDocument Play(const HeadlessOptions& o) {
        testing::internal::CaptureStderr();
        const int status = RunHeadless(o, nullptr);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0) << err;
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ReadFileBytes(o.dumpFile, bytes));
        JsonDocument doc;
        std::string why;
        EXPECT_TRUE(doc.parse(std::string(bytes.begin(), bytes.end()), why)) << why;
        return doc;
    }

    rwtest::TempDir dir;
};

const JsonNode* At(const JsonDocument& d, std::initializer_list<std::string> path) {
    uint32_t n = d.root();
    for (const std::string& k : path) {
        const JsonNode& cur = d.node(n);
        uint32_t c = cur.first;
        if (cur.type == JsonType::Array) {
            for (int i = std::stoi(k); c != JsonNode::kNone && i > 0; --i) c = d.node(c).next;
        } else {
            while (c != JsonNode::kNone && d.key(d.node(c)) != k) c = d.node(c).next;
        }
        if (c == JsonNode::kNone) return nullptr;
        n = c;
    }
    return &d.node(n);
}
double Num(const JsonDocument& d, std::initializer_list<std::string> path) {
    const JsonNode* n = At(d, path);
    return n && n->type == JsonType::Number ? n->number : -9999;
}
bool Flag(const JsonDocument& d, std::initializer_list<std::string> path) {
    const JsonNode* n = At(d, path);
    return n && n->type == JsonType::Bool && n->boolean;
}
std::string Str(const JsonDocument& d, std::initializer_list<std::string> path) {
    const JsonNode* n = At(d, path);
    return n && n->type == JsonType::String ? std::string(d.str(*n)) : "?";
}

TEST(TestPlayOptions, TheStartOptionsAreParsedListedAndCheckedByTheRunner) {
    HeadlessOptions o;
    std::string err;
    ASSERT_TRUE(ParseHeadlessOptions({"--project", "/p", "--test-play", "--start-map", "maps/a/b.map", "--start-cell",
                                      "1,2,3", "--watch", "/run/x/s"},
                                     o, err))
        << err;
    EXPECT_TRUE(o.testPlay);
    EXPECT_EQ(o.startMap, "maps/a/b.map");
    EXPECT_TRUE(o.startCellSet);
    EXPECT_EQ(o.startCell, (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(o.watch, "/run/x/s");
    const std::vector<std::vector<std::string>> bad = {
        {"--start-cell", "1,2"}, {"--start-cell", "1,2,3,4"}, {"--start-cell", "1,-2,3"}, {"--start-cell", "a,b,c"},
        {"--start-map", "b.map"}, {"--start-map", "maps/../x.map"}, {"--test-play-frames", "0"}};
    for (const auto& args : bad) {
        HeadlessOptions b;
        EXPECT_FALSE(ParseHeadlessOptions(args, b, err)) << args[0] << " " << args[1];
    }
    const std::string usage = RunnerUsage();
    for (const char* opt : {"--test-play", "--start-map", "--start-cell", "--watch"})
        EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

TEST(TestPlayStart, TheGameStartsOnTheMapWithTheHeroOnTheCellOrOnTheTitleMap) {
    Project p;
    HeadlessOptions o = p.Options(2);
    o.startCellSet = true;
    o.startCell = {1, 3, 7};
    JsonDocument d = p.Play(o);
    EXPECT_EQ(Str(d, {"map", "folder"}), "maps/sub/");
    EXPECT_EQ(Str(d, {"map", "file"}), "second.map");
    EXPECT_TRUE(Flag(d, {"game_running"}));
    ASSERT_EQ(Num(d, {"hero_event"}), 0);
    EXPECT_EQ(Num(d, {"events", "0", "x"}), 3);
    EXPECT_EQ(Num(d, {"events", "0", "y"}), 7);
    EXPECT_EQ(Num(d, {"events", "0", "z"}), 1);
    // Without a cell the hero stays where the map put it.
    o.startCellSet = false;
    d = p.Play(o);
    EXPECT_EQ(Num(d, {"events", "0", "x"}), 5);
    // Without a map: the title map.
    o.startMap.clear();
    d = p.Play(o);
    EXPECT_EQ(Str(d, {"map", "file"}), "titlescreen.map");
}

TEST(TestPlayWalk, CtrlLetsTheHeroThroughTheWallOnlyInATest) {
    struct Case {
        bool test, ctrl;
        int x;   // where "Right" leads from x 5 (the wall stands at 6)
    } cases[] = {{true, true, 6}, {true, false, 5}, {false, true, 5}};
    for (const Case& c : cases) {
        Project p;
        HeadlessOptions o = p.Options(40, std::string(c.ctrl ? "1 Ctrl down\n" : "") + "3 Right tap\n");
        if (!c.test) {
            // A normal game on the same map: the title map starts it.
            std::vector<uint8_t> map;
            ASSERT_TRUE(ReadFileBytes(p.dir / "maps/sub/second.map", map));
            ASSERT_TRUE(WriteFileAtomic(p.dir / "maps/titlescreen.map", map));
            o.testPlay = false;
            o.startMap.clear();
        }
        JsonDocument d = p.Play(o);
        EXPECT_EQ(Num(d, {"events", "0", "x"}), c.x) << "test " << c.test << " ctrl " << c.ctrl;
    }
}

TEST(Debugger, ASwitchSetInItOpensTheDoorInTheNextFrame) {
    Project p;
    TForm1 form(p.dir.path());
    form.testPlay = TForm1::TestPlayStart{"maps/sub/second.map"};
    form.DXDraw1InitializeSurface();
    ASSERT_TRUE(form.ProgramEntry(""));
    for (int i = 0; i < 5; ++i) form.DXTimerTimer();
    GameDebugger dbg(form);
    ASSERT_EQ(dbg.Page(false, 0)[5].name, "kapu");
    std::string why;
    ASSERT_TRUE(dbg.SetSwitch(5, true, why)) << why;
    // Asked for, not yet done: a frame without the change keeps the door.
    EXPECT_EQ(dbg.pending(), 1u);
    EXPECT_EQ(form.game.db->switches[5], 0);
    form.DXTimerTimer();
    EXPECT_TRUE(form.game.world.events[1].visible);
    dbg.ApplyPending();
    form.DXTimerTimer();
    EXPECT_EQ(form.game.db->switches[5], 1);
    EXPECT_FALSE(form.game.world.events[1].visible);
    // Out of range asks are refused with the reason and queue nothing.
    EXPECT_FALSE(dbg.SetSwitch(kSwitchCount, true, why));
    EXPECT_FALSE(dbg.SetItem(1, 100, why));
    EXPECT_FALSE(dbg.SetHeroValue(5, "hp", 1, why));
    EXPECT_FALSE(dbg.StartPage(9, 0, why));
    EXPECT_FALSE(dbg.Teleport("maps/none.map", 1, 1, 1, why));
    EXPECT_FALSE(dbg.Teleport("../x.map", 1, 1, 1, why));
    EXPECT_EQ(dbg.pending(), 0u);
}

TEST(Debugger, RunnerLinesChangeTheGameAndTheDumpShowsIt) {
    Project p;
    JsonDocument d = p.Play(p.Options(14, "2 F9 tap\n"
                                          "5 debug var 3 42\n"
                                          "5 debug item 2 7\n"
                                          "5 debug hero 1 hp 33\n"
                                          "6 debug start 1 0\n"
                                          "10 debug teleport maps/sub/second.map 1,8,8\n"));
    EXPECT_TRUE(Flag(d, {"debugger", "open"}));
    EXPECT_EQ(Num(d, {"variables", "3"}), 42);
    EXPECT_EQ(Num(d, {"items", "2"}), 7);
    EXPECT_EQ(Num(d, {"heroes", "0", "hp"}), 33);
    EXPECT_EQ(Num(d, {"events", "0", "x"}), 8);
    EXPECT_EQ(Num(d, {"events", "0", "y"}), 8);
    EXPECT_EQ(Str(d, {"debugger", "map"}), "maps/sub/second.map");
    EXPECT_EQ(Str(d, {"debugger", "events", "1", "name"}), "door");
    EXPECT_EQ(Num(d, {"debugger", "events", "1", "run_page"}), 0);   // the door's parallel page runs
    // A malformed line stops the run before it starts.
    HeadlessOptions bad = p.Options(3, "1 debug switch 5 maybe\n");
    testing::internal::CaptureStderr();
    RunHeadless(bad, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("input line 1"), std::string::npos);
}

TEST(WatchFeed, SnapshotsGoThroughTheTextWholeAndAHalfOneWaits) {
    WatchSnapshot a;
    a.map = "maps/falu/kút.map";
    a.switches = {{5, 1}, {19999, 1}};
    a.variables = {{3, 42}, {7, -5}};
    a.events = {{0, {1, 2, 3}, "Kapu őr"}, {4, {0, 0, 9}, ""}};
    WatchSnapshot b = a;
    b.variables[3] = 43;
    std::string stream = WatchSnapshotText(a) + WatchSnapshotText(b);
    const std::string third = WatchSnapshotText(WatchSnapshot{});
    stream += third.substr(0, 5);
    WatchSnapshot got;
    EXPECT_EQ(ParseWatchSnapshots(stream, got), 2);
    EXPECT_EQ(got, b);
    EXPECT_EQ(stream, third.substr(0, 5));
    stream += third.substr(5);
    EXPECT_EQ(ParseWatchSnapshots(stream, got), 1);
    EXPECT_EQ(got, WatchSnapshot{});
    EXPECT_TRUE(stream.empty());
}

TEST(PlayTestCursor, TheEditorCursorLandsOnTheListedCellFromAnyFacingAndLevel) {
    for (int facing = 0; facing < 4; ++facing) {
        for (double level : {4.0, -3.0, 7.0}) {
            Camera cam;
            cam.rotStep = facing;
            const double offsets[4][2] = {{0, 4}, {-4, 0}, {0, -4}, {4, 0}};
            cam.L = CamVec{level, offsets[facing][0], offsets[facing][1]};
            PlaceEditorCursor(cam, 2, 7, 11);
            const CursorCell c = EditorCursorCell(cam);
            EXPECT_EQ(c.z, 2) << facing << " " << level;
            EXPECT_EQ(c.x, 7);
            EXPECT_EQ(c.y, 11);
            EXPECT_EQ(cam.C.v, cam.E.v);   // at rest: nothing glides
        }
    }
}

}  // namespace
