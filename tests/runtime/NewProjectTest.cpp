// "w3dtool new": a project that plays at once. Its title map opens the title
// screen, a new game puts the hero on the start map, and no script fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/Bytes.h"
#include "common/JsonRead.h"
#include "platform/HeadlessRunner.h"
#include "runtime/NewProject.h"
#include "support/TestSupport.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

// Runs the project headlessly and reads the state dump.
struct Dump {
    JsonDocument doc;
    std::string text;
    uint32_t at(std::initializer_list<std::string_view> path) const {
        uint32_t n = doc.root();
        for (std::string_view k : path) {
            uint32_t c = doc.node(n).first;
            while (c != JsonNode::kNone && doc.key(doc.node(c)) != k) c = doc.node(c).next;
            if (c == JsonNode::kNone) return c;
            n = c;
        }
        return n;
    }
    std::string str(std::initializer_list<std::string_view> path) const {
        uint32_t n = at(path);
        return n == JsonNode::kNone ? "<none>" : std::string(doc.str(doc.node(n)));
    }
    int64_t num(std::initializer_list<std::string_view> path) const {
        uint32_t n = at(path);
        return n == JsonNode::kNone ? -999 : doc.node(n).integer;
    }
    bool flag(std::initializer_list<std::string_view> path) const {
        uint32_t n = at(path);
        return n != JsonNode::kNone && doc.node(n).boolean;
    }
};

Dump Play(const std::string& project, long frames, const std::string& input) {
    HeadlessOptions o;
    o.project = project;
    o.frames = frames;
    o.seedSet = true;
    o.seed = 1;
    o.skipIntro = true;
    o.inputFile = project + "/../input.txt";
    std::ofstream(o.inputFile) << input;
    o.dumpFile = project + "/../state.json";
    EXPECT_EQ(RunHeadless(o, nullptr), 0);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadFileBytes(o.dumpFile, bytes));
    Dump d;
    d.text.assign(bytes.begin(), bytes.end());
    std::string error;
    EXPECT_TRUE(d.doc.parse(d.text, error)) << error;
    return d;
}

}  // namespace

TEST(NewProject, TitleScreenThenNewGamePutsTheHeroOnTheStartMap) {
    rwtest::TempDir tmp;
    const std::string dir = tmp / "game";
    std::string error;
    ASSERT_TRUE(MakeNewProject(dir, error)) << error;
    for (const char* f : {"gamedata.vx3", "gameicon.ico", "maps/titlescreen.map", "maps/start.map", "chipset/chipset.bmp",
                          "charset/charset.bmp", "animation/animation.bmp", "title/titlescreen.bmp", "panorama/sky_top.bmp"})
        EXPECT_TRUE(fs::is_regular_file(dir + "/" + f)) << f;
    for (const char* d : {"music", "sound", "items", "faceset", "picture", "menu", "save"})
        EXPECT_TRUE(fs::is_directory(dir + "/" + d)) << d;

    const Dump title = Play(dir, 120, "");
    EXPECT_EQ(title.str({"map", "file"}), "titlescreen.map");
    EXPECT_FALSE(title.flag({"game_running"}));
    EXPECT_EQ(title.num({"menu", "state"}), 666);   // the title screen
    EXPECT_EQ(title.at({"script_errors"}) != JsonNode::kNone ? title.doc.node(title.at({"script_errors"})).count : 99u, 0u);

    const Dump game = Play(dir, 300, "120 Enter tap\n");
    EXPECT_TRUE(game.flag({"game_running"})) << game.text;
    EXPECT_EQ(game.str({"map", "folder"}), "maps/");
    EXPECT_EQ(game.str({"map", "file"}), "start.map");
    EXPECT_EQ(game.num({"hero_event"}), 0);
    EXPECT_EQ(game.num({"hero_number"}), 1);
    const JsonNode& events = game.doc.node(game.at({"events"}));
    ASSERT_GE(events.count, 1u);
    const JsonNode& hero = game.doc.node(events.first);
    auto field = [&](const JsonNode& obj, std::string_view k) {
        for (uint32_t c = obj.first; c != JsonNode::kNone; c = game.doc.node(c).next)
            if (game.doc.key(game.doc.node(c)) == k) return game.doc.node(c).integer;
        return int64_t(-999);
    };
    EXPECT_EQ(field(hero, "x"), 5);
    EXPECT_EQ(field(hero, "y"), 7);
    EXPECT_EQ(field(hero, "z"), 1);
    EXPECT_EQ(game.doc.node(game.at({"script_errors"})).count, 0u) << game.text;
}

TEST(NewProject, RefusesAFolderThatIsNotEmpty) {
    rwtest::TempDir tmp;
    std::ofstream(tmp / "notes.txt") << "mine";
    std::string error;
    EXPECT_FALSE(MakeNewProject(tmp.path(), error));
    EXPECT_NE(error.find("nem üres"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(tmp / "maps"));
    std::ifstream in(tmp / "notes.txt");
    std::string s;
    in >> s;
    EXPECT_EQ(s, "mine");
    // An empty folder is fine.
    fs::create_directory(tmp / "empty");
    EXPECT_TRUE(MakeNewProject(tmp / "empty", error)) << error;
}
