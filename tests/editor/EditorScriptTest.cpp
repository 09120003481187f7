// The editor window driven by headless scripts: the camera and cursor, the
// sheet picker, painting, flood, undo, saving and the unsaved-changes
// question, checked in the state dump and in the saved map file.
#include "editor/EditorFixture.h"

using edtest::EditorProject;
using edtest::RunResult;
using edtest::kRest;
using edtest::kStroke;
using edtest::Lines;

// Each case holds Left from frame `down` to frame `up` and expects the cursor's middle coordinate
// to have moved `cells` steps. A held key moves again only after the previous glide has ended, so
// holding until kRest + 10 gives two cells while holding until kRest + 5 gives one.
TEST(EditorCamera, HeldKeysMoveOneCellEachTimeTheGlideEnds) {
    EditorProject p;
    // `down` and `up` are script frames for the key's press and release; `cells` is the expected
    // distance along x.
    struct Case {
        int down, up;
        int cells;
    } cases[] = {
        {0, 25, 1},                  // down and up while the camera glides to its first place: once at rest
        {kRest, kRest + 5, 1},       // released just as the first cell's glide ends
        {kRest, kRest + 10, 2},
        {kRest, kRest + 1, 1},       // a tap moves one cell
    };
    // The same project is run once per case, and each case checks only its own dump.
    for (const Case& c : cases) {
        RunResult r = p.Run(Lines({std::to_string(c.down) + " Left down", std::to_string(c.up) + " Left up"}), 110);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        // Facing 0 looks toward +y; "left" is toward +x.
        EXPECT_EQ(r.dump.ints("editor.cursor"), (std::vector<int>{0, c.cells, 0})) << c.down << ".." << c.up;
    }
}

// 24 raise clicks on frames 1 to 24 overshoot the limit by four, so the offset stops at 20. The
// second run adds 44 lower clicks on frames 30 to 73: 20 - 44 = -24, which stops at -20. Its 80
// frames reach past the last click.
TEST(EditorCamera, RaiseStopsAtTwentyAndLowerAtMinusTwenty) {
    EditorProject p;
    std::string up, down;
    for (int i = 0; i < 24; ++i) up += std::to_string(1 + i) + " click TForm1.forg_f\n";
    for (int i = 0; i < 44; ++i) down += std::to_string(30 + i) + " click TForm1.forg_d\n";
    RunResult a = p.Run(up, 26);
    ASSERT_EQ(a.status, 0) << a.stderrText;
    EXPECT_EQ(a.dump.num("editor.level_offset"), 20);
    // The lowering clicks are appended to the raising ones, so the descent starts from the clamped
    // 20, not from 0.
    RunResult b = p.Run(up + down, 80);
    ASSERT_EQ(b.status, 0) << b.stderrText;
    EXPECT_EQ(b.dump.num("editor.level_offset"), -20);
}

// The facing runs from 0 to 3 and wraps both ways. One left turn from 0 gives 3, left then right
// gives 0 again, four right turns come back to 0, and one right turn gives 1.
TEST(EditorCamera, TurningWrapsTheFacing) {
    EditorProject p;
    struct Case {
        std::string clicks;
        int facing;
    } cases[] = {
        {"1 click TForm1.forg_l\n", 3},
        {"1 click TForm1.forg_l\n2 click TForm1.forg_r\n", 0},
        {"1 click TForm1.forg_r\n2 click TForm1.forg_r\n3 click TForm1.forg_r\n4 click TForm1.forg_r\n", 0},
        {"1 click TForm1.forg_r\n", 1},
    };
    for (const auto& c : cases) {
        // Six frames are enough for the longest case's four clicks, on frames 1 to 4.
        RunResult r = p.Run(c.clicks, 6);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.integer("editor.facing"), c.facing) << c.clicks;
    }
}

