// The map tree and the map settings dialog as an author uses them: clicks,
// drops and the pop-up menu on the tree, the dialog's boxes, then the dump
// and the files on disk.
#include <filesystem>

#include "EditorFixture.h"

namespace {

namespace fs = std::filesystem;
using edtest::EditorProject;
using edtest::Lines;
using edtest::RunResult;

// The tree's lines as the dump shows them (two spaces a level).
std::vector<std::string> TreeLines(const RunResult& r) {
    std::vector<std::string> out;
    const int w = r.dump.window("TMapExpl");
    if (w < 0) return out;
    const std::string base = "editor.windows[" + std::to_string(w) + "].controls.TreeView1.lines";
    for (int i = 0; r.dump.at(base + "[" + std::to_string(i) + "]"); ++i)
        out.push_back(r.dump.str(base + "[" + std::to_string(i) + "]"));
    return out;
}

std::string Modals(const RunResult& r) {
    std::string all;
    for (int i = 0; r.dump.at("editor.modals[" + std::to_string(i) + "]"); ++i)
        all += r.dump.str("editor.modals[" + std::to_string(i) + "]") + "\n";
    return all;
}

// The project with a folder "town" holding "inn.map" and an empty "town/cellar".
struct TownProject : EditorProject {
    TownProject() {
        fs::create_directories(root() + "/maps/town/cellar");
        fs::copy_file(mapPath("wrap.map"), mapPath("town/inn.map"));
    }
    bool Has(const std::string& rel) const { return fs::exists(root() + "/maps/" + rel); }
};

TEST(MapTree, ShowsTheMapsFolderAtStart) {
    TownProject p;
    RunResult r = p.Run("", 3);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(TreeLines(r), (std::vector<std::string>{"maps", "  events.map", "  small.map", "  start.map",
                                                      "  titlescreen.map", "  town", "    cellar", "    inn.map",
                                                      "  wrap.map"}));
    const int w = r.dump.window("TMapExpl");
    ASSERT_GE(w, 0);
    EXPECT_EQ(r.dump.str("editor.windows[" + std::to_string(w) + "].caption"), "Térképfa");
    EXPECT_TRUE(r.dump.flag("editor.windows[" + std::to_string(w) + "].actions.Ujterkep1.enabled"));
}

TEST(MapTree, DropsMoveFilesAndRefuseWhatWouldHarmThem) {
    struct Case {
        std::string script;
        std::vector<std::string> there, gone;
        std::string modal;   // part of the messages; empty: none
    } cases[] = {
        // A map dropped on a map goes into that map's folder.
        {"5 drop TMapExpl.TreeView1 maps/wrap.map maps/town/inn.map\n", {"town/wrap.map"}, {"wrap.map"}, ""},
        // A folder onto its own parent is refused while dragging.
        {"5 drop TMapExpl.TreeView1 maps/town/cellar maps/town\n", {"town/cellar"}, {}, ""},
        // A folder into its own folder would take itself away.
        {"5 drop TMapExpl.TreeView1 maps/town maps/town/cellar\n", {"town/cellar", "town/inn.map"}, {"town/cellar/town"},
         "Mappa nem mozgatható önmagába vagy a saját almappájába: town (maps/town/cellar/town). Az átmozgatás nem sikerült"},
        // Several siblings selected with Ctrl move together.
        {"3 select TMapExpl.TreeView1 maps/wrap.map\n4 addselect TMapExpl.TreeView1 maps/events.map\n"
         "5 drop TMapExpl.TreeView1 maps/wrap.map maps/town/cellar\n",
         {"town/cellar/wrap.map", "town/cellar/events.map"}, {"wrap.map", "events.map"}, ""},
    };
    for (const Case& c : cases) {
        TownProject p;
        RunResult r = p.Run(c.script, 8);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        for (const auto& f : c.there) EXPECT_TRUE(p.Has(f)) << c.script << f;
        for (const auto& f : c.gone) EXPECT_FALSE(p.Has(f)) << c.script << f;
        if (!c.modal.empty()) EXPECT_NE(Modals(r).find(c.modal), std::string::npos) << Modals(r);
    }
    // The folder already holding a map of that name: the spec'd message.
    TownProject p;
    fs::copy_file(p.mapPath("small.map"), p.mapPath("town/small.map"));
    RunResult r = p.Run("5 drop TMapExpl.TreeView1 maps/small.map maps/town\n", 8, "maps/events.map");
    EXPECT_NE(Modals(r).find("Már van ilyen file nevü file: small.map (maps/town/small.map). Az átmozgatás nem sikerült"),
              std::string::npos)
        << Modals(r);
    EXPECT_TRUE(p.Has("small.map"));
}

TEST(MapTree, TheMovedOpenMapStaysOpenWithItsChanges) {
    TownProject p;
    const auto original = p.mapBytes("small.map");
    RunResult r = p.Run(edtest::kStroke + "70 drop TMapExpl.TreeView1 maps/small.map maps/town\n", 72);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.str("editor.open_map"), "maps/town/small.map");
    EXPECT_EQ(r.dump.str("map.folder"), "maps/town/");
    EXPECT_FALSE(r.dump.flag("editor.undo.clean"));
    EXPECT_EQ(r.dump.integer("editor.undo.steps"), 1);
    EXPECT_FALSE(p.Has("small.map"));
    // Saving writes the map in its new place.
    RunResult s = p.Run(edtest::kStroke + "70 drop TMapExpl.TreeView1 maps/town/small.map maps/\n71 save\n", 73,
                        "maps/town/small.map");
    ASSERT_EQ(s.status, 0) << s.stderrText;
    EXPECT_EQ(s.dump.str("editor.open_map"), "maps/small.map");
    EXPECT_TRUE(s.dump.flag("editor.undo.clean"));
    EXPECT_FALSE(p.Has("town/small.map"));
    EXPECT_NE(p.mapBytes("small.map"), original);
}

