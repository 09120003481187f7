// The demo game "Zirmaland" as the demo maker writes it: its scripts use
// only statements the engine knows, every file it names exists, and two
// recorded walk-throughs play it headlessly from the title screen: to a saved
// game, back to the title and the save loaded; and the whole quest down to
// the sea and home.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>

#include "common/Bytes.h"
#include "common/Text.h"
#include "demomaker/DemoProject.h"
#include "root/HeadlessGame.h"
#include "world/GameData.h"
#include "script/Prepare.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

struct Demo {
    rwtest::TempDir dir;
    std::unique_ptr<GameDatabase> dbHolder = std::make_unique<GameDatabase>();
    GameDatabase& db = *dbHolder;
    std::vector<std::pair<std::string, MapData>> maps;  // path under maps/, contents

    Demo() {
        std::string error;
        EXPECT_TRUE(MakeDemoProject(dir.path(), error)) << error;
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ReadFileBytes(dir / "gamedata.vx3", bytes));
        EXPECT_EQ(ParseGameData(bytes, db).status, GameDataParse::Ok);
        for (auto& f : fs::recursive_directory_iterator(dir / "maps")) {
            if (f.path().extension() != ".map") continue;
            MapData m;
            EXPECT_TRUE(ReadFileBytes(f.path().string(), bytes));
            MapParseResult r = ParseMap(bytes, m);
            EXPECT_TRUE(r.ok) << f.path() << ": " << r.error;
            maps.emplace_back(fs::relative(f.path(), dir / "maps").string(), std::move(m));
        }
    }
    bool Exists(const std::string& rel) const { return fs::is_regular_file(dir / rel); }

    // Every script of the game with where it lives: event setup scripts and
    // pages, item use scripts. Texts are UTF-8.
    std::vector<std::pair<std::string, std::string>> Scripts() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& [path, m] : maps)
            for (auto& e : m.events)
                for (int i = 0; i <= 20; ++i)
                    if (!e.scriptText(i).empty())
                        out.emplace_back(path + " " + Cp1250ToUtf8(e.name) + (i ? " page " + std::to_string(i) : " setup"),
                                         Cp1250ToUtf8(e.scriptText(i)));
        for (int n = 1; n <= kItemCount; ++n)
            if (!db.items[size_t(n)].useScript.str().empty())
                out.emplace_back("item " + std::to_string(n), Cp1250ToUtf8(db.items[size_t(n)].useScript.str()));
        return out;
    }
};

// Every match of `pattern`'s first group in `text`.
std::vector<std::string> Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> out;
    std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str());
    return out;
}

std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    return s;
}

TEST(DemoProject, ScriptsUseOnlyKnownStatementsAndCloseEveryIf) {
    Demo demo;
    auto scripts = demo.Scripts();
    ASSERT_GT(scripts.size(), 30u);
    for (auto& [where, text] : scripts) {
        StatementList list = BuildStatementList(Hu(text));
        int depth = 0;
        for (size_t i = 0; i < list.prepared.size(); ++i) {
            const uint32_t code = list.prepared[i].code;
            EXPECT_NE(code, uint32_t(CodeUnrecognised)) << where << " statement " << i + 1 << ": "
                                                         << Cp1250ToUtf8(list.remainders[i]);
            if (code >= CodeIfSwitchOn && code <= CodeIfEqual) ++depth;
            if (Trim(list.remainders[i]) == "endif") --depth;
            EXPECT_GE(depth, 0) << where;
        }
        EXPECT_EQ(depth, 0) << where << ": every «if» needs its «endif»";
        // "/" never survives preparation and ";" ends a statement: a message
        // must not contain them.
        for (auto& m : Matches(text, "msg ([^;]*);")) EXPECT_EQ(m.find('/'), std::string::npos) << where;
    }
}

