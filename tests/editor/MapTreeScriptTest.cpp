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
    // window() gives a negative index when the dump has no map tree window, and the caller then
    // gets an empty list rather than a failed lookup.
    const int w = r.dump.window("TMapExpl");
    if (w < 0) return out;
    const std::string base = "editor.windows[" + std::to_string(w) + "].controls.TreeView1.lines";
    // Indices are read from 0 upward until at() finds no entry, so the first missing index ends
    // the list.
    for (int i = 0; r.dump.at(base + "[" + std::to_string(i) + "]"); ++i)
        out.push_back(r.dump.str(base + "[" + std::to_string(i) + "]"));
    return out;
}

// Each modal's text ends with a newline, so tests can compare the whole transcript at once; with
// no modal in the dump the result is the empty string.
std::string Modals(const RunResult& r) {
    std::string all;
    for (int i = 0; r.dump.at("editor.modals[" + std::to_string(i) + "]"); ++i)
        all += r.dump.str("editor.modals[" + std::to_string(i) + "]") + "\n";
    return all;
}

// The project with a folder "town" holding "inn.map" and an empty "town/cellar".
struct TownProject : EditorProject {
    // create_directories makes both "town" and "town/cellar" in one call; inn.map is a byte copy
    // of wrap.map, so it has wrap.map's size and contents.
    TownProject() {
        fs::create_directories(root() + "/maps/town/cellar");
        fs::copy_file(mapPath("wrap.map"), mapPath("town/inn.map"));
    }
    // Paths are relative to the project's maps folder, for example "town/inn.map".
    bool Has(const std::string& rel) const { return fs::exists(root() + "/maps/" + rel); }
};

TEST(MapTree, ShowsTheMapsFolderAtStart) {
    TownProject p;
    // An empty input script: only the state after start-up is checked.
    RunResult r = p.Run("", 3);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    // Folders and maps share one alphabetical order ("town" sits between titlescreen.map and
    // wrap.map), and children are indented two spaces per level under their parent.
    EXPECT_EQ(TreeLines(r), (std::vector<std::string>{"maps", "  events.map", "  small.map", "  start.map",
                                                      "  titlescreen.map", "  town", "    cellar", "    inn.map",
                                                      "  wrap.map"}));
    const int w = r.dump.window("TMapExpl");
    ASSERT_GE(w, 0);
    EXPECT_EQ(r.dump.str("editor.windows[" + std::to_string(w) + "].caption"), "Térképfa");
    EXPECT_TRUE(r.dump.flag("editor.windows[" + std::to_string(w) + "].actions.Ujterkep1.enabled"));
}

TEST(MapTree, DropsMoveFilesAndRefuseWhatWouldHarmThem) {
    TownProject p;
    // A second small.map inside town makes the drop at frame 6 collide with an existing name.
    fs::copy_file(p.mapPath("small.map"), p.mapPath("town/small.map"));
    RunResult r = p.Run(Lines({
                            // A map dropped on a map goes into that map's folder.
                            "3 drop TMapExpl.TreeView1 maps/wrap.map maps/town/inn.map",
                            // A folder onto its own parent is refused while dragging.
                            "4 drop TMapExpl.TreeView1 maps/town/cellar maps/town",
                            // A folder into its own folder would take itself away.
                            "5 drop TMapExpl.TreeView1 maps/town maps/town/cellar",
                            // A name already taken in the folder is never replaced.
                            "6 drop TMapExpl.TreeView1 maps/small.map maps/town",
                            // Several siblings selected with Ctrl move together.
                            "7 select TMapExpl.TreeView1 maps/start.map",
                            "8 addselect TMapExpl.TreeView1 maps/titlescreen.map",
                            "9 drop TMapExpl.TreeView1 maps/start.map maps/town/cellar",
                        }),
                        11, "maps/events.map");
    // The run starts on events.map, which none of the drops moves.
    ASSERT_EQ(r.status, 0) << r.stderrText;
    // cellar is still in town because the drops at frames 4 and 5 were refused. Both small.map
    // files exist because the collision kept each in place. The two Ctrl-selected maps moved
    // together into cellar.
    for (const char* f : {"town/wrap.map", "town/cellar", "town/inn.map", "small.map", "town/small.map",
                          "town/cellar/start.map", "town/cellar/titlescreen.map"})
        EXPECT_TRUE(p.Has(f)) << f;
    // No "town/cellar/town" shows that town was not moved into its own subfolder.
    for (const char* f : {"wrap.map", "town/cellar/town", "start.map", "titlescreen.map"}) EXPECT_FALSE(p.Has(f)) << f;
    // The refusal while dragging appears only on stderr. The two modals checked next come from
    // frames 5 and 6, not frame 4.
    EXPECT_NE(r.stderrText.find("the drop on 'maps/town' is refused"), std::string::npos) << r.stderrText;
    EXPECT_EQ(Modals(r),
              "Térképfa: Mappa nem mozgatható önmagába vagy a saját almappájába: town (maps/town/cellar/town). "
              "Az átmozgatás nem sikerült -> Cancel\n"
              "Térképfa: Már van ilyen file nevü file: small.map (maps/town/small.map). "
              "Az átmozgatás nem sikerült -> Cancel\n");
}