TEST(MapTree, DoubleClickSavesTheOpenMapAndOpensTheChosenOne) {
    TownProject p;
    const auto before = p.mapBytes("small.map");
    RunResult r = p.Run(edtest::kStroke + "70 dblclick TMapExpl.TreeView1 maps/town/inn.map\n"
                                          "71 dblclick TMapExpl.TreeView1 maps/town\n", 73);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.str("editor.open_map"), "maps/town/inn.map");
    EXPECT_NE(p.mapBytes("small.map"), before);
    EXPECT_EQ(r.dump.ints("map.size"), (std::vector<int>{2, 4, 4}));
}

TEST(MapTree, DeleteAsksFirstAndNewFolderMakesOne) {
    struct Case {
        std::string answer;
        bool kept;
    } cases[] = {{"Cancel", true}, {"OK", false}};
    for (const Case& c : cases) {
        TownProject p;
        RunResult r = p.Run("3 select TMapExpl.TreeView1 maps/town/inn.map\n4 answer " + c.answer +
                                "\n5 menu TMapExpl.TreeView1 Kijelölt törlése\n",
                            7);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(p.Has("town/inn.map"), c.kept) << c.answer;
        EXPECT_EQ(Modals(r), "Térképfa: Biztosan törlöd? (maps/town/inn.map) -> " + c.answer + "\n");
        const auto lines = TreeLines(r);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "    inn.map"), c.kept ? 1 : 0) << c.answer;
    }
    // A selected folder goes with everything in it; the root is never deleted.
    TownProject p;
    RunResult r = p.Run(Lines({"3 select TMapExpl.TreeView1 maps/town", "4 answer OK",
                               "5 menu TMapExpl.TreeView1 Kijelölt törlése", "6 select TMapExpl.TreeView1 maps",
                               "7 answer OK", "8 menu TMapExpl.TreeView1 Kijelölt törlése"}),
                        10);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_FALSE(p.Has("town"));
    EXPECT_TRUE(p.Has("small.map"));
    // A new folder in the selected one; a name leaving the folder is refused.
    RunResult f = p.Run(Lines({"3 select TMapExpl.TreeView1 maps/small.map", "4 answer falu",
                               "5 menu TMapExpl.TreeView1 Új mappa", "6 answer ../kint",
                               "7 menu TMapExpl.TreeView1 Új mappa"}),
                        10);
    ASSERT_EQ(f.status, 0) << f.stderrText;
    EXPECT_TRUE(fs::is_directory(p.root() + "/maps/falu"));
    EXPECT_FALSE(fs::exists(p.root() + "/kint"));
    EXPECT_NE(Modals(f).find("Új mappa létrehozása: maps/ -> falu"), std::string::npos) << Modals(f);
    EXPECT_NE(Modals(f).find("Érvénytelen mappanév: ../kint"), std::string::npos) << Modals(f);
}