// The wrap check needs both the look point and the eye to be within 0.01 of the same value. Any
// gliding left over would leave them apart or short of 16.
TEST(EditorCamera, RepeatingMapJumpsToTheOtherCopyWithoutGlide) {
    EditorProject p;
    // Five cells toward +x on a 4-wide repeating map: the view jumps back
    // by the map's width and stands over x 1.
    RunResult r = p.Run(Lines({std::to_string(kRest) + " Left down", std::to_string(kRest + 25) + " Left up"}), 110,
                        "maps/wrap.map");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.ints("editor.cursor"), (std::vector<int>{0, 1, 0}));
    EXPECT_NEAR(r.dump.num("camera.look[1]"), 16, 0.01);
    EXPECT_NEAR(r.dump.num("camera.eye[1]"), 16, 0.01);
    // On a map that does not repeat the eye is pushed back over the grid.
    RunResult s = p.Run(Lines({std::to_string(kRest) + " Right down", std::to_string(kRest + 25) + " Right up"}), 110);
    ASSERT_EQ(s.status, 0) << s.stderrText;
    EXPECT_EQ(s.dump.ints("editor.cursor"), (std::vector<int>{0, 0, 0}));
}

// The sheet is 256 x 256 with 16-pixel tiles. tile(t) gives a pixel 5 pixels inside tile t, so
// tile(5) = 85. The selection reads as {x1, y1, x2, y2}. Dragging from (5, 5) left to (2, 7)
// leaves the single column 2 from row 5 to row 7. A cube keeps only the release tile.
TEST(EditorSheet, SelectionFollowsTheShapeRules) {
    EditorProject p;
    p.WriteSheet("chipset/chipset.bmp", 256, 256);
    auto tile = [](int t) { return std::to_string(16 * t + 5); };
    struct Case {
        std::string shape;
        int fromX, fromY, toX, toY;
        std::vector<int> selection;
    } cases[] = {
        {"Kamera felé néző téglalap", 5, 5, 2, 7, {2, 5, 2, 7}},   // dragging left moves the anchor
        {"Kamera felé néző téglalap", 1, 1, 3, 2, {1, 1, 3, 2}},
        {"Kocka", 1, 1, 3, 2, {3, 2, 3, 2}},                        // a cube side is one tile
    };
    for (const auto& c : cases) {
        // The press, move and release come on consecutive frames at the drag's start and end
        // tiles. Frame 1 loads the chipset and frame 2 picks the shape before the drag.
        RunResult r = p.Run(Lines({"1 click TForm1.loadchips", "2 select TForm1.alakzat " + c.shape,
                                   "3 press TForm1.onclicker " + tile(c.fromX) + " " + tile(c.fromY) + " left",
                                   "4 move TForm1.onclicker " + tile(c.toX) + " " + tile(c.toY),
                                   "5 release TForm1.onclicker " + tile(c.toX) + " " + tile(c.toY) + " left"}),
                            7);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.ints("editor.selection"), c.selection) << c.shape;
        const auto w = "editor.windows[" + std::to_string(r.dump.window("TForm1")) + "].controls.";
        // seltop, the selection frame's control, must be visible after every drag, whatever the
        // shape.
        EXPECT_TRUE(r.dump.flag(w + "seltop.visible"));
    }
}

// Sheet 1 is the charset loaded here. A click at pixel (115, 163), tile (7, 10), stores one 2 x 2
// frame per direction, all at columns 8-9 and rows 8-9, 10-11, 12-13 and 14-15. The selection
// afterwards shows the first of them.
TEST(EditorSheet, CharacterClickStoresTheMiddleFrameOfEachDirection) {
    EditorProject p;
    p.WriteSheet("charset/charset.bmp", 192, 256);
    RunResult r = p.Run(Lines({"1 click TForm1.loadchars", "2 select TForm1.alakzat Karakter",
                               "3 click TForm1.onclicker " + std::to_string(16 * 7 + 3) + " " +
                                   std::to_string(16 * 10 + 3)}),
                        5);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    rw::Appearance want;
    want.shape = rw::ShapeCharacter;
    want.sheet = 1;
    want.sides[0] = {8, 8, 9, 9};
    want.sides[1] = {8, 10, 9, 11};
    want.sides[2] = {8, 12, 9, 13};
    want.sides[3] = {8, 14, 9, 15};
    EXPECT_EQ(r.dump.str("editor.template"), edtest::LookHex(want));
    EXPECT_EQ(r.dump.ints("editor.selection"), (std::vector<int>{8, 8, 9, 9}));
}