TEST(MapTree, TheMovedOpenMapStaysOpenWithItsChanges) {
    TownProject p;
    // The map's bytes before any edit, so the later save can be shown to have written the stroke.
    const auto original = p.mapBytes("small.map");
    RunResult r = p.Run(edtest::kStroke + "70 drop TMapExpl.TreeView1 maps/small.map maps/town\n", 72);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    // The open map's path and its folder both follow the file to town.
    EXPECT_EQ(r.dump.str("editor.open_map"), "maps/town/small.map");
    EXPECT_EQ(r.dump.str("map.folder"), "maps/town/");
    // The unsaved stroke survives the move: the undo history is not clean and still has one step.
    EXPECT_FALSE(r.dump.flag("editor.undo.clean"));
    EXPECT_EQ(r.dump.integer("editor.undo.steps"), 1);
    // The file moves on disk at once, although its edit is still unsaved.
    EXPECT_FALSE(p.Has("small.map"));
    // Saving writes the map in its new place.
    RunResult s = p.Run(edtest::kStroke + "70 drop TMapExpl.TreeView1 maps/town/small.map maps/\n71 save\n", 73,
                        "maps/town/small.map");
    ASSERT_EQ(s.status, 0) << s.stderrText;
    EXPECT_EQ(s.dump.str("editor.open_map"), "maps/small.map");
    EXPECT_TRUE(s.dump.flag("editor.undo.clean"));
    EXPECT_FALSE(p.Has("town/small.map"));
    // The saved file differs from the original because the stroke was written to it in its old
    // place.
    EXPECT_NE(p.mapBytes("small.map"), original);
}

TEST(MapTree, DoubleClickSavesTheOpenMapAndOpensTheChosenOne) {
    TownProject p;
    const auto before = p.mapBytes("small.map");
    RunResult r = p.Run(edtest::kStroke + "70 dblclick TMapExpl.TreeView1 maps/town/inn.map\n"
                                          "71 dblclick TMapExpl.TreeView1 maps/town\n", 73);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.str("editor.open_map"), "maps/town/inn.map");
    // The edited small.map was saved before inn.map opened.
    EXPECT_NE(p.mapBytes("small.map"), before);
    // Sizes are z, x, y: this is wrap.map's size, since inn.map is its copy.
    EXPECT_EQ(r.dump.ints("map.size"), (std::vector<int>{2, 4, 4}));
}

