// What an author meets first in the editor, driven by headless scripts: the
// file dialog's absolute paths, the last map opened again at start, the
// mouse on the view handled once, play mode that never saves or undoes, the
// keys wherever the focus is, clicks before any pick, the one-gesture
// dressing, the status bar, the light labels, the unbuilt windows' buttons
// and the script lines that cannot run.
#include "editor/EditorFixture.h"

using edtest::EditorProject;
using edtest::RunResult;
using edtest::kRest;
using edtest::kStroke;
using edtest::Lines;

namespace {

// Builds the dump path prefix for the controls of the TForm1 window, using the index the dump
// reports for that class, so keys read as editor.windows[N].controls.Name.property.
std::string Controls(const RunResult& r) {
    return "editor.windows[" + std::to_string(r.dump.window("TForm1")) + "].controls.";
}
// Same prefix as Controls but for the window's actions, where the enabled state and the
// recent-list entries live.
std::string Actions(const RunResult& r) {
    return "editor.windows[" + std::to_string(r.dump.window("TForm1")) + "].actions.";
}

}  // namespace

// The four answers cover an in-project path, the same file reached through "..", a file outside
// the maps folder and a missing file. A refused answer leaves small.map, the map the session
// starts on, open.
TEST(EditorOpen, FileDialogPathOpensTheMapAndAPathOutsideIsRefusedWithItsReason) {
    EditorProject p;
    // outside.map has the same bytes as wrap.map but sits in the project folder rather than its
    // maps folder, so only its location can cause the refusal.
    ASSERT_TRUE(rw::WriteFileAtomic(p.dir / "outside.map", p.mapBytes("wrap.map")));
    struct Case {
        std::string answer;
        std::string openMap;
        // Expected reason text. When it is empty, the answer must open with no message at all.
        std::string said;   // in the message, empty when none
    } cases[] = {
        {p.mapPath("wrap.map"), "maps/wrap.map", ""},
        {p.root() + "/maps/../maps/wrap.map", "maps/wrap.map", ""},
        {p.dir / "outside.map", "maps/small.map", "nincs a projekt térképmappájában"},
        {p.mapPath("none.map"), "maps/small.map", "a fájl nem létezik"},
    };
    // Every case is a fresh run of the editor, so an earlier case's open map cannot leak into the
    // next.
    for (const auto& c : cases) {
        // The answer at frame 1 is queued before the menu item at frame 2 shows the file dialog.
        // The run lasts 4 frames, past the last script line.
        RunResult r = p.Run(Lines({"1 answer " + c.answer, "2 menu TForm1 Térkép megnyitása"}), 4);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        // The ".." answer must still report maps/wrap.map, so the opened path is stored relative
        // to the project and normalised.
        EXPECT_EQ(r.dump.str("editor.open_map"), c.openMap) << c.answer;
        if (c.said.empty()) {
            // On success no second modal is recorded. A refusal would appear there after the file
            // dialog.
            EXPECT_EQ(r.dump.at("editor.modals[1]"), nullptr) << r.dump.str("editor.modals[1]");
        } else {
            const std::string m = r.dump.str("editor.modals[1]");
            // The message quotes the answer exactly as given, so the check uses c.answer
            // unchanged.
            EXPECT_NE(m.find("A térkép nem nyitható meg: " + c.answer), std::string::npos) << m;
            EXPECT_NE(m.find(c.said), std::string::npos) << m;
        }
    }
}

// Each run is a separate session. The third argument names the map to start on, and an empty one
// means starting without a map.
TEST(EditorOpen, StartWithoutAMapReopensTheLastOneAndListsTheRecentOnes) {
    EditorProject p;
    // small.map and then wrap.map are opened, so wrap.map is the last one when the third run
    // starts empty.
    ASSERT_EQ(p.Run("", 2, "maps/small.map").status, 0);
    ASSERT_EQ(p.Run("", 2, "maps/wrap.map").status, 0);
    RunResult again = p.Run("", 2, "");
    ASSERT_EQ(again.status, 0) << again.stderrText;
    EXPECT_EQ(again.dump.str("editor.open_map"), "maps/wrap.map");
    // Opened from the recent list, small.map heads it next time.
    RunResult recent = p.Run("1 menu TForm1 maps/small.map\n", 3, "");
    ASSERT_EQ(recent.status, 0) << recent.stderrText;
    EXPECT_EQ(recent.dump.str("editor.open_map"), "maps/small.map");
    // small.map, opened last from the recent list, is now both reopened and listed first, with
    // wrap.map second.
    RunResult last = p.Run("", 2, "");
    EXPECT_EQ(last.dump.str("editor.open_map"), "maps/small.map");
    EXPECT_EQ(last.dump.str(Actions(last) + "recent0.text"), "maps/small.map");
    EXPECT_EQ(last.dump.str(Actions(last) + "recent1.text"), "maps/wrap.map");
}

