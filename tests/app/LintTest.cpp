// `w3dtool lint` as an author runs it: the demo game is clean; a broken
// script is named with its map, event, page and line; a folder that is no
// project is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/Text.h"
#include "support/Builders.h"
#include "support/TestSupport.h"

namespace {

struct Output {
    int status = -1;
    std::string out, err;
};

Output Lint(const rwtest::TempDir& tmp, const std::string& args) {
    const std::string out = tmp / "lint-out.txt", err = tmp / "lint-err.txt";
    const int rc = std::system((std::string(RW3D_BIN_DIR) + "/w3dtool " + args + " >" + out + " 2>" + err).c_str());
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(out), slurp(err)};
}

TEST(Lint, TheDemoGameHasNothingToFind) {
    rwtest::TempDir tmp;
    const Output made = Lint(tmp, "make-demo " + (tmp / "demo"));
    ASSERT_EQ(made.status, 0) << made.err;
    const Output r = Lint(tmp, "lint " + (tmp / "demo"));
    // Without an MP3 encoder the demo has no music, and the lint says so.
    if (made.err.find("no music") != std::string::npos) {
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            EXPECT_NE(line.find("Nincs ilyen fájl: music/"), std::string::npos) << line;
        return;
    }
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Lint, AFindingIsNamedWithItsMapEventPageAndLineAndFailsTheRun) {
    rwtest::TempDir tmp;
    const std::string project = tmp / "game";
    ASSERT_TRUE(rwtest::WriteSmallGame(project));
    ASSERT_TRUE(rwtest::WriteMap(project + "/maps/falu/kut.map", rwtest::Grid(1, 4, 4), rw::MapSettings{},
                                 {rwtest::NewEvent("vodor"),
                                  rwtest::NewEvent("kút").Setup("msg Szia;\n").Page("msg A;\nhide[vödör];\n", 2)}));
    const Output r = Lint(tmp, "lint " + project);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "maps/falu/kut.map: event 1 \"kút\": Nincs ilyen event: vödör (EventID: 1, oldal: 3, sor: 2) "
              "[line 2, column 6]\n");
    EXPECT_EQ(r.err, "w3dtool: 1 finding\n");

    EXPECT_EQ(Lint(tmp, "lint " + (tmp / "nincs")).status, 2);
}

}  // namespace