TEST(MapTree, DeleteAsksFirstAndNewFolderMakesOne) {
    TownProject p;
    // Each "answer" line comes before the menu command in the same frame and gives the reply to
    // the question that command asks. Cancel keeps inn.map, and OK then deletes the whole town
    // folder.
    RunResult r = p.Run(Lines({"3 select TMapExpl.TreeView1 maps/town/inn.map", "3 answer Cancel",
                               "3 menu TMapExpl.TreeView1 Kijelölt törlése",
                               // A selected folder goes with everything in it.
                               "4 select TMapExpl.TreeView1 maps/town", "4 answer OK",
                               "4 menu TMapExpl.TreeView1 Kijelölt törlése",
                               // The root is never deleted, nothing is asked.
                               "5 select TMapExpl.TreeView1 maps", "5 menu TMapExpl.TreeView1 Kijelölt törlése",
                               // A new folder in the selected one's; a name leaving the folder is refused.
                               "6 select TMapExpl.TreeView1 maps/small.map", "6 answer falu",
                               "6 menu TMapExpl.TreeView1 Új mappa", "7 answer ../kint",
                               "7 menu TMapExpl.TreeView1 Új mappa"}),
                        9);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_FALSE(p.Has("town"));
    EXPECT_TRUE(p.Has("small.map"));
    // The new folder goes into the folder of the selected map, here the maps root.
    EXPECT_TRUE(fs::is_directory(p.root() + "/maps/falu"));
    // "../kint" would leave the maps folder; no such folder is made outside it.
    EXPECT_FALSE(fs::exists(p.root() + "/kint"));
    // Deleting the root asks nothing, so it adds no line. A folder is shown with a trailing slash.
    // The bad folder name is asked for first and refused after.
    EXPECT_EQ(Modals(r), "Térképfa: Biztosan törlöd? (maps/town/inn.map) -> Cancel\n"
                         "Térképfa: Biztosan törlöd? (maps/town/) -> OK\n"
                         "Új mappa létrehozása: maps/ -> falu\n"
                         "Új mappa létrehozása: maps/ -> ../kint\n"
                         "Térképfa: Érvénytelen mappanév: ../kint -> Cancel\n");
    const auto lines = TreeLines(r);
    EXPECT_EQ(lines, (std::vector<std::string>{"maps", "  events.map", "  falu", "  small.map", "  start.map",
                                               "  titlescreen.map", "  wrap.map"}));
}

TEST(MapSettings, NewMapBesideTheSelectedMap) {
    TownProject p;
    // With inn.map selected, the new map goes beside it in town.
    RunResult r = p.Run(Lines({"3 select TMapExpl.TreeView1 maps/town/inn.map", "4 menu TMapExpl.TreeView1 Új térkép",
                               "5 type Tmapeditor.mapname piac", "6 click Tmapeditor.BitBtn1"}),
                        8);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_TRUE(p.Has("town/piac.map"));
    const rw::MapData m = p.readMap("town/piac.map");
    // A new map is 7 levels of 30 x 30 cells with no events unless the dialog's boxes change it.
    EXPECT_EQ(m.grid.zCount(), 7);
    EXPECT_EQ(m.grid.xCount(), 30);
    EXPECT_EQ(m.grid.yCount(), 30);
    EXPECT_TRUE(m.events.empty());
    EXPECT_EQ(r.dump.str("editor.open_map"), "maps/town/piac.map");
    // -1 means the dialog window is gone after OK.
    EXPECT_EQ(r.dump.window("Tmapeditor"), -1);
    const auto lines = TreeLines(r);
    // Four spaces: the new map is listed at the second level, under town.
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
    // 900 is capped at 500 on x. With repeat on, y takes that mode's least of 32 instead of 5, as
    // the repeat case of the next test shows.
    EXPECT_EQ(s.dump.ints("map.size"), (std::vector<int>{7, 500, 32}));
    EXPECT_TRUE(s.dump.flag("map.repeat"));
    // The taken name is refused with a modal and the dialog stays open, so the second name can
    // still be typed.
    EXPECT_NE(Modals(s).find("már van ilyen nevű fájl: maps/town/piac.map"), std::string::npos) << Modals(s);
}