// Event copying must fire only once per right click. A second handler would make event_copies 2.
TEST(EditorEvents, RightClicksOnTheViewAreHandledOnce) {
    EditorProject p;
    // On an empty cell: no event is created, the map stays as it was.
    const auto original = p.mapBytes("small.map");
    // EvenButton is clicked at frame 10, as in the event tests, and the view click comes at frame
    // kRest. The save at kRest+5 writes the file so its bytes can be compared.
    RunResult empty = p.Run(Lines({"10 click TForm1.EvenButton", std::to_string(kRest) + " click TForm1.DXDraw1 200 200 right",
                                   std::to_string(kRest + 5) + " save"}),
                            kRest + 7);
    ASSERT_EQ(empty.status, 0) << empty.stderrText;
    EXPECT_EQ(empty.dump.integer("editor.undo.steps"), 0);
    // FirstDiff gives -1 when no byte differs, so the file is unchanged, matching the zero undo
    // steps.
    EXPECT_EQ(edtest::FirstDiff(p.mapBytes("small.map"), original), -1);
    // On an event: it is copied once.
    RunResult copy = p.Run(Lines({"40 PageUp tap", "60 click TForm1.EvenButton", "61 click TForm1.DXDraw1 100 100 right"}), 64,
                           "maps/events.map");
    ASSERT_EQ(copy.status, 0) << copy.stderrText;
    // copied_event holds the index of the event being copied, here ev0.
    EXPECT_EQ(copy.dump.integer("editor.copied_event"), 0);
    EXPECT_EQ(copy.dump.integer("editor.event_copies"), 1);
}

// Play mode is entered by Button11 and by unchecking CheckBox1. In both cases the save, undo and
// menu lines that follow must do nothing.
TEST(EditorMode, PlayModeNeverSavesUndoesOrOpensAMap) {
    EditorProject p;
    const auto original = p.mapBytes("small.map");
    for (const std::string leave : {"71 click TForm1.Button11", "71 check TForm1.CheckBox1 off"}) {
        // Unsaved edits are offered for saving first (here: not saved).
        RunResult r = p.Run(kStroke + Lines({"70 answer No", leave, "73 shortcut TForm1 Ctrl+S", "74 shortcut TForm1 Ctrl+Z",
                                             "75 menu TForm1 Mentés"}),
                            80);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.str("editor.mode"), "play") << leave;
        for (const std::string a : {"actSave", "actOpen", "actUndo", "actRedo", "actRecent"})
            EXPECT_FALSE(r.dump.flag(Actions(r) + a + ".enabled")) << leave << " " << a;
        EXPECT_EQ(edtest::FirstDiff(p.mapBytes("small.map"), original), -1) << leave;
        // The undo index stays at 1, the stroke's step, so Ctrl+Z had no effect.
        EXPECT_EQ(r.dump.integer("editor.undo.index"), 1) << leave;   // Ctrl+Z undid nothing
        // The first modal, the save prompt, must begin with a text that depends on which control
        // started play mode. find returning 0 means a prefix match.
        EXPECT_EQ(r.dump.str("editor.modals[0]").find(leave.find("Button11") != std::string::npos ? "RunEvents" : "maker"), 0u);
    }
    // Closing in play mode asks nothing more: the played world is not the map.
    RunResult closed = p.Run(kStroke + Lines({"70 answer No", "71 click TForm1.Button11", "73 close TForm1"}), 75);
    ASSERT_EQ(closed.status, 0) << closed.stderrText;
    // window() returns -1 for a class with no open window, so the editor really closed.
    EXPECT_EQ(closed.dump.window("TForm1"), -1);
    // No second modal was shown, so closing asked nothing.
    EXPECT_EQ(closed.dump.at("editor.modals[1]"), nullptr);
    // Cancelled: the editor stays; a save line in play mode is an error.
    RunResult stay = p.Run(kStroke + Lines({"70 answer Cancel", "71 check TForm1.CheckBox1 off"}), 73);
    EXPECT_EQ(stay.dump.str("editor.mode"), "editor");
    EXPECT_TRUE(stay.dump.flag(Controls(stay) + "CheckBox1.checked"));
    RunResult save = p.Run("1 click TForm1.Button11\n2 save\n", 4);
    EXPECT_EQ(save.status, 2);
    EXPECT_NE(save.stderrText.find("line 2"), std::string::npos) << save.stderrText;
    EXPECT_EQ(edtest::FirstDiff(p.mapBytes("small.map"), original), -1);
}