// Click i lands on tile (i, 0) at pixel (16 * i + 2, 2) and dresses side i. After the sixth side
// the current side goes back to 0.
TEST(EditorSheet, SixRightClicksDressSixSidesAndReturnToNorth) {
    EditorProject p;
    std::string s = "1 click TForm1.loadchips\n2 select TForm1.alakzat Kocka\n";
    for (int i = 0; i < 6; ++i)
        s += std::to_string(3 + i) + " click TForm1.onclicker " + std::to_string(16 * i + 2) + " 2 right\n";
    RunResult r = p.Run(s, 10);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    rw::Appearance want;
    want.shape = rw::ShapeCube;
    for (int i = 0; i < 6; ++i) want.sides[i] = rw::TileRect{uint16_t(i), 0, uint16_t(i), 0};
    EXPECT_EQ(r.dump.str("editor.template"), edtest::LookHex(want));
    EXPECT_EQ(r.dump.integer("editor.side"), 0);
    // Walk-around shapes never stay on the top or the bottom.
    std::string w = "1 click TForm1.loadchips\n2 select TForm1.alakzat Körbejárható\n";
    // The walk-around shape gets only five clicks. Picking "Teteje" from kockaoldal afterwards
    // still leaves the side at 3, because this shape does not stay on the top.
    for (int i = 0; i < 5; ++i)
        w += std::to_string(3 + i) + " click TForm1.onclicker " + std::to_string(16 * i + 2) + " 2 right\n";
    w += "9 select TForm1.kockaoldal Teteje\n";
    RunResult k = p.Run(w, 11);
    ASSERT_EQ(k.status, 0) << k.stderrText;
    EXPECT_EQ(k.dump.integer("editor.side"), 3);
}


// kStroke paints cubes over cells x 0 to 2 of row y 0 on level 0, each with side 0 set to tile (4,
// 0). The rest of that row must still match cell (5, 5), the untouched floor. The whole stroke is
// one undo step, and the save marks the history clean.
TEST(EditorPaint, StrokeIsOneUndoStepAndUndoGivesBackTheFile) {
    EditorProject p;
    const auto original = p.mapBytes("small.map");
    RunResult r = p.Run(kStroke + Lines({"70 save"}), 72);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.integer("editor.undo.steps"), 1);
    EXPECT_TRUE(r.dump.flag("editor.undo.clean"));
    rw::MapData m = p.readMap("small.map");
    rw::Appearance look;
    look.shape = rw::ShapeCube;
    look.sides[0] = rw::TileRect{4, 0, 4, 0};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(edtest::LookHex(m.grid.at(0, x, 0).ap), edtest::LookHex(x <= 2 ? look : m.grid.at(0, 5, 5).ap)) << x;

    // Undone and saved, the file is the original byte for byte.
    ASSERT_TRUE(rw::WriteFileAtomic(p.mapPath("small.map"), original));
    // The file is first restored to the original. The stroke is then undone from the menu and the
    // map saved, which must give back the original bytes. FirstDiff returns -1 when nothing
    // differs, and the undo index of 0 shows the position is back before the stroke.
    RunResult u = p.Run(kStroke + Lines({"70 menu TForm1 Visszavonás", "71 save"}), 73);
    ASSERT_EQ(u.status, 0) << u.stderrText;
    EXPECT_EQ(u.dump.integer("editor.undo.index"), 0);
    EXPECT_EQ(edtest::FirstDiff(p.mapBytes("small.map"), original), -1);
}

