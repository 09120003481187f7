// "w3dtool new": a project that plays at once. Its title map opens the title
// screen, a new game puts the hero on the start map, and no script fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/Bytes.h"
#include "common/JsonRead.h"
#include "root/HeadlessGame.h"
#include "runtime/JsonFiles.h"
#include "runtime/NewProject.h"
#include "support/TestSupport.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

// Runs the project headlessly and reads the state dump.
struct Dump {
    // The parsed dump; `text` keeps the raw JSON so that failing checks can print the whole dump.
    JsonDocument doc;
    std::string text;
    // Walks `path` from the root: for each key it scans the children of the current node through
    // their first/next links until one has that key. It returns JsonNode::kNone as soon as a key
    // is missing, otherwise the node of the last key. An empty path gives the root.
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
    // -999 marks a missing path, so a check for a real number fails.
    int64_t num(std::initializer_list<std::string_view> path) const {
        uint32_t n = at(path);
        return n == JsonNode::kNone ? -999 : doc.node(n).integer;
    }
    // A missing path reads as false.
    bool flag(std::initializer_list<std::string_view> path) const {
        uint32_t n = at(path);
        return n != JsonNode::kNone && doc.node(n).boolean;
    }
};

// Plays `project` headlessly for `frames` frames and parses the dump. It uses EXPECT rather than
// ASSERT because the function returns a value, so a failure is reported and the test goes on with
// whatever was parsed.
Dump Play(const std::string& project, long frames, const std::string& input) {
    HeadlessOptions o;
    o.project = project;
    o.frames = frames;
    // A fixed seed of 1 makes every run of the same project and input play out the same way.
    o.seedSet = true;
    o.seed = 1;
    o.skipIntro = true;
    // project + "/../" puts the input and dump files in the project's parent folder, beside the
    // project rather than inside it.
    o.inputFile = project + "/../input.txt";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before RunHeadless reads it.
    std::ofstream(o.inputFile) << input;
    o.dumpFile = project + "/../state.json";
    EXPECT_EQ(RunHeadless(o, nullptr), 0);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadFileBytes(o.dumpFile, bytes));
    Dump d;
    d.text.assign(bytes.begin(), bytes.end());
    std::string error;
    // A parse failure prints the parser's error message.
    EXPECT_TRUE(d.doc.parse(d.text, error)) << error;
    return d;
}

}  // namespace

TEST(NewProject, TitleScreenThenNewGamePutsTheHeroOnTheStartMap) {
    rwtest::TempDir tmp;
    const std::string dir = tmp / "game";
    std::string error;
    // The "game" folder does not exist yet; MakeNewProject creates it.
    ASSERT_TRUE(MakeNewProject(dir, error)) << error;
    // Every file of the new skeleton must exist as a regular file; streaming the name shows which
    // one is missing.
    for (const char* f : {"gamedata.vx3", "gameicon.ico", "maps/titlescreen.map", "maps/start.map", "chipset/chipset.bmp",
                          "charset/charset.bmp", "animation/animation.bmp", "title/titlescreen.bmp", "panorama/sky_top.bmp"})
        EXPECT_TRUE(fs::is_regular_file(dir + "/" + f)) << f;
    // These folders only need to exist; they may be empty.
    for (const char* d : {"music", "sound", "items", "faceset", "picture", "menu", "save"})
        EXPECT_TRUE(fs::is_directory(dir + "/" + d)) << d;

    // With no input for 120 frames, play stays on the title map and no game starts.
    const Dump title = Play(dir, 120, "");
    EXPECT_EQ(title.str({"map", "file"}), "titlescreen.map");
    EXPECT_FALSE(title.flag({"game_running"}));
    EXPECT_EQ(title.num({"menu", "state"}), 666);   // the title screen
    // If "script_errors" is missing, 99 makes the check fail; otherwise its element count must be
    // 0.
    EXPECT_EQ(title.at({"script_errors"}) != JsonNode::kNone ? title.doc.node(title.at({"script_errors"})).count : 99u, 0u);

    // An input line reads "frame key action": Enter is tapped at frame 120, which starts a new
    // game. The run then has 180 more frames to load the start map.
    const Dump game = Play(dir, 300, "120 Enter tap\n");
    EXPECT_TRUE(game.flag({"game_running"})) << game.text;
    EXPECT_EQ(game.str({"map", "folder"}), "maps/");
    EXPECT_EQ(game.str({"map", "file"}), "start.map");
    // The hero is event 0 of the start map and hero number 1, so the first element of "events"
    // below is the hero.
    EXPECT_EQ(game.num({"hero_event"}), 0);
    EXPECT_EQ(game.num({"hero_number"}), 1);
    const JsonNode& events = game.doc.node(game.at({"events"}));
    ASSERT_GE(events.count, 1u);
    const JsonNode& hero = game.doc.node(events.first);
    // Looks up key `k` among the children of one object, in the same way Dump::at does; -999 means
    // the key is absent.
    auto field = [&](const JsonNode& obj, std::string_view k) {
        for (uint32_t c = obj.first; c != JsonNode::kNone; c = game.doc.node(c).next)
            if (game.doc.key(game.doc.node(c)) == k) return game.doc.node(c).integer;
        return int64_t(-999);
    };
    // The hero's start cell on the new project's start map is (5, 7) on level 1.
    EXPECT_EQ(field(hero, "x"), 5);
    EXPECT_EQ(field(hero, "y"), 7);
    EXPECT_EQ(field(hero, "z"), 1);
    EXPECT_EQ(game.doc.node(game.at({"script_errors"})).count, 0u) << game.text;
}