TEST(MapSettings, SizeLimitsApplyWhenABoxIsLeft) {
    // A modal dialog still showing is closed when the run ends: each case
    // makes a new map (7 x 30 x 30 unless changed) and its file tells.
    struct Case {
        std::string lines;
        std::vector<int> size;   // z, x, y
    } cases[] = {
        {"type Tmapeditor.xmax 5|focus Tmapeditor.ymax", {7, 20, 30}},
        {"type Tmapeditor.xmax 900|focus Tmapeditor.ymax", {7, 500, 30}},
        {"type Tmapeditor.ymax 5|focus Tmapeditor.zmax", {7, 30, 15}},
        {"type Tmapeditor.zmax 45|focus Tmapeditor.ymax", {30, 30, 30}},
        // The repeat box applies the larger least size to x and y.
        {"type Tmapeditor.xmax 5|focus Tmapeditor.ymax|check Tmapeditor.repeatmap on", {7, 32, 32}},
        {"type Tmapeditor.xmax abc|focus Tmapeditor.ymax", {7, 20, 30}},
        {"type Tmapeditor.zmax 0", {1, 30, 30}},
    };
    EditorProject p;
    std::string script;
    // Frame numbers run on without gaps across all cases, so the commands of each case follow in
    // order, one per frame.
    int frame = 3;
    for (size_t i = 0; i < std::size(cases); ++i) {
        script += std::to_string(frame++) + " menu TMapExpl.TreeView1 Új térkép\n";
        script += std::to_string(frame++) + " type Tmapeditor.mapname m" + std::to_string(i) + "\n";
        std::string rest = cases[i].lines + "|click Tmapeditor.BitBtn1";
        // Splits at each '|': "a|b|click c" gives three script lines. The last piece ends at
        // rest.size(), which sets a past the end and stops the loop. rest never ends with '|', so
        // no empty line is produced.
        for (size_t a = 0, b; a <= rest.size(); a = b + 1) {
            b = rest.find('|', a);
            if (b == std::string::npos) b = rest.size();
            script += std::to_string(frame++) + " " + rest.substr(a, b - a) + "\n";
        }
    }
    // One frame more than the last command.
    RunResult r = p.Run(script, frame + 1);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each new map was named m<i> with nothing selected, so it lies in the maps root.
        const rw::MapData m = p.readMap("m" + std::to_string(i) + ".map");
        EXPECT_EQ((std::vector<int>{m.grid.zCount(), m.grid.xCount(), m.grid.yCount()}), cases[i].size) << cases[i].lines;
    }
    // On the open map a box not touched keeps its size, even below the least.
    RunResult o = p.Run(Lines({"3 click TForm1.Image4", "4 type Tmapeditor.zmax 0", "5 click Tmapeditor.BitBtn1"}), 7);
    EXPECT_EQ(o.dump.ints("map.size"), (std::vector<int>{1, 8, 8}));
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
    // z 2 and x 25 are within their limits and are kept.
    ASSERT_EQ(m.grid.yCount(), 15);   // 4 is below the least, 15
    // The cube at (7, 7) on level 0 lies inside the old 8 x 8 area and is kept. Cells at 8 are new
    // and empty.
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
    // A rename alone moves the file unchanged on disk and makes no undo step.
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
    // The refused name leaves the open map and the other map's file as they were.
    EXPECT_EQ(t.dump.str("editor.open_map"), "maps/kis.map");
    EXPECT_TRUE(fs::exists(p.mapPath("wrap.map")));
    EXPECT_NE(Modals(t).find("A térkép átnevezése nem sikerült"), std::string::npos) << Modals(t);
}

TEST(MapSettings, SheetPickersNameASheetOfTheirFolder) {
    EditorProject p;
    // Only hosos's picture lies in a sheet folder (charset); masik.bmp lies in the project root.
    p.WriteSheet("charset/hosok.bmp", 64, 64);
    p.WriteSheet("masik.bmp", 64, 64);
    // Each "answer" line gives the file chosen in the picker that the next click opens.
    RunResult r = p.Run(Lines({"3 click TForm1.Image4", "4 answer " + p.root() + "/masik.bmp",
                               "5 click Tmapeditor.pre_chip", "6 answer " + p.root() + "/charset/hosok.bmp",
                               "7 click Tmapeditor.pre_char", "8 click Tmapeditor.BitBtn1", "9 save"}),
                        11);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    // A picture outside the sheet's folder is refused; the other one is the map's charset.
    EXPECT_NE(Modals(r).find("Chipset: A képnek a projekt chipset mappájában kell lennie"), std::string::npos)
        << Modals(r);
    EXPECT_EQ(r.dump.str("editor.undo.undo_text"), "Charset választása");
    const rw::MapData m = p.readMap("small.map");
    // The charset is stored by its bare file name, without its folder.
    EXPECT_EQ(m.settings.charset.str(), "hosok.bmp");
    // The refused chipset pick leaves the project's own chipset in the map.
    EXPECT_EQ(m.settings.chipset.str(), p.settings.chipset.str());
}

}  // namespace