// The sheet click at (40, 20) picks tile (2, 1) for the cube. The flood on frame 40 comes after
// the camera has settled with the cursor on level 0. Every one of the 8 x 8 cells on level 0 must
// then hold the template, while levels 1 and 2 keep the bytes parsed from the original.
TEST(EditorPaint, FloodSavedReadsBackAndUndoes) {
    EditorProject p;
    const auto original = p.mapBytes("small.map");
    // The cursor stands on level 0 once the camera rests.
    const std::string flood = Lines({"1 click TForm1.loadchips", "2 select TForm1.alakzat Kocka",
                                     "3 click TForm1.onclicker 40 20", "40 click TForm1.FloodButton"});
    RunResult r = p.Run(flood + "41 save\n", 43);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::string tmpl = r.dump.str("editor.template");
    rw::MapData m = p.readMap("small.map");
    rw::MapData before;
    ASSERT_TRUE(rw::ParseMap(original, before).ok);
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                ASSERT_EQ(edtest::LookHex(m.grid.at(z, x, y).ap),
                          z == 0 ? tmpl : edtest::LookHex(before.grid.at(z, x, y).ap)) << z << x << y;
    // Flood, undo, redo, undo: back to the original bytes.
    ASSERT_TRUE(rw::WriteFileAtomic(p.mapPath("small.map"), original));
    // Flood, undo, redo from the menu, then undo again must end on the original bytes. The history
    // still holds one step, because undo moves the position rather than dropping the entry.
    RunResult u = p.Run(flood + "41 undo\n42 menu TForm1 Újra\n43 undo\n44 save\n", 46);
    ASSERT_EQ(u.status, 0) << u.stderrText;
    EXPECT_EQ(edtest::FirstDiff(p.mapBytes("small.map"), original), -1);
    EXPECT_EQ(u.dump.integer("editor.undo.steps"), 1);
}

// A star after the map path marks unsaved changes. Saving from the menu removes it.
TEST(EditorFile, TitleShowsTheMapAndAStarWhileUnsaved) {
    EditorProject p;
    RunResult r = p.Run(kStroke, 70);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.str("editor.title"), "maps/small.map* - Zirmaland");
    RunResult s = p.Run(kStroke + "70 menu TForm1 Mentés\n", 72);
    EXPECT_EQ(s.dump.str("editor.title"), "maps/small.map - Zirmaland");
}

// Cancel, or no queued answer, keeps the window and the file. No closes without writing, and Yes
// writes and then closes. The file is restored before each case because the Yes case changes it.
TEST(EditorFile, ClosingWithUnsavedChangesAsks) {
    EditorProject p;
    const auto original = p.mapBytes("small.map");
    struct Case {
        std::string answer;
        bool stillOpen, saved;
    } cases[] = {
        {"Cancel", true, false},
        {"No", false, false},
        {"Yes", false, true},
        {"", true, false},   // no answer waiting: the question is cancelled
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(rw::WriteFileAtomic(p.mapPath("small.map"), original));
        std::string s = kStroke;
        if (!c.answer.empty()) s += "70 answer " + c.answer + "\n";
        s += "71 close TForm1\n";
        RunResult r = p.Run(s, 80);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.window("TForm1") >= 0, c.stillOpen) << c.answer;
        EXPECT_EQ(p.mapBytes("small.map") != original, c.saved) << c.answer;
        // Every case must have asked, and the question's text begins with "Kilépés".
        EXPECT_EQ(r.dump.str("editor.modals[0]").find("Kilépés"), 0u) << c.answer;
    }
    // Nothing changed: no question.
    RunResult q = p.Run("5 close TForm1\n", 10);
    EXPECT_EQ(q.dump.window("TForm1"), -1);
    EXPECT_EQ(q.dump.at("editor.modals[0]"), nullptr);
}

TEST(EditorScript, UnknownWidgetOrItemIsAnErrorWithItsLine) {
    EditorProject p;
    const std::pair<std::string, std::string> cases[] = {
        {"1 click TForm1.nosuchbutton\n", "line 1"},
        {"\n# comment\n2 select TForm1.alakzat Gömb\n", "line 3"},
        {"1 menu TForm1 Nincs ilyen\n", "line 1"},
        {"1 click TNoWindow.Button1\n", "line 1"},
        {"1 wiggle TForm1.Button1\n", "line 1"},
    };
    for (const auto& [script, line] : cases) {
        RunResult r = p.Run(script, 3);
        EXPECT_NE(r.status, 0) << script;
        EXPECT_NE(r.stderrText.find(line), std::string::npos) << r.stderrText;
    }
}