TEST(DemoProject, EveryFileTheGameNamesExists) {
    Demo demo;
    for (auto& [path, m] : demo.maps) {
        EXPECT_TRUE(demo.Exists("chipset/" + m.settings.chipset.str())) << path;
        EXPECT_TRUE(demo.Exists("charset/" + m.settings.charset.str())) << path;
        EXPECT_TRUE(demo.Exists("animation/" + m.settings.animation.str())) << path;
        for (auto& p : m.settings.panorama) EXPECT_TRUE(demo.Exists("panorama/" + p.str())) << path;
    }
    for (int h = 1; h <= 2; ++h) EXPECT_TRUE(demo.Exists("faceset/" + demo.db.heroes[size_t(h)].face.str()));
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(demo.Exists("items/" + demo.db.items[size_t(n)].picture.str()));
    for (const char* f : {"gameicon.ico", "maps/titlescreen.map", "maps/start.map", "title/titlescreen.bmp",
                          "menu/menu_bg.bmp", "menu/cursor.bmp", "menu/border_ul.bmp", "menu/arrow_down.bmp"})
        EXPECT_TRUE(demo.Exists(f)) << f;
    for (auto& [where, text] : demo.Scripts()) {
        for (auto& f : Matches(text, R"(setface\(([^,)]*),)")) EXPECT_TRUE(demo.Exists("faceset/" + Trim(f))) << where;
        for (auto& f : Matches(text, R"(show_picture\[\d+\]([^,]*),)")) EXPECT_TRUE(demo.Exists("picture/" + Trim(f))) << where;
        for (auto& f : Matches(text, R"(teleport\[([^\]]*)\])")) {
            std::replace(f.begin(), f.end(), '\\', '/');
            EXPECT_TRUE(demo.Exists("maps/" + f)) << where;
        }
    }
}

TEST(DemoProject, MusicAndSoundsTheScriptsPlayAreMade) {
    Demo demo;
    // The music is encoded separately (MakeDemoMusic, with lame); the
    // pieces it makes are listed.
    auto isPiece = [](const std::string& f) { return f == kDemoMusic[0] || f == kDemoMusic[1]; };
    int music = 0, sounds = 0;
    for (auto& [where, text] : demo.Scripts()) {
        for (auto& f : Matches(text, R"(play_music\[([^,\]]*),)")) {
            EXPECT_TRUE(isPiece(Trim(f))) << where << ": " << f;
            ++music;
        }
        for (auto& f : Matches(text, R"(play_sound\[([^,\]]*),)")) {
            EXPECT_TRUE(demo.Exists("sound/" + Trim(f))) << where << ": " << f;
            ++sounds;
        }
    }
    EXPECT_GE(music, 3);
    EXPECT_GE(sounds, 8);
}

// ---- the walk-through -------------------------------------------------------

// The raw text of `key` in a JSON object (the first occurrence at any depth
// outside strings), up to the end of its value.
std::string JsonValue(const std::string& json, const std::string& key) {
    const std::string k = "\"" + key + "\":";
    size_t at = json.find(k);
    if (at == std::string::npos) return "";
    at += k.size();
    size_t i = at;
    int depth = 0;
    bool str = false;
    for (; i < json.size(); ++i) {
        const char c = json[i];
        if (str) {
            if (c == '\\') ++i;
            else if (c == '"') str = false;
            continue;
        }
        if (c == '"') str = true;
        else if (c == '{' || c == '[') ++depth;
        else if (c == '}' || c == ']') {
            if (depth == 0) break;
            --depth;
        } else if (c == ',' && depth == 0) break;
    }
    return json.substr(at, i - at);
}

// The cell of the hero's event as "x,y,z".
std::string HeroCell(const std::string& json) {
    const std::string id = JsonValue(json, "hero_event");
    const size_t at = json.find("{\"id\":" + id + ",");
    if (at == std::string::npos) return "none";
    const std::string ev = json.substr(at, json.find('}', at) - at + 1);
    return JsonValue(ev, "x") + "," + JsonValue(ev, "y") + "," + JsonValue(ev, "z");
}

std::string RunWalk(const std::string& project, long frames, const char* walk = "walk.txt") {
    HeadlessOptions o;
    o.project = project;
    o.frames = frames;
    o.seedSet = true;
    o.seed = 8;
    o.inputFile = std::string(RW3D_SOURCE_DIR) + "/tests/demo/" + walk;
    o.dumpFile = project + "/state-" + std::to_string(frames) + ".json";
    EXPECT_EQ(RunHeadless(o, nullptr), 0);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadFileBytes(o.dumpFile, bytes));
    return std::string(bytes.begin(), bytes.end());
}