// The same one-frame Left press, sent to each control in turn, must move the cursor one cell, from
// (0,0,0) to (0,1,0), whichever control holds focus.
TEST(EditorCamera, KeysMoveTheCameraWhereverTheFocusIs) {
    EditorProject p;
    for (const std::string control : {"TForm1.ScrollBox1", "TForm1.alakzat", "TForm1.CheckBox1", "TForm1.DXDraw1"}) {
        RunResult r = p.Run(Lines({"1 focus " + control, std::to_string(kRest) + " keyin " + control + " Left down",
                                   std::to_string(kRest + 1) + " keyin " + control + " Left up"}),
                            kRest + 12);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(r.dump.ints("editor.cursor"), (std::vector<int>{0, 1, 0})) << control;
    }
}

// Press, a cursor walk while held, then release: a full paint drag with nothing picked yet.
TEST(EditorPaint, ClickBeforeAnyPickChangesNothingAndSaysWhy) {
    EditorProject p;
    const auto original = p.mapBytes("small.map");
    // The press and Left down share frame kRest, so the drag spans several cells before the
    // release at kRest+20.
    RunResult r = p.Run(Lines({std::to_string(kRest) + " press TForm1.DXDraw1 200 200 left",
                               std::to_string(kRest) + " Left down", std::to_string(kRest + 10) + " Left up",
                               std::to_string(kRest + 20) + " release TForm1.DXDraw1 200 200 left",
                               std::to_string(kRest + 21) + " save"}),
                        kRest + 23);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.integer("editor.undo.steps"), 0);
    EXPECT_EQ(edtest::FirstDiff(p.mapBytes("small.map"), original), -1);
    // The status hint must carry the text explaining that nothing is picked.
    EXPECT_NE(r.dump.str(Controls(r) + "statusHint.text").find("Nincs mit lerakni"), std::string::npos);
}

// Tiles are loaded, the shape is set, then a shift-click on the sheet at (34, 2) must put the same
// tile on every side at once.
TEST(EditorSheet, ShiftClickDressesEverySideOfTheCube) {
    EditorProject p;
    RunResult r = p.Run("1 click TForm1.loadchips\n2 select TForm1.alakzat Kocka\n3 click TForm1.onclicker 34 2 left shift\n", 5);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    rw::Appearance want;
    want.shape = rw::ShapeCube;
    // Every side of the expected look gets the rect {2,0,2,0} picked by the shift-click.
    for (auto& s : want.sides) s = rw::TileRect{2, 0, 2, 0};
    EXPECT_EQ(r.dump.str("editor.template"), edtest::LookHex(want));
    // The sheet's hint must mention Shift so the gesture can be found.
    EXPECT_NE(r.dump.str(Controls(r) + "onclicker.hint").find("Shift"), std::string::npos);
}

TEST(EditorStatus, StatusBarShowsTheMapCursorToolsAndSaveState) {
    EditorProject p;
    RunResult r = p.Run(kStroke, 70);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    // After kStroke the bar lists the map, the cursor, the direction, the shape and side, the
    // picked chipset rect and the unsaved state, joined by "  |  ".
    EXPECT_EQ(r.dump.str(Controls(r) + "statusInfo.text"),
              "maps/small.map  |  Z 0, X 2, Y 0  |  irány 0  |  Kocka, oldal: Észak  |  chipset (4,0)-(4,0)  |  nincs mentve");
    // The save is followed by forg_r, which turns the direction from 0 to 1 without marking the
    // map unsaved.
    RunResult s = p.Run(kStroke + "70 save\n71 click TForm1.forg_r\n", 73);
    const std::string text = s.dump.str(Controls(s) + "statusInfo.text");
    EXPECT_NE(text.find("irány 1"), std::string::npos) << text;
    // The leading bar keeps this search from matching the unsaved text, which ends in the same
    // word.
    EXPECT_NE(text.find("|  mentve"), std::string::npos) << text;
}