TEST(EditorScript, ControlsShowInTheDumpUnderTheirNames) {
    EditorProject p;
    // The slider value of 40 shows up both in trackR's own control entry and as the first of the
    // editor's three track values.
    RunResult r = p.Run("1 slide TForm1.trackR 40\n2 check TForm1.CheckBox1 on\n", 4);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const int w = r.dump.window("TForm1");
    ASSERT_GE(w, 0);
    const std::string c = "editor.windows[" + std::to_string(w) + "].controls.";
    EXPECT_EQ(r.dump.str(c + "FloodButton.text"), "Flood");
    EXPECT_EQ(r.dump.str(c + "EvenButton.hint"), "Event szerkesztő mód");
    EXPECT_EQ(r.dump.str(c + "loadchips.hint"), "Chipset betöltése");
    // The shape box alakzat is expected to hold 7 shapes.
    EXPECT_EQ(r.dump.integer(c + "alakzat.count"), 7);
    EXPECT_EQ(r.dump.integer(c + "trackR.value"), 40);
    EXPECT_EQ(r.dump.ints("editor.track"), (std::vector<int>{40, 0, 0}));
    EXPECT_TRUE(r.dump.flag(c + "CheckBox1.checked"));
    EXPECT_EQ(r.dump.str("editor.mode"), "editor");
    EXPECT_EQ(r.dump.str("editor.open_map"), "maps/small.map");
}

// Loading and saving with no edits must write the same bytes back, so the map format survives a
// round trip unchanged.
TEST(EditorFile, SavingAnUnchangedMapKeepsItsBytes) {
    EditorProject p;
    const auto original = p.mapBytes("small.map");
    RunResult r = p.Run("45 save\n", 47);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(edtest::FirstDiff(p.mapBytes("small.map"), original), -1);
}

// Queued answers are used in order: the first answers the unsaved-changes question, the second the
// file dialog. Answering No and then cancelling the dialog keeps small.map open and its changes
// unsaved.
TEST(EditorFile, OpeningAnotherMapAsksAboutUnsavedChanges) {
    EditorProject p;
    struct Case {
        std::vector<std::string> answers;
        std::string openMap;
        bool dirty;
    } cases[] = {
        {{"Cancel"}, "maps/small.map", true},
        {{"No", "maps/wrap.map"}, "maps/wrap.map", false},
        {{"No", "Cancel"}, "maps/small.map", true},   // the file dialog cancelled
    };
    for (const auto& c : cases) {
        std::string s = kStroke;
        for (const auto& a : c.answers) s += "70 answer " + a + "\n";
        s += "71 menu TForm1 Térkép megnyitása\n";
        RunResult r = p.Run(s, 74);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.str("editor.open_map"), c.openMap);
        EXPECT_EQ(r.dump.flag("editor.undo.clean"), !c.dirty);
        EXPECT_EQ(r.dump.str("editor.modals[0]").find("Térkép megnyitása"), 0u);
    }
}

// Unchecking CheckBox1 or clicking Button11 both switch to play mode. The editing controls are
// then disabled, but the view DXDraw1 stays enabled.
TEST(EditorMode, LeavingTheEditorDisablesItsControls) {
    EditorProject p;
    for (const std::string line : {"2 check TForm1.CheckBox1 off\n", "2 click TForm1.Button11\n"}) {
        RunResult r = p.Run(line, 5);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.str("editor.mode"), "play") << line;
        const std::string c = "editor.windows[" + std::to_string(r.dump.window("TForm1")) + "].controls.";
        EXPECT_FALSE(r.dump.flag(c + "FloodButton.enabled")) << line;
        EXPECT_FALSE(r.dump.flag(c + "CheckBox1.enabled")) << line;
        EXPECT_TRUE(r.dump.flag(c + "DXDraw1.enabled")) << line;
    }
}