TEST(DemoWalkThrough, NewGameTalksChestItemHouseSaveTitleAndLoad) {
    rwtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(MakeDemoProject(dir.path(), error)) << error;

    // Up to the save in the house.
    const std::string saved = RunWalk(dir.path(), 1330);
    EXPECT_EQ(JsonValue(saved, "script_errors"), "[]");
    EXPECT_EQ(JsonValue(saved, "folder"), "\"maps/falu/\"");
    EXPECT_EQ(JsonValue(saved, "file"), "\"haz.map\"");
    EXPECT_EQ(HeroCell(saved), "5,5,1");
    // Gold from the chest, the quest taken; chest, Bence and the opening scene done.
    EXPECT_EQ(JsonValue(saved, "variables"), "{\"1\":30,\"3\":1}");
    EXPECT_EQ(JsonValue(saved, "switches"), "{\"1\":1,\"2\":1,\"5\":1}");
    // Two herbs from the chest, one eaten; the elder's map.
    EXPECT_EQ(JsonValue(saved, "items"), "{\"1\":1,\"3\":1}");
    const std::string shown = JsonValue(saved, "messages_shown");
    for (const char* text : {"Szervusz, Aliz!", "Bence csatlakozott a csapathoz.", "A ládában 30 arany",
                             "Megettem egy gyógyfüvet.", "** Játék elmentve! **"})
        EXPECT_NE(shown.find(text), std::string::npos) << text << " in " << shown;
    EXPECT_NE(JsonValue(saved, "heroes").find("\"name\":\"Bence\",\"in_party\":true"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(dir / "save/save_1.save"));

    // The whole walk again in a fresh project: back to the title, the save loaded.
    rwtest::TempDir dir2;
    ASSERT_TRUE(MakeDemoProject(dir2.path(), error)) << error;
    const std::string loaded = RunWalk(dir2.path(), 1620);
    EXPECT_EQ(JsonValue(loaded, "script_errors"), "[]");
    EXPECT_EQ(JsonValue(loaded, "game_running"), "true");
    EXPECT_EQ(JsonValue(loaded, "folder"), "\"maps/falu/\"");
    EXPECT_EQ(JsonValue(loaded, "file"), "\"haz.map\"");
    EXPECT_EQ(HeroCell(loaded), "5,5,1");
    EXPECT_EQ(JsonValue(loaded, "items"), "{\"1\":1,\"3\":1}");
    EXPECT_NE(JsonValue(loaded, "heroes").find("\"name\":\"Bence\",\"in_party\":true"), std::string::npos);
    // A saved game keeps no switches and variables: the title screen read
    // them afresh from the database, and the load leaves them so.
    EXPECT_EQ(JsonValue(loaded, "variables"), "{}");
    // The crystal's script resumes after «save_game».
    EXPECT_NE(JsonValue(loaded, "messages").find("A kristály halkan zümmög."), std::string::npos) << loaded;
}

TEST(DemoWalkThrough, QuestShopTrapCaveTowerMapAndTheSea) {
    rwtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(MakeDemoProject(dir.path(), error)) << error;

    // Out on the sea: the raft, with Aliz on it, drifts east over the repeating map.
    const std::string sea = RunWalk(dir.path(), 2600, "explore.txt");
    EXPECT_EQ(JsonValue(sea, "file"), "\"tenger.map\"");
    EXPECT_EQ(JsonValue(sea, "repeat"), "true");
    const std::string atSea = HeroCell(sea);
    EXPECT_NE(atSea, "6,6,1") << "the raft carries the hero";
    EXPECT_EQ(atSea.substr(atSea.find(',')), ",6,1");

    // Home again on the landing.
    const std::string home = RunWalk(dir.path(), 2734, "explore.txt");
    EXPECT_EQ(JsonValue(home, "script_errors"), "[]");
    EXPECT_EQ(JsonValue(home, "file"), "\"start.map\"");
    EXPECT_EQ(HeroCell(home), "4,3,1");
    // 30 gold from the chest, 10 to the merchant, 50 from the elder; three
    // mushrooms found and given; the quest done.
    EXPECT_EQ(JsonValue(home, "variables"), "{\"1\":70,\"2\":3,\"3\":2}");
    EXPECT_EQ(JsonValue(home, "switches"),
              "{\"1\":1,\"2\":1,\"4\":1,\"5\":1,\"11\":1,\"12\":1,\"13\":1}");
    // Two herbs from the chest and one bought; the map given back by its own script.
    EXPECT_EQ(JsonValue(home, "items"), "{\"1\":3,\"3\":1}");
    const std::string shown = JsonValue(home, "messages_shown");
    for (const char* text : {"Jaj! Egy rejtett csapda!", "Maradt 20 aranyad.", "Már 3 van nálam.",
                             "Megvan mind a három gomba!", "Zirmaland: a falu, a barlang", "irány haza!"})
        EXPECT_NE(shown.find(text), std::string::npos) << text << " in " << shown;
}

}  // namespace
