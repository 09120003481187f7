// The script checker against the game itself: every broken script of the
// table gives the findings it lists, with their lines, and the same script
// run by the interpreter reports exactly those errors (or, for what the game
// passes over silently, none). A clean script gives nothing either way.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/Text.h"
#include "script/Checker.h"
#include "script/CheckerProject.h"
#include "script/ScriptFixture.h"
#include "support/Builders.h"
#include "support/TestSupport.h"
#include "world/GameData.h"

using namespace rw;

namespace {

// A project folder with a few files of each kind, two maps and a database.
class CheckerProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        const Image pic = rwtest::Solid(4, 4);
        for (const char* f : {"faceset/aliz.bmp", "picture/logo.bmp", "panorama/sky.bmp", "chipset/chipset.bmp"})
            ASSERT_TRUE(rwtest::WriteBmp(dir / f, pic));
        ASSERT_TRUE(rwtest::WriteText(dir / "music/tema.mp3", "ID3"));
        ASSERT_TRUE(rwtest::WriteText(dir / "sound/chime.wav", "RIFF"));
        ASSERT_TRUE(rwtest::WriteMap(dir / "maps/titlescreen.map", rwtest::Grid(1, 4, 4), MapSettings{}, {}));
        ASSERT_TRUE(rwtest::WriteMap(dir / "maps/town/inn.map", rwtest::Grid(3, 10, 8), MapSettings{}, {}));
        db = std::make_unique<GameDatabase>();
        db->switchNames[1].set("ajto_nyitva");
        db->variableNames[1].set("arany");
        db->heroes[1].name.set("Aliz");
        db->heroes[2].name.set("Bence");
        db->heroes[3].name.set("Cili");
        db->heroes[4].name.set("Dani");
        db->items[1].name.set(Hu("Gyógyfű"));
        db->items[2].name.set("Pajzs");
        events = {rwtest::NewEvent("Kapu"), rwtest::NewEvent("Lada"), rwtest::NewEvent("Teszt")};
    }

    std::vector<ScriptFinding> Check(const std::string& utf8) {
        files = std::make_unique<ProjectFiles>(dir.path());
        return CheckScript(Hu(utf8), ScriptContext{db.get(), EventRecords(events), files.get()});
    }

    // Runs `utf8` as page 0 of event 2 ("Teszt") to its end and returns the
    // script errors the game reported (UTF-8).
    std::vector<std::string> Run(const std::string& utf8) {
        rwtest::ScriptWorld w(dir.path() + "/");
        *w.form->game.db = *db;
        w.form->game.world.events = events;
        w.form->game.world.events[2].pages[0] = Hu(utf8);
        w.Trigger(2);
        w.RunToEnd();
        EXPECT_EQ(w.LiveRuns(), 0) << "the script did not run to its end";
        levelsAfterRun = w.form->game.world.grid.zCount();
        return w.Errors();
    }

    rwtest::TempDir dir;
    std::unique_ptr<GameDatabase> db;
    std::vector<NPC> events;
    std::unique_ptr<ProjectFiles> files;
    int levelsAfterRun = 0;  // of the map the last run left loaded
};

struct Expected {
    int line, column, statement;
    std::string text;  // UTF-8
};

// What the game says when the script runs.
enum Says {
    Same,     // exactly the findings, as script errors with event, page and statement
    Nothing,  // nothing at all: only the checker tells
    Other,    // a message of its own (`says`), the script's position not named
};

struct Case {
    std::string script;           // UTF-8
    std::vector<Expected> found;
    Says game;
    std::string says = {};        // for Other: how the game's message begins
};

std::string Show(const std::vector<ScriptFinding>& v) {
    std::string s;
    for (const ScriptFinding& f : v)
        s += std::to_string(f.line) + ":" + std::to_string(f.column) + " #" + std::to_string(f.statement) + " " +
             Cp1250ToUtf8(f.text) + "\n";
    return s;
}

