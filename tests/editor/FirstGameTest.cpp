// The ten-minute first game of the editor guide, end to end: a new project
// from w3dtool, the recorded editor session docs/first-game.txt run on it
// by the headless editor, then the game itself on the saved project with a
// short walk: the new sign talks and the door takes the hero to the second
// map.
#include <filesystem>

#include "editor/EditorFixture.h"

namespace {

namespace fs = std::filesystem;
using edtest::Dump;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs `cmd` with stderr into `err`; the exit status.
int Shell(const std::string& cmd, const std::string& err) {
    const int rc = std::system((cmd + " 2>" + err).c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

Dump ReadDump(const std::string& path) {
    Dump d;
    const std::string text = ReadText(path);
    d.ok = !text.empty() && d.doc.parse(text, d.error);
    return d;
}

// The hero's cell in the game's dump (the hero event is events[hero_event]).
std::vector<int> HeroCell(const Dump& d) {
    const std::string e = "events[" + std::to_string(d.integer("hero_event")) + "].";
    return {d.integer(e + "x"), d.integer(e + "y"), d.integer(e + "z")};
}

// The frames the recorded session needs, and its second map.
constexpr int kEditorFrames = 205;
const std::string kSecondMap = "masodik.map";

// New game on the title screen; one step north (the sign is then in
// front), Enter talks, Enter closes the message; two steps east onto the
// door.
const std::string kWalk = edtest::Lines({"120 Enter tap", "200 Up tap", "240 Enter tap", "300 Enter tap",
                                         "340 Right tap", "370 Right tap"});

TEST(FirstGame, TheRecordedSessionMakesAGameWhoseSignTalksAndWhoseDoorLeadsOn) {
    rwtest::TempDir dir;
    const std::string bin = RW3D_BIN_DIR, game = dir / "jatekom";
    ASSERT_TRUE(fs::exists(bin + "/w3dtool")) << "build w3dtool first";
    ASSERT_EQ(Shell(bin + "/w3dtool new " + game, dir / "new.txt"), 0) << ReadText(dir / "new.txt");

    // The editor, as the guide starts it, on the recorded session.
    const std::string script = std::string(RW3D_SOURCE_DIR) + "/docs/first-game.txt";
    const std::string edCmd = "XDG_CONFIG_HOME=" + (dir / "config") + " " + bin +
                              "/realmwright3d run_wright3d --headless --skip-intro --project " + game +
                              " --frames " + std::to_string(kEditorFrames) + " --input " + script +
                              " --dump-state " + (dir / "editor.json");
    ASSERT_EQ(Shell(edCmd, dir / "editor.txt"), 0) << ReadText(dir / "editor.txt");
    const Dump ed = ReadDump(dir / "editor.json");
    ASSERT_TRUE(ed.ok) << ed.error;
    EXPECT_TRUE(ed.flag("editor.undo.clean"));
    EXPECT_EQ(ed.at("editor.modals[0]"), nullptr) << ed.str("editor.modals[0]");

    // What the session saved.
    rw::MapData start, second;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(rw::ReadFileBytes(game + "/maps/start.map", bytes) && rw::ParseMap(bytes, start).ok);
    ASSERT_TRUE(rw::ReadFileBytes(game + "/maps/" + kSecondMap, bytes) && rw::ParseMap(bytes, second).ok);
    // A blocking wall of three bricks on level 1 (the tile 5 on every side).
    for (int x = 2; x <= 4; ++x) {
        const rw::Appearance& a = start.grid.at(1, x, 2).ap;
        EXPECT_EQ(a.shape, rw::ShapeCube) << x;
        EXPECT_EQ(a.blocking, 1) << x;
        for (const rw::TileRect& side : a.sides) EXPECT_EQ(side, (rw::TileRect{5, 0, 5, 0})) << x;
    }
    EXPECT_EQ(start.grid.at(1, 5, 2).ap.shape, rw::ShapeEmpty);
    ASSERT_EQ(start.events.size(), 4u);
    const rw::EventRecord& sign = start.events[2];
    EXPECT_EQ((std::vector<int>{sign.x, sign.y, sign.z}), (std::vector<int>{5, 5, 1}));
    EXPECT_EQ(sign.trigger, rw::TriggerPushKey);
    EXPECT_EQ(sign.ap.blocking, 1);
    EXPECT_EQ(sign.pages[0].rfind("msg Szia!", 0), 0u) << sign.pages[0];
    const rw::EventRecord& door = start.events[3];
    EXPECT_EQ((std::vector<int>{door.x, door.y, door.z}), (std::vector<int>{7, 6, 1}));
    EXPECT_EQ(door.trigger, rw::TriggerHeroTouch);
    EXPECT_EQ(door.ap.blocking, 0);
    EXPECT_EQ(door.pages[0], "teleport[" + kSecondMap + "] 4, 2, 1, down;");
    // The second map: level 0 flooded with blocking grass, the hero's place above it.
    for (int x = 0; x < second.grid.xCount(); x += 7)
        for (int y = 0; y < second.grid.yCount(); y += 7) {
            EXPECT_EQ(second.grid.at(0, x, y).ap.blocking, 1) << x << "," << y;
            EXPECT_EQ(second.grid.at(0, x, y).ap.sides[rw::SideTop], (rw::TileRect{1, 0, 1, 0})) << x << "," << y;
            EXPECT_EQ(second.grid.at(1, x, y).ap.shape, rw::ShapeEmpty) << x << "," << y;
        }
    ASSERT_EQ(second.events.size(), 1u);
    EXPECT_EQ(second.events[0].setupScript, "set_hero[this] = 1;");
    // The project's own check finds nothing (scripts, sheets, teleport targets).
    EXPECT_EQ(Shell(bin + "/w3dtool lint " + game + " >" + (dir / "lint.txt"), dir / "lint-err.txt"), 0)
        << ReadText(dir / "lint.txt");

    // The game on the saved project.
    std::ofstream(dir / "walk.txt") << kWalk;
    ASSERT_EQ(Shell(bin + "/realmwright3d --headless --skip-intro --seed 1 --project " + game +
                        " --frames 500 --input " + (dir / "walk.txt") + " --dump-state " + (dir / "game.json"),
                    dir / "game.txt"),
              0)
        << ReadText(dir / "game.txt");
    const Dump play = ReadDump(dir / "game.json");
    ASSERT_TRUE(play.ok) << play.error;
    EXPECT_EQ(play.str("messages_shown[0]"), "Szia! Az ajtó jobbra van, két lépésre.");
    EXPECT_EQ(play.at("messages_shown[1]"), nullptr);
    EXPECT_EQ(play.at("script_errors[0]"), nullptr);
    EXPECT_EQ(play.str("map.file"), kSecondMap);
    EXPECT_EQ(HeroCell(play), (std::vector<int>{4, 2, 1}));
}

// Every script line the guide quotes is a line of the recorded session, so
// the guide and the session cannot drift apart.
TEST(FirstGame, TheGuideQuotesTheRecordedSession) {
    const std::string src = RW3D_SOURCE_DIR;
    const std::string script = "\n" + ReadText(src + "/docs/first-game.txt");
    const std::string guide = ReadText(src + "/docs/editor.md");
    size_t at = guide.find("## A first game in ten minutes");
    ASSERT_NE(at, std::string::npos);
    std::istringstream in(guide.substr(at));
    int quoted = 0;
    bool code = false;
    for (std::string line; std::getline(in, line);) {
        line.erase(0, line.find_first_not_of(' '));
        if (line.rfind("```", 0) == 0) code = !code;
        if (!code || line.empty() || line[0] < '0' || line[0] > '9') continue;
        ++quoted;
        EXPECT_NE(script.find("\n" + line + "\n"), std::string::npos) << line;
    }
    EXPECT_GT(quoted, 30);
}

}  // namespace