TEST(MapSettings, NewMapBesideTheSelectedMap) {
    TownProject p;
    RunResult r = p.Run(Lines({"3 select TMapExpl.TreeView1 maps/town/inn.map", "4 menu TMapExpl.TreeView1 Új térkép",
                               "5 type Tmapeditor.mapname piac", "6 click Tmapeditor.BitBtn1"}),
                        8);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_TRUE(p.Has("town/piac.map"));
    const rw::MapData m = p.readMap("town/piac.map");
    EXPECT_EQ(m.grid.zCount(), 7);
    EXPECT_EQ(m.grid.xCount(), 30);
    EXPECT_EQ(m.grid.yCount(), 30);
    EXPECT_TRUE(m.events.empty());
    EXPECT_EQ(r.dump.str("editor.open_map"), "maps/town/piac.map");
    EXPECT_EQ(r.dump.window("Tmapeditor"), -1);
    const auto lines = TreeLines(r);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "    piac.map"), lines.end());
    // A name already taken is refused; the new map's sizes keep their limits.
    RunResult s = p.Run(Lines({"3 select TMapExpl.TreeView1 maps/town", "4 menu TMapExpl.TreeView1 Új térkép",
                               "5 type Tmapeditor.mapname piac", "6 click Tmapeditor.BitBtn1",
                               "7 type Tmapeditor.mapname vasar", "8 type Tmapeditor.xmax 900",
                               "9 check Tmapeditor.repeatmap on", "10 type Tmapeditor.ymax 5",
                               "11 click Tmapeditor.BitBtn1"}),
                        13);
    ASSERT_EQ(s.status, 0) << s.stderrText;
    EXPECT_EQ(s.dump.str("editor.open_map"), "maps/town/vasar.map");
    EXPECT_EQ(s.dump.ints("map.size"), (std::vector<int>{7, 500, 32}));
    EXPECT_TRUE(s.dump.flag("map.repeat"));
    EXPECT_NE(Modals(s).find("már van ilyen nevű fájl: maps/town/piac.map"), std::string::npos) << Modals(s);
}

TEST(MapSettings, SizeLimitsApplyWhenABoxIsLeft) {
    // A modal dialog still showing is closed when the run ends, so each case
    // leaves the box and takes the size with OK.
    struct Case {
        std::string lines;
        std::vector<int> size;   // z, x, y of the open map afterwards
    } cases[] = {
        {"5 type Tmapeditor.xmax 5\n6 focus Tmapeditor.ymax\n", {3, 20, 15}},
        {"5 type Tmapeditor.xmax 900\n6 focus Tmapeditor.ymax\n", {3, 500, 15}},
        {"5 type Tmapeditor.zmax 45\n6 focus Tmapeditor.ymax\n", {30, 8, 15}},
        // The repeat box applies the larger least size to x and y.
        {"5 type Tmapeditor.xmax 5\n6 focus Tmapeditor.ymax\n7 check Tmapeditor.repeatmap on\n", {3, 32, 32}},
        {"5 type Tmapeditor.xmax abc\n6 focus Tmapeditor.ymax\n", {3, 20, 15}},
        // A box not touched keeps the map's size, even below the least.
        {"5 type Tmapeditor.zmax 0\n", {1, 8, 8}},
    };
    for (const Case& c : cases) {
        EditorProject p;
        RunResult r = p.Run("3 click TForm1.Image4\n" + c.lines + "8 click Tmapeditor.BitBtn1\n", 10);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.ints("map.size"), c.size) << c.lines;
    }
}

