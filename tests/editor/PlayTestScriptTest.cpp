// The play test that returns to the editor, as an author meets it in a
// headless editor: unsaved strokes, "Tesztjáték" from the file menu (the
// test runs headless on a copy, plays a script that changes the map, a
// variable and saves a game), the watch window showing the variable the
// author picks, an event of the test's list selecting its cell; afterwards
// the project folder and the editor's document are as before, and the
// copy and the socket's folder are gone.
#include "editor/EditorFixture.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>

using edtest::EditorProject;
using edtest::RunResult;
using edtest::kStroke;
using edtest::Lines;

namespace {

namespace fs = std::filesystem;

// Every file under `root` with its bytes.
std::map<std::string, std::vector<uint8_t>> Files(const std::string& root) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::vector<uint8_t> b;
        rw::ReadFileBytes(e.path().string(), b);
        files[e.path().string()] = std::move(b);
    }
    return files;
}

bool EmptyFolder(const std::string& dir) { return fs::is_directory(dir) && fs::is_empty(dir); }

// The environment of the runs: the temporary and the runtime folder in the
// test's own folder, so that what the play test leaves there shows.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// "maps/play.map": the floor of small.map, hero 1 at (4, 4) and an
// autostart event at (2, 3) that sets variable 3, hides itself and saves
// the game.
void WritePlayMap(EditorProject& p) {
    rw::WorldGrid g = rwtest::Grid(3, 8, 8);
    rw::Appearance floor;
    floor.shape = rw::ShapeCube;
    floor.blocking = 1;   // the events stand on it
    for (auto& s : floor.sides) s = rw::TileRect{1, 1, 1, 1};
    rwtest::Floor(g, floor);
    const std::vector<rw::NPC> events = {
        rwtest::NewEvent("hos").At(4, 4).Setup("set_hero[this] = 1;"),
        rwtest::NewEvent("mento").At(2, 3).Page("var[3] = 42;\nhide[this];\nsave_game;").Trigger(rw::TriggerAutostart)};
    ASSERT_TRUE(rwtest::WriteMap(p.mapPath("play.map"), g, p.settings, events));
}

std::string Tteszt(const RunResult& r) {
    return "editor.windows[" + std::to_string(r.dump.window("Tteszt")) + "].controls.";
}

TEST(PlayTestScript, TheTestPlaysACopyAndLeavesProjectAndDocumentAsTheyWere) {
    EditorProject p;
    WritePlayMap(p);
    const std::string tmp = p.dir / "tmp", run = p.dir / "run";
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(run.c_str(), 0700), 0);
    ScopedEnv t("TMPDIR", tmp), r("XDG_RUNTIME_DIR", run);
    const std::string test = "--test-play-frames 40";
    const auto before = Files(p.root());

    RunResult played = p.Run(kStroke + Lines({"70 menu TForm1 Tesztjáték", "71 type Tteszt.watchadd v 3",
                                              "72 click Tteszt.watchbutton", "73 select Tteszt.eventlist 1"}),
                             76, "maps/play.map", test);
    ASSERT_EQ(played.status, 0) << played.stderrText;
    const std::string c = Tteszt(played);
    ASSERT_GE(played.dump.window("Tteszt"), 0);
    // The value came from the test over the socket.
    EXPECT_EQ(played.dump.str(c + "watchlist.lines[0]"), "Változó 3: 42");
    EXPECT_EQ(played.dump.str(c + "teststate.text"), "A tesztjáték véget ért.");
    EXPECT_EQ(played.dump.str(c + "eventlist.lines[1]"), "1 mento: 1, 2, 3");
    // The event clicked in the test's list: the editor's cursor on its cell.
    EXPECT_EQ(played.dump.ints("editor.cursor"), (std::vector<int>{1, 2, 3}));
    // The editor is as the strokes left it, the project as it was.
    EXPECT_EQ(played.dump.str("editor.mode"), "editor");
    EXPECT_EQ(played.dump.integer("editor.undo.index"), 1);
    EXPECT_FALSE(played.dump.flag("editor.undo.clean"));
    EXPECT_TRUE(Files(p.root()) == before);
    EXPECT_TRUE(EmptyFolder(tmp)) << "the copy was left behind";
    EXPECT_TRUE(EmptyFolder(run)) << "the socket's folder was left behind";

    // Saved after a test, the map is the one saved without any.
    RunResult plain = p.Run(kStroke + Lines({"74 save"}), 76, "maps/play.map");
    ASSERT_EQ(plain.status, 0) << plain.stderrText;
    const auto savedPlain = p.mapBytes("play.map");
    WritePlayMap(p);
    RunResult afterTest = p.Run(kStroke + Lines({"70 menu TForm1 Tesztjáték", "74 save"}), 76, "maps/play.map", test);
    ASSERT_EQ(afterTest.status, 0) << afterTest.stderrText;
    EXPECT_EQ(edtest::FirstDiff(p.mapBytes("play.map"), savedPlain), -1);
}

TEST(PlayTestScript, NoTestStartsInPlayModeOrWithoutAMap) {
    EditorProject p;
    RunResult r = p.Run(Lines({"1 click TForm1.Button11", "2 menu TForm1 Tesztjáték"}), 4);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.window("Tteszt"), -1);
    const std::string a = "editor.windows[" + std::to_string(r.dump.window("TForm1")) + "].actions.";
    EXPECT_FALSE(r.dump.flag(a + "actTestPlay.enabled"));
    EXPECT_FALSE(r.dump.flag(a + "actTestPlayTitle.enabled"));
    EditorProject fresh;   // no map open, none opened before
    RunResult none = fresh.Run("", 2, "");
    EXPECT_FALSE(none.dump.flag("editor.windows[" + std::to_string(none.dump.window("TForm1")) +
                                "].actions.actTestPlay.enabled"));
}

}  // namespace