// The template dump is hex, two characters per byte, so byte i starts at character 2i. The
// blocking and ladder flags exclude each other, and the last one clicked wins. The camera-facing
// flag is independent of both.
TEST(EditorTools, ObjectTogglesSetTheTemplateFlags) {
    EditorProject p;
    // Template bytes: 25 blocking, 26 ladder, 28 camera facing (hex digits 2 per byte).
    auto byte = [](const RunResult& r, int i) { return r.dump.str("editor.template").substr(size_t(2 * i), 2); };
    struct Case {
        std::string clicks;
        std::string blocking, ladder, facing;
    } cases[] = {
        {"1 click TForm1.blokkologomb\n", "01", "00", "00"},
        {"1 click TForm1.blokkologomb\n2 click TForm1.letragomb\n", "00", "01", "00"},
        {"1 click TForm1.letragomb\n2 click TForm1.blokkologomb\n", "01", "00", "00"},
        {"1 click TForm1.camfixgomb\n", "00", "00", "01"},
    };
    for (const auto& c : cases) {
        RunResult r = p.Run(c.clicks, 4);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(byte(r, 25), c.blocking) << c.clicks;
        EXPECT_EQ(byte(r, 26), c.ladder) << c.clicks;
        EXPECT_EQ(byte(r, 28), c.facing) << c.clicks;
    }
    // The light group shows on "Objektum világítás"; its bars snap to 0 near 0.
    RunResult r = p.Run("1 click TForm1.Image1\n2 slide TForm1.trackG 6\n3 slide TForm1.trackB -35\n", 5);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::string c = "editor.windows[" + std::to_string(r.dump.window("TForm1")) + "].controls.";
    EXPECT_TRUE(r.dump.flag(c + "trackR.visible"));
    EXPECT_EQ(r.dump.ints("editor.track"), (std::vector<int>{0, 0, -35}));
    EXPECT_EQ(r.dump.str(c + "bperc.text"), "-35%");
    EXPECT_EQ(r.dump.str(c + "blokkologomb.hint"), "Blokkoló objektum");
}

// A path that climbs out of maps/ through "..", a path without the maps/ prefix, or a missing file
// each make the run exit with status 1 and "cannot open map". A real map inside the folder opens.
TEST(EditorFile, OpenMapStaysInsideTheMapsFolder) {
    EditorProject p;
    for (const std::string map : {"maps/../gamedata.vx3", "maps/../../p/maps/small.map", "small.map", "maps/none.map"}) {
        RunResult r = p.Run("", 2, map);
        EXPECT_EQ(r.status, 1) << map;
        EXPECT_NE(r.stderrText.find("cannot open map"), std::string::npos) << map << ": " << r.stderrText;
    }
    RunResult ok = p.Run("", 2, "maps/wrap.map");
    EXPECT_EQ(ok.status, 0) << ok.stderrText;
}

// The right click in the view picks the block under the cursor, the floor cell (3, 3) on level 0,
// back into the tools. It replaces the Karakter choice made on frame 2: the template, shape 1,
// sheet 0, selection (1, 1, 1, 1) and shape-box index 0 all come from that block.
TEST(EditorPaint, RightClickPicksTheBlockBackAndStampingItChangesNothing) {
    EditorProject p;
    const auto original = p.mapBytes("small.map");
    // The floor cell under the cursor comes back into the tools; painting it
    // over the floor leaves the map as it was (no undo step either).
    RunResult r = p.Run(Lines({"1 click TForm1.loadchars", "2 select TForm1.alakzat Karakter",
                               std::to_string(kRest) + " click TForm1.DXDraw1 200 200 right",
                               std::to_string(kRest + 2) + " press TForm1.DXDraw1 200 200 left",
                               std::to_string(kRest + 2) + " Left down", std::to_string(kRest + 12) + " Left up",
                               std::to_string(kRest + 20) + " release TForm1.DXDraw1 200 200 left",
                               std::to_string(kRest + 21) + " save"}),
                        kRest + 23);
    // The left-button drag while Left is held stamps the same block over floor that already has
    // it. That must leave no undo step and no byte change in the saved file.
    ASSERT_EQ(r.status, 0) << r.stderrText;
    rw::MapData m = p.readMap("small.map");
    EXPECT_EQ(r.dump.str("editor.template"), edtest::LookHex(m.grid.at(0, 3, 3).ap));
    EXPECT_EQ(r.dump.integer("editor.shape"), 1);
    EXPECT_EQ(r.dump.integer("editor.sheet"), 0);
    EXPECT_EQ(r.dump.ints("editor.selection"), (std::vector<int>{1, 1, 1, 1}));
    const std::string c = "editor.windows[" + std::to_string(r.dump.window("TForm1")) + "].controls.";
    EXPECT_EQ(r.dump.integer(c + "alakzat.index"), 0);
    EXPECT_EQ(r.dump.integer("editor.undo.steps"), 0);
    EXPECT_EQ(edtest::FirstDiff(p.mapBytes("small.map"), original), -1);
}