// The folder already holds notes.txt, so MakeNewProject must refuse it.
TEST(NewProject, RefusesAFolderThatIsNotEmpty) {
    rwtest::TempDir tmp;
    std::ofstream(tmp / "notes.txt") << "mine";
    std::string error;
    EXPECT_FALSE(MakeNewProject(tmp.path(), error));
    // The refusal message must contain this phrase; streaming `error` shows the actual text when
    // it does not.
    EXPECT_NE(error.find("nem üres"), std::string::npos) << error;
    // No "maps" folder was made, so the refusal came before anything was written.
    EXPECT_FALSE(fs::exists(tmp / "maps"));
    // The user's own file is left with its content intact.
    std::ifstream in(tmp / "notes.txt");
    std::string s;
    in >> s;
    EXPECT_EQ(s, "mine");
    // An empty folder is fine.
    fs::create_directory(tmp / "empty");
    // `error` still holds the earlier refusal text; on success it is only printed if the call
    // fails.
    EXPECT_TRUE(MakeNewProject(tmp / "empty", error)) << error;
}

// The JSON examples of the authoring guide: the town map and the database
// import into a new project, and the town plays: the sign talks and the gate
// takes the hero back to the corner.
TEST(NewProject, TheGuidesJsonExamplesImportAndPlay) {
    // RW3D_SOURCE_DIR locates the source tree, so the test always reads the guide as checked in.
    std::vector<uint8_t> guide;
    ASSERT_TRUE(ReadFileBytes(std::string(RW3D_SOURCE_DIR) + "/docs/authoring.md", guide));
    std::string text(guide.begin(), guide.end());
    // The search starts at the section heading, so JSON blocks earlier in the guide are skipped.
    size_t at = text.find("## 7. Maps and the database as JSON");
    ASSERT_NE(at, std::string::npos);
    std::vector<std::string> blocks;
    // 8 is the length of "```json\n". A fence found at 100 gives a body from 108 up to the next
    // "```", and the search goes on 3 characters past that closing fence.
    while ((at = text.find("```json\n", at)) != std::string::npos) {
        const size_t end = text.find("```", at + 8);
        blocks.push_back(text.substr(at + 8, end - at - 8));
        at = end + 3;
    }
    // Exactly two JSON blocks follow the heading: the town map first, then the database.
    ASSERT_EQ(blocks.size(), 2u);

    rwtest::TempDir tmp;
    const std::string dir = tmp / "game";
    std::string error;
    ASSERT_TRUE(MakeNewProject(dir, error)) << error;
    std::ofstream(tmp / "town.json") << blocks[0];
    std::ofstream(tmp / "db.json") << blocks[1];
    // Each import overwrites the file the new project made, so the game starts on the imported
    // town with the imported database.
    ASSERT_TRUE(ImportJson(tmp / "town.json", dir + "/maps/start.map", error)) << error;
    ASSERT_TRUE(ImportJson(tmp / "db.json", dir + "/gamedata.vx3", error)) << error;

    // New game; two steps north, turn east to the sign and talk; then three
    // steps south and two east onto the gate.
    const Dump d = Play(dir, 700,
                        "120 Enter tap\n200 Up tap\n220 Up tap\n240 Right tap\n280 Enter tap\n320 Enter tap\n"
                        "360 Enter tap\n400 Down tap\n420 Down tap\n440 Down tap\n460 Right tap\n480 Right tap\n");
    // The gate keeps the hero on the same map.
    EXPECT_EQ(d.str({"map", "file"}), "start.map");
    const JsonNode& shown = d.doc.node(d.at({"messages_shown"}));
    // Two messages were shown, and the first is the sign's greeting.
    ASSERT_EQ(shown.count, 2u) << d.text;
    EXPECT_EQ(d.doc.str(d.doc.node(shown.first)), "Üdv a városban!");
    EXPECT_EQ(d.doc.node(d.at({"script_errors"})).count, 0u) << d.text;
    const JsonNode& hero = d.doc.node(d.doc.node(d.at({"events"})).first);
    std::string cell;
    // Appends x, y and z in the order they appear in the hero object, each followed by a space.
    for (uint32_t c = hero.first; c != JsonNode::kNone; c = d.doc.node(c).next) {
        std::string_view k = d.doc.key(d.doc.node(c));
        if (k == "x" || k == "y" || k == "z") cell += std::to_string(d.doc.node(c).integer) + " ";
    }
    // The trailing space comes from the loop above; (1, 1, 1) is the corner the gate leads to.
    EXPECT_EQ(cell, "1 1 1 ");
}