TEST(MapSettings, ResizeKeepsWhatFitsAndIsOneUndoStep) {
    EditorProject p;
    RunResult r = p.Run(Lines({"3 click TForm1.Image4", "4 type Tmapeditor.zmax 2", "5 type Tmapeditor.xmax 25",
                               "6 type Tmapeditor.ymax 4", "7 click Tmapeditor.BitBtn1", "8 save"}),
                        10);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.str("editor.undo.undo_text"), "Térkép átméretezése");
    const rw::MapData m = p.readMap("small.map");
    ASSERT_EQ(m.grid.zCount(), 2);
    ASSERT_EQ(m.grid.xCount(), 25);
    ASSERT_EQ(m.grid.yCount(), 15);   // 4 is below the least, 15
    EXPECT_EQ(m.grid.at(0, 7, 7).ap.shape, rw::ShapeCube);
    EXPECT_EQ(m.grid.at(0, 8, 7).ap.shape, 0);
    EXPECT_EQ(m.grid.at(0, 7, 8).ap.shape, 0);
    // Undo gives the size back; the open dialog shows it and OK keeps it.
    RunResult u = p.Run(Lines({"3 click TForm1.Image4", "4 type Tmapeditor.zmax 1", "5 click Tmapeditor.BitBtn1",
                               "6 click TForm1.Image4", "7 undo", "8 click Tmapeditor.BitBtn1"}),
                        10);
    ASSERT_EQ(u.status, 0) << u.stderrText;
    EXPECT_EQ(u.dump.ints("map.size")[0], 2);
    EXPECT_EQ(u.dump.integer("editor.undo.index"), 0);
    // Cancel changes nothing.
    RunResult c = p.Run(Lines({"3 click TForm1.Image4", "4 type Tmapeditor.zmax 1", "5 click Tmapeditor.BitBtn2"}), 7);
    EXPECT_EQ(c.dump.ints("map.size")[0], 2);
    EXPECT_EQ(c.dump.integer("editor.undo.steps"), 0);
}

TEST(MapSettings, ANewNameMovesTheFileAndSaysItCannotBeUndone) {
    EditorProject p;
    const auto bytes = p.mapBytes("small.map");
    RunResult r = p.Run(Lines({"3 click TForm1.Image4", "4 type Tmapeditor.mapname falu", "5 click Tmapeditor.BitBtn1"}), 7);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.str("editor.open_map"), "maps/falu.map");
    EXPECT_EQ(r.dump.str("map.file"), "falu.map");
    EXPECT_FALSE(fs::exists(p.mapPath("small.map")));
    EXPECT_EQ(p.mapBytes("falu.map"), bytes);
    EXPECT_EQ(r.dump.integer("editor.undo.steps"), 0);
    // With a new size too, the step's name says the name stays.
    RunResult s = p.Run(Lines({"3 click TForm1.Image4", "4 type Tmapeditor.mapname kis", "5 type Tmapeditor.zmax 1",
                               "6 click Tmapeditor.BitBtn1", "7 undo"}),
                        9, "maps/falu.map");
    ASSERT_EQ(s.status, 0) << s.stderrText;
    EXPECT_EQ(s.dump.str("editor.undo.redo_text"), "Térkép átméretezése (az átnevezés nem vonható vissza)");
    EXPECT_EQ(s.dump.str("editor.open_map"), "maps/kis.map");
    EXPECT_TRUE(fs::exists(p.mapPath("kis.map")));
    // A name of another map is refused and the dialog stays.
    RunResult t = p.Run(Lines({"3 click TForm1.Image4", "4 type Tmapeditor.mapname wrap", "5 click Tmapeditor.BitBtn1"}),
                        7, "maps/kis.map");
    EXPECT_EQ(t.dump.str("editor.open_map"), "maps/kis.map");
    EXPECT_TRUE(fs::exists(p.mapPath("wrap.map")));
    EXPECT_NE(Modals(t).find("A térkép átnevezése nem sikerült"), std::string::npos) << Modals(t);
}

}  // namespace