TEST_F(CheckerProjectTest, EveryBrokenScriptGivesItsFindingsAndTheGameAgrees) {
    const Case cases[] = {
        // Statements the game does not know, and where they stand.
        {"dance;\n", {{1, 1, 1, "Hibás kód: dance"}}, Same},
        {"msg A; dance;\nmsg B;\n", {{1, 8, 2, "Hibás kód: dance"}}, Same},
        {"msg A;\n\n  switch[5] toggle;\n", {{3, 3, 2, "Hibás kód: switch[5] toggle"}}, Same},
        // A comment without its own ";" swallows the next line: nothing to find.
        {"// megjegyzés\ndance;\n", {}, Same},
        // «if» without its closing, and an «else» that runs past the end.
        {"if 1 = 2;\nmsg A;\n", {{1, 1, 4, "Hiányzó elágazás lezárás!"}}, Same},
        {"if 1 = 1;\nmsg A;\nelse;\nmsg B;\n", {{3, 1, 6, "Hiányzó elágazás lezárás!"}}, Same},
        {"if 1 = 2;\nif 1 = 1;\nmsg A;\nendif;\n", {{1, 1, 6, "Hiányzó elágazás lezárás!"}}, Same},
        {"if var[1] > 5;\nendif;\n", {{1, 1, 1, "Hibás kód: if var[1] > 5"}}, Same},
        // Names the database or the map does not know.
        {"msg A;\n  switch[Csengo] on;\n", {{2, 10, 2, "Nincs ilyen kapcsoló: Csengo"}}, Same},
        {"switch[20000] off;\n", {{1, 8, 1, "Nincs ilyen kapcsoló: 20000"}}, Same},
        {"var[Penz] = 5;\n", {{1, 5, 1, "Nincs ilyen változó: Penz"}}, Same},
        {"var[arany] = 5 +;\nvar[arany] = 10 mod 0;\n",
         {{1, 1, 1, "Hibás kód: var[arany] = 5 +"}, {2, 1, 2, "Hibás kód: var[arany] = 10 mod 0"}}, Same},
        {"msg Van var(Penz) aranyad.;\n", {{1, 9, 1, "Nincs ilyen változó: Penz"}}, Same},
        {"msg hero.name(Zoli) items.num(Kard) event.x(Kut) picture.x(81);\n",
         {{1, 37, 1, "Nincs ilyen event: Kut"},
          {1, 50, 1, "Nincs ilyen kép: 81"},
          {1, 21, 1, "Nincs ilyen tárgy: Kard"},
          {1, 5, 1, "Nincs ilyen hős: Zoli"}},
         Same},
        {"msg var(3;\n", {{1, 5, 1, "Nincs ilyen változó: 3"}}, Same},
        {"hide[Kut];\nshow[3];\n", {{1, 6, 1, "Nincs ilyen event: Kut"}, {2, 6, 2, "Nincs ilyen event: 3"}}, Same},
        {"copy_eventprop[Kapu] = Kut;\n", {{1, 24, 1, "Nincs ilyen event: Kut"}}, Same},
        {"party_add[Zoli];\nset_hero[this] = Zoli;\n",
         {{1, 11, 1, "Hibás hős azonosító: Zoli"}, {2, 18, 2, "Hibás hős azonosító: Zoli"}}, Same},
        {"add_item[Kard] 1;\nadd_item[Pajzs] sok;\n",
         {{1, 10, 1, "Hibás tárgy azonosító: Kard"}, {2, 17, 2, "Hibás tárgy mennyiség: sok"}}, Same},
        {"show_picture[81] logo.bmp;\n", {{1, 14, 1, "Nincs ilyen kép azonosító: 81"}}, Same},
        // Malformed move routes.
        {"move_event[Kapu] up, jump, face event id: 9;\n",
         {{1, 22, 1, "Hibás move event parancs: jump"},
          {1, 28, 1, "Event mozgatás hiba: nem létezik ilyen event: #id 9"}},
         Same},
        {"move_event[Kapu] goto(4, x, 1);\n",
         {{1, 26, 1, "Hibás move event parancs: x"}, {1, 29, 1, "Hibás move event parancs: 1)"}}, Same},
        // What the game passes over without a word.
        {"move_event[Kapu] goto(4, 5;\n", {{1, 18, 1, "Befejezetlen goto: goto(4"}}, Nothing},
        {"play_music[nincs.mp3, 80];\n", {{1, 12, 1, "Nincs ilyen fájl: music/nincs.mp3"}}, Nothing},
        {"play_music[tema.mp3];\n", {{1, 1, 1, "Hiányzó vessző: play_music[tema.mp3]"}}, Nothing},
        {"play_sound[Chime.wav, 80];\n", {{1, 12, 1, "Nincs ilyen fájl: sound/Chime.wav"}}, Nothing},
        {"msg setface(nincs.bmp, 1)Szia!;\n", {{1, 13, 1, "Nincs ilyen fájl: faceset/nincs.bmp"}}, Nothing},
        {"show_picture[1] nincs.bmp, 1, 2;\n", {{1, 17, 1, "Nincs ilyen fájl: picture/nincs.bmp"}}, Nothing},
        // A sky box picture that is missing ends the game; a map that is missing
        // leaves the hero where it was.
        {"panorama[sky.bmp,nincs.bmp,,,,];\n", {{1, 18, 1, "Nincs ilyen fájl: panorama/nincs.bmp"}}, Other,
         "Panorama nincs.bmp nem található!"},
        {"teleport[nincs.map] 1, 1, 1, up;\n", {{1, 10, 1, "Nincs ilyen fájl: maps/nincs.map"}}, Other,
         "A térképfájl nem olvasható: "},
        {"teleport[town\\inn.map] 10, 1, 1, up;\n",
         {{1, 24, 1, "A teleport célja kívül esik a térképen: maps/town/inn.map 10, 1, 1, up"}}, Nothing},
        {"teleport[town\\inn.map] 5, 6, 1;\n", {{1, 24, 1, "Hibás teleport cél: 5, 6, 1"}}, Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::vector<ScriptFinding> found = Check(c.script);
        std::vector<ScriptFinding> want;
        for (const Expected& e : c.found) want.push_back({e.line, e.column, e.statement, Hu(e.text)});
        EXPECT_EQ(found, want) << "found:\n" << Show(found) << "expected:\n" << Show(want);

        const std::vector<std::string> reported = Run(c.script);
        if (c.game == Other) {
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(reported[0].rfind(c.says, 0), 0u) << reported[0];
            continue;
        }
        std::vector<std::string> reports;
        if (c.game == Same)
            for (const Expected& e : c.found)
                reports.push_back(e.text + " (EventID: 2, oldal: 1, sor: " + std::to_string(e.statement) + ")");
        EXPECT_EQ(reported, reports);
    }
}

TEST_F(CheckerProjectTest, ACleanScriptGivesNothingAndRunsWithoutAnError) {
    // Known names in every place, values only a run knows, files in other
    // letter case, comments, and a teleport that lands inside its map.
    const std::string script =
        "// az ajtó;\n"
        "switch[ajto_nyitva] on;\n"
        "if switch[ajto_nyitva] on;\n"
        "var[arany] = var(arany) + 5;\n"
        "var[var(1)] = this.x * 2;\n"
        "else;\n"
        "msg setface(ALIZ.BMP, 1)Van var(arany) aranyad és items.num(Gyógyfű) gyógyfüved.;\n"
        "endif;\n"
        "if items.num(Pajzs) >= 1;\n"
        "add_item[Pajzs] -1;\n"
        "endif;\n"
        "move_event[Kapu] up, N, fw, spin, wait50, face event id: 1, goto(event.x(Lada), 3, 1), goto(1,2,0);\n"
        "move_event[event.id(Lada)] random;\n"
        "hide[this];\nshow[Lada];\ncopy_eventlight[Kapu] = Lada;\n"
        "party_add[Bence];\nset_hero_id[this] = ;\n"
        "play_music[tema.mp3, 80];\nplay_music[, 0];\nplay_music[];\nplay_sound[chime.wav, 80];\n"
        "show_picture[1] logo.bmp, 10, 10, 4, 4, none, 255, 0;\nmove_picture[1] 20, 20, 100, 0;\n"
        "panorama[sky.bmp,,,,,];\n"
        "camera_mode[fix];\nwait x10;\n"
        "teleport[town\\inn.map] 9, 7, 2, up;\n";
    EXPECT_EQ(Show(Check(script)), "");
    EXPECT_EQ(Run(script), std::vector<std::string>{});
    EXPECT_EQ(levelsAfterRun, 3) << "the teleport at the end was not reached";
}

TEST_F(CheckerProjectTest, AnEventIsNamedAsTheMapFileKeepsItsName) {
    // The editor holds the whole name; the game reads the map file, which
    // keeps 15 characters of it, and so does the checker.
    const std::vector<NPC> onMap = {rwtest::NewEvent("a_long_event_name"),
                                    rwtest::NewEvent("Teszt").Setup("hide[a_long_event_name];\nhide[a_long_event_na];\n")};
    const ScriptContext ctx{db.get(), EventRecords(onMap), nullptr};
    EXPECT_EQ(Show(CheckScript(onMap[1].setupScript, ctx)), "1:6 #1 Nincs ilyen event: a_long_event_name\n");

    ASSERT_TRUE(rwtest::WriteMap(dir / "maps/titlescreen.map", rwtest::Grid(1, 4, 4), MapSettings{}, onMap));
    rwtest::Game g(dir.path() + "/");
    ASSERT_TRUE(g.Start());
    g.Frames(3);
    EXPECT_EQ(rwtest::ScriptWorld::Utf8(g.engine().errors),
              std::vector<std::string>{"Nincs ilyen event: a_long_event_name (EventID: 1, oldal: 0, sor: 1)"});
}

TEST_F(CheckerProjectTest, ItemScriptsLeaveEventNamesAloneAndTheMapsFilesAreChecked) {
    // An item script runs on whatever map is loaded: an event name there is
    // not a finding, a missing file is.
    ScriptContext item{db.get(), std::nullopt, nullptr};
    EXPECT_EQ(Show(CheckScript(Hu("hide[Valaki];\nmsg event.x(Valaki);\nadd_item[Kard] 1;\n"), item)),
              "3:10 #3 Hibás tárgy azonosító: Kard\n");

    MapSettings s = rwtest::Sheets("chipset.bmp", "nincs_charset.bmp", "");
    s.panorama[0].set("sky.bmp");
    s.panorama[2].set(" nincs.bmp");
    ASSERT_TRUE(rwtest::WriteMap(dir / "maps/start.map", rwtest::Grid(2, 6, 6), s,
                                 {rwtest::NewEvent("Kapu").Page("teleport[town\\inn.map] 3, 3, 3, up;\n")}));
    db->items[2].useScript.set("play_sound[nincs.wav, 80];\n");
    ASSERT_TRUE(rwtest::WriteDatabase(dir / "gamedata.vx3", *db));
    ASSERT_TRUE(rwtest::WriteText(dir / "maps/broken.map", "not a map"));

    const LintResult lint = LintProject(dir.path());
    ASSERT_TRUE(lint.ok) << lint.error;
    std::vector<std::string> lines;
    for (const LintFinding& f : lint.findings) lines.push_back(FormatLintFinding(f));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].rfind("maps/broken.map: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "maps/start.map: Nincs ilyen fájl: charset/nincs_charset.bmp");
    EXPECT_EQ(lines[2], "maps/start.map: Nincs ilyen fájl: panorama/nincs.bmp");
    EXPECT_EQ(lines[3],
              "maps/start.map: event 0 \"Kapu\": A teleport célja kívül esik a térképen: maps/town/inn.map 3, 3, 3, up "
              "(EventID: 0, oldal: 1, sor: 1) [line 1, column 24]");
    EXPECT_EQ(lines[4],
              "gamedata.vx3: item 2 \"Pajzs\": Nincs ilyen fájl: sound/nincs.wav (oldal: 0, sor: 1) [line 1, column 12]");

    EXPECT_FALSE(LintProject(dir / "nincs").ok);
}

}  // namespace