// The light set on the bars belongs to the tools. A right click on a block of small.map picks it
// back along with its light, which is 0 on every channel.
TEST(EditorTools, PickingABlockBackShowsItsLightInTheBarsAndLabels) {
    EditorProject p;
    RunResult r = p.Run(Lines({"1 click TForm1.Image1", "2 slide TForm1.trackR 50", "3 slide TForm1.trackB -40",
                               std::to_string(kRest) + " click TForm1.DXDraw1 200 200 right"}),
                        kRest + 2);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    // editor.track holds the three channel values, all reset by the pick.
    EXPECT_EQ(r.dump.ints("editor.track"), (std::vector<int>{0, 0, 0}));
    for (const std::string c : {"rperc", "gperc", "bperc"}) EXPECT_EQ(r.dump.str(Controls(r) + c + ".text"), "0%") << c;
    EXPECT_EQ(r.dump.integer(Controls(r) + "trackR.value"), 0);
}

// Each listed button must be enabled. Any hint it has must not contain the not-yet-built text.
TEST(EditorWindows, EveryButtonOfTheMainWindowIsBuiltAndEnabled) {
    EditorProject p;
    RunResult r = p.Run("", 2);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    for (const std::string b : {"FloodButton", "Button11", "loadchips", "loadanims", "EvenButton", "forg_l", "Image2",
                                "Button9", "Button10", "Image3", "Image4", "Button1", "Button5", "Button4",
                                "switchbutton", "animbutton"}) {
        EXPECT_TRUE(r.dump.flag(Controls(r) + b + ".enabled")) << b;
        // Only buttons that have a hint key are checked for that text.
        if (r.dump.at(Controls(r) + b + ".hint")) {
            EXPECT_EQ(r.dump.str(Controls(r) + b + ".hint").find("még nem készült el"), std::string::npos) << b;
        }
    }
}

// Each script must fail with a nonzero status and an error message naming the offending line.
TEST(EditorScript, LinesThatCannotRunAreErrorsWithTheirLineNumber) {
    EditorProject p;
    // A control name of three million characters, used to check that the error message stays
    // short.
    const std::string huge = "1 click TForm1." + std::string(3'000'000, 'x') + "\n";
    // Runs last 3 frames, so frame 5 is past the end. Frames must not decrease, so the second line
    // of the reversed pair is the error.
    const std::pair<std::string, std::string> cases[] = {
        {"5 click TForm1.FloodButton\n", "line 1"},                                  // after the last frame
        {"1 close TForm1\n2 click TForm1.FloodButton\n", "line 2"},                  // after the window closed
        {"2 click TForm1.FloodButton\n1 click TForm1.FloodButton\n", "line 2"},      // an earlier frame
        {"1 click TForm1.DXDraw1 700 200 left\n", "line 1"},                         // outside the view
        {"1 press TForm1.DXDraw1 -5 10 left\n", "line 1"},
        {"1 click TForm1.onclicker 300 5\n", "line 1"},                              // past the sheet
        {"1 slide TForm1.trackR 150\n", "line 1"},                                   // past the bar's end
        {"1 check TForm1.CheckBox1 off\n2 save\n", "line 2"},                        // a save that failed
        {huge, "line 1"},
    };
    for (const auto& [script, line] : cases) {
        RunResult r = p.Run(script, 3);
        EXPECT_NE(r.status, 0) << script.substr(0, 80);
        EXPECT_NE(r.stderrText.find(line), std::string::npos) << r.stderrText.substr(0, 300);
        // Under 2000 bytes even for the huge line, so an offending line is shortened in the
        // message.
        EXPECT_LT(r.stderrText.size(), 2000u) << "a long line is cut in the message";
    }
}
