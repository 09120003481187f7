// The two programs as a newcomer first meets them: --help, a start where
// there is no game, and a damaged database. Each runs the built executable
// and checks its output and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "common/Bytes.h"
#include "root/RunnerOptions.h"
#include "support/Builders.h"
#include "support/TestSupport.h"

using namespace rw;

namespace {

struct Output {
    int status = -1;
    std::string out, err;
};

// Runs a command without a display; stdout and stderr are kept apart.
Output RunCmd(const rwtest::TempDir& tmp, const std::string& cmd) {
    const std::string out = tmp / "stdout.txt", err = tmp / "stderr.txt";
    const int rc = std::system(("env -u DISPLAY -u WAYLAND_DISPLAY " + cmd + " >" + out + " 2>" + err).c_str());
    Output r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

const std::string kGame = std::string(RW3D_BIN_DIR) + "/realmwright3d";
const std::string kTool = std::string(RW3D_BIN_DIR) + "/w3dtool";

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(Help, TheGameListsEveryOptionItAccepts) {
    rwtest::TempDir tmp;
    for (const char* flag : {"--help", "-h"}) {
        Output r = RunCmd(tmp, kGame + " " + flag);
        EXPECT_EQ(r.status, 0) << flag;
        EXPECT_EQ(r.out, RunnerUsage()) << flag;
    }
    // Every option the help names is one the parser takes (with a value
    // where it wants one), and the parser takes no option the help leaves out.
    const std::string usage = RunnerUsage();
    std::set<std::string> named;
    std::regex opt("--[a-z-]+");
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), opt); it != std::sregex_iterator(); ++it)
        named.insert(it->str());
    named.erase("--help");
    EXPECT_EQ(named.size(), 17u);
    for (const std::string& o : named) {
        HeadlessOptions parsed;
        std::string err;
        const bool bare = ParseHeadlessOptions({o}, parsed, err);
        const bool shot = o == "--screenshot" || o == "--window-shot";
        const char* value = shot ? "1:x.png" : o == "--start-map" ? "maps/x.map" : o == "--start-cell" ? "1,2,3" : "3";
        const bool valued = ParseHeadlessOptions({o, value}, parsed, err);
        EXPECT_TRUE(bare || valued) << o << ": " << err;
    }
    for (const std::string o : {"--frame", "--quiet", "--fullscreen"}) {
        HeadlessOptions parsed;
        std::string err;
        EXPECT_FALSE(ParseHeadlessOptions({o, "3"}, parsed, err)) << o;
        EXPECT_EQ(named.count(o), 0u);
    }
    EXPECT_NE(usage.find("run_wright3d"), std::string::npos);

    // A wrong option points at --help.
    Output bad = RunCmd(tmp, kGame + " --frame 3");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--help"), std::string::npos) << bad.err;
}

TEST(Help, TheToolListsEveryCommand) {
    rwtest::TempDir tmp;
    Output r = RunCmd(tmp, kTool + " --help");
    EXPECT_EQ(r.status, 0);
    for (const char* cmd : {"info FILE", "check FILE", "resave FILE OUT", "export FILE", "import FILE.json OUT",
                            "new DIR", "make-demo DIR", "--help"})
        EXPECT_NE(r.out.find(cmd), std::string::npos) << cmd << " missing from:\n" << r.out;
    // Without a command the same list goes to stderr, and the run fails.
    Output none = RunCmd(tmp, kTool);
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, r.out);
}

TEST(StartUp, WithoutAGameSaysSoInOneLineAndHowToPointAtOne) {
    rwtest::TempDir tmp;
    const std::string empty = tmp / "empty";
    std::filesystem::create_directories(empty);
    for (const std::string mode : {" --headless", "", " run_wright3d --headless"}) {
        const std::string cmd = kGame + mode + " --project " + empty;
        Output r = RunCmd(tmp, cmd);
        EXPECT_EQ(r.status, 1) << cmd;
        EXPECT_EQ(Count(r.err, "\n"), 1u) << r.err;
        EXPECT_NE(r.err.find("--project DIR"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(empty), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Hiányzik"), std::string::npos) << "no talk of a missing icon: " << r.err;
    }
    // A game whose icon alone is missing is still a game: the icon is named.
    ASSERT_TRUE(rwtest::WriteSmallGame(tmp / "game"));
    std::filesystem::remove(tmp / "game/gameicon.ico");
    Output r = RunCmd(tmp, kGame + " --headless --project " + tmp / "game");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("gameicon.ico"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("--project DIR"), std::string::npos) << r.err;
}

TEST(StartUp, ADamagedDatabaseIsReportedOnceAndEndsTheRun) {
    rwtest::TempDir tmp;
    ASSERT_TRUE(rwtest::WriteSmallGame(tmp / "game"));
    const std::string db = tmp / "game/gamedata.vx3";
    std::vector<uint8_t> good;
    ASSERT_TRUE(ReadFileBytes(db, good));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;   // a part of the one message
    };
    std::vector<uint8_t> otherVersion = good;
    otherVersion[1] = 'X';
    const Case cases[] = {
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + 5000), "sérült vagy csonka"},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 8), "sérült vagy csonka"},
        {"another version", otherVersion, "Eltérő verziószám!"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileAtomic(db, c.bytes, nullptr));
        for (const std::string first : {"", "run_wright3d "}) {
            Output r = RunCmd(tmp, kGame + " " + first + "--headless --skip-intro --frames 5 --project " + tmp / "game" +
                                    " --dump-state " + tmp / "state.json");
            EXPECT_NE(r.status, 0) << c.name << " " << first;
            EXPECT_EQ(Count(r.err, c.message), 1u) << c.name << " " << first << ":\n" << r.err;
            // beside the notice that the editor draws nothing without a GL
            // context, the damage is the only thing said
            EXPECT_EQ(Count(r.err, "\n") - Count(r.err, "no GL context"), 1u)
                << c.name << " " << first << ":\n" << r.err;
        }
    }
}

TEST(StartUp, AWindowOnAPlatformThatCannotShowItIsRefusedPlainly) {
    rwtest::TempDir tmp;
    ASSERT_TRUE(rwtest::WriteSmallGame(tmp / "game"));
    Output r = RunCmd(tmp, "QT_QPA_PLATFORM=offscreen " + kGame + " --project " + tmp / "game");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("use --headless"), std::string::npos) << r.err;
}
