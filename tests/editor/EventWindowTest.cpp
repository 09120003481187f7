// The event window as the author uses it: opened by a click on an event,
// the 20 pages over one script box, the name, the trigger and the flags,
// OK as one undo step, closing without OK, the script checker's findings,
// and what the window shows when its event changes under it.
#include "editor/EditorFixture.h"

using edtest::EditorProject;
using edtest::RunResult;
using edtest::kRest;
using edtest::Lines;

namespace {

// Prefix for the controls of the event window (class TObjectEditor). The main window's controls
// are built separately where they are needed.
std::string Controls(const RunResult& r) {
    return "editor.windows[" + std::to_string(r.dump.window("TObjectEditor")) + "].controls.";
}

// Opens ev0 of events.map (x 0, y 0, level 1) in the event window at
// frame 60.
const std::string kOpen = Lines({std::to_string(kRest) + " PageUp tap", std::to_string(kRest + 5) + " click TForm1.EvenButton",
                                 "60 click TForm1.DXDraw1 200 200"});

// Page 3 typed, page 5 typed, back to page 3 (tabs by index: 2 is "3").
const std::string kPages = Lines({"62 select TObjectEditor.Eventpagek 2", "63 type TObjectEditor.script msg[harmadik];",
                                  "64 select TObjectEditor.Eventpagek 4", "65 type TObjectEditor.script msg[otodik];",
                                  "66 select TObjectEditor.Eventpagek 2"});

}  // namespace

// The window opens at frame 60 and the run stops at 62, before any edit, so every field shows ev0
// as stored in events.map.
TEST(EventWindow, OpensOnTheClickedEventWithItsFields) {
    EditorProject p;
    RunResult r = p.Run(kOpen, 62, "maps/events.map");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_GE(r.dump.window("TObjectEditor"), 0);
    const std::string c = Controls(r);
    EXPECT_EQ(r.dump.str("editor.windows[" + std::to_string(r.dump.window("TObjectEditor")) + "].caption"),
              "Event id: 0 - Event Editor");
    EXPECT_EQ(r.dump.str(c + "eventname.text"), "ev0");
    EXPECT_EQ(r.dump.str(c + "eventmode.text"), "Push key");
    // The trigger box offers 5 items, and the page selector has 20 tabs with the first one
    // showing.
    EXPECT_EQ(r.dump.integer(c + "eventmode.count"), 5);
    EXPECT_EQ(r.dump.integer(c + "Eventpagek.count"), 20);
    EXPECT_EQ(r.dump.str(c + "Eventpagek.text"), "1");
    // onchk starts checked for ev0. Unchecking it before OK makes the event not visible, as the
    // next test shows.
    EXPECT_TRUE(r.dump.flag(c + "onchk.checked"));
    EXPECT_FALSE(r.dump.flag(c + "fly.checked"));
    // Each named control must exist in the dump. Only their presence is checked here.
    for (const char* box : {"ignorebox", "constplayanim", "fixdir", "fly", "onchk", "eventsetup", "script", "slineinfo",
                            "lineinfo", "scriptFindings", "setupFindings", "BitBtn1"})
        EXPECT_NE(r.dump.at(c + box), nullptr) << box;
    // The caret starts at row 1, column 1 of the script box.
    EXPECT_EQ(r.dump.str(c + "lineinfo.text"), "Sor: 1 : Oszlop 1");
    EXPECT_EQ(r.dump.str(c + "constplayanim.text"), "Animáció ismétlése");
    // The tools took the event's look; opening is no step.
    EXPECT_EQ(r.dump.str("editor.template"), edtest::LookHex(p.readMap("events.map").events[0].ap));
    EXPECT_EQ(r.dump.integer("editor.undo.steps"), 0);
    EXPECT_GE(r.dump.window("Tanimform"), 0);
}

// Text typed into one script box must be kept per page when tabs switch, and OK must store the
// pages, name, trigger and flags as a single undo step.
TEST(EventWindow, PagesKeepTheirTextAndOkStoresEverythingAsOneStep) {
    EditorProject p;
    const auto original = p.mapBytes("events.map");
    RunResult back = p.Run(kOpen + kPages, 68, "maps/events.map");
    ASSERT_EQ(back.status, 0) << back.stderrText;
    // Back on tab index 2, the box shows page 3's text again rather than page 5's.
    EXPECT_EQ(back.dump.str(Controls(back) + "script.text"), "msg[harmadik];");
    EXPECT_EQ(back.dump.str(Controls(back) + "Eventpagek.text"), "3");

    // OK with tab 20 showing stores the box into page 20; the name loses
    // its blanks.
    const std::string edit = kOpen + kPages + Lines({
        "67 select TObjectEditor.Eventpagek 19", "68 type TObjectEditor.script msg[huszadik];\\nmsg[ujra];",
        "69 type TObjectEditor.eventsetup move[up];", "69 type TObjectEditor.eventname \\t  kapu  ",
        "69 select TObjectEditor.eventmode Autostart", "69 check TObjectEditor.fly on", "69 check TObjectEditor.onchk off",
        "70 click TObjectEditor.BitBtn1"});
    // edited says whether the saved file should hold the OK's changes.
    struct Case {
        std::string more;
        bool edited;
    } cases[] = {{"", true}, {"72 undo\n", false}, {"72 undo\n73 redo\n", true}};
    // Each case starts from the original events.map.
    for (const Case& c : cases) {
        ASSERT_TRUE(rw::WriteFileAtomic(p.mapPath("events.map"), original));
        RunResult r = p.Run(edit + c.more + "75 save\n", 77, "maps/events.map");
        ASSERT_EQ(r.status, 0) << r.stderrText;
        // OK closes the event window and the animation dialog with it.
        EXPECT_EQ(r.dump.window("TObjectEditor"), -1);
        EXPECT_EQ(r.dump.window("Tanimform"), -1);
        // Undo and redo move within the recorded steps without removing them, so the count stays 1
        // in every case.
        EXPECT_EQ(r.dump.integer("editor.undo.steps"), 1) << c.more;
        // Unchecking onchk before OK made the event not visible, and undo brings visibility back.
        EXPECT_EQ(r.dump.flag("events[0].visible"), !c.edited) << c.more;
        if (!c.edited) {
            EXPECT_EQ(edtest::FirstDiff(p.mapBytes("events.map"), original), -1);
            continue;
        }
        const rw::EventRecord e = p.readMap("events.map").events[0];
        // Pages are indexed from 0, so tab "3" is pages[2] and tab "20" is pages[19].
        EXPECT_EQ(e.pages[2], "msg[harmadik];");
        EXPECT_EQ(e.pages[4], "msg[otodik];");
        // The "\n" typed in the script line becomes a real newline in the stored page.
        EXPECT_EQ(e.pages[19], "msg[huszadik];\nmsg[ujra];");
        // Page 1 was never typed into and stays empty.
        EXPECT_EQ(e.pages[0], "");
        EXPECT_EQ(e.setupScript, "move[up];");
        // The typed "\t  kapu  " is stored with the tab and spaces trimmed.
        EXPECT_EQ(e.name, "kapu");
        EXPECT_EQ(e.trigger, rw::TriggerAutostart);
        EXPECT_EQ(e.fly, 1);
        EXPECT_EQ(e.skipBlockedStep, 0);
    }
}

// "Valami" matches no item, so ev0 keeps trigger 0. "  hero TOUCH " gives 1, so blanks and letter
// case are ignored when matching.
TEST(EventWindow, ATriggerTextThatIsNoItemKeepsTheTrigger) {
    EditorProject p;
    const auto original = p.mapBytes("events.map");
    struct Case {
        std::string typed;
        int trigger;
    } cases[] = {{"Valami", 0}, {"  hero TOUCH ", 1}, {"Parallel process", 3}};
    // The original file is restored before each typed trigger so the results stay independent.
    for (const Case& c : cases) {
        ASSERT_TRUE(rw::WriteFileAtomic(p.mapPath("events.map"), original));
        RunResult r = p.Run(kOpen + Lines({"62 type TObjectEditor.eventmode " + c.typed, "63 click TObjectEditor.BitBtn1", "65 save"}),
                            67, "maps/events.map");
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_EQ(p.readMap("events.map").events[0].trigger, c.trigger) << c.typed;
    }
}

// Closing without OK stores none of the typed fields. A look picked on the sheet is written
// straight into the event and survives the close.
TEST(EventWindow, ClosingWithoutOkKeepsTheEventButNotTheLookTheToolsWrote) {
    EditorProject p;
    const auto original = p.mapBytes("events.map");
    // Typed and closed: nothing stored.
    RunResult typed = p.Run(kOpen + kPages + Lines({"67 type TObjectEditor.eventname masik", "68 close TObjectEditor", "70 save"}),
                            72, "maps/events.map");
    ASSERT_EQ(typed.status, 0) << typed.stderrText;
    // Closing the event window also closes the animation dialog.
    EXPECT_EQ(typed.dump.window("TObjectEditor"), -1);
    EXPECT_EQ(typed.dump.window("Tanimform"), -1);
    EXPECT_EQ(typed.dump.integer("editor.undo.steps"), 0);
    EXPECT_EQ(edtest::FirstDiff(p.mapBytes("events.map"), original), -1);
    // A tile picked on the sheet while the window shows is the event's look
    // at once, and stays after closing (one step).
    RunResult picked = p.Run(kOpen + Lines({"62 click TForm1.onclicker 20 5", "64 close TObjectEditor", "66 save"}), 68,
                             "maps/events.map");
    ASSERT_EQ(picked.status, 0) << picked.stderrText;
    // The sheet pick is the only step: no OK was clicked.
    EXPECT_EQ(picked.dump.integer("editor.undo.steps"), 1);
    const rw::EventRecord e = p.readMap("events.map").events[0];
    // The saved event's look equals the tools' template after the pick.
    EXPECT_EQ(edtest::LookHex(e.ap), picked.dump.str("editor.template"));
    // The click at (20, 5) on the sheet selects the rect {1,0,1,0}, which lands on side 0 of the
    // event.
    EXPECT_EQ(e.ap.sides[0], (rw::TileRect{1, 0, 1, 0}));
}

// 30 characters are typed. The box keeps 25, OK stores those 25 in memory, and the saved file
// holds the first 15. The view click at frame 64 reopens the window so its field can be read.
TEST(EventWindow, ANameLongerThanTwentyFiveCannotBeTypedAndTheFileKeepsFifteen) {
    EditorProject p;
    RunResult r = p.Run(kOpen + Lines({"62 type TObjectEditor.eventname abcdefghijklmnopqrstuvwxyz0123",
                                       "63 click TObjectEditor.BitBtn1", "64 click TForm1.DXDraw1 200 200", "66 save"}),
                        68, "maps/events.map");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.dump.str(Controls(r) + "eventname.text"), "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(r.dump.str("events[0].name"), "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(p.readMap("events.map").events[0].name, "abcdefghijklmno");
}

TEST(EventWindow, AnUnknownSwitchShowsAFindingThatLeadsToItsLine) {
    EditorProject p;
    RunResult r = p.Run(kOpen + Lines({"62 type TObjectEditor.script msg A;\\n  switch[Csengo] on;\\n",
                                       "63 dblclick TObjectEditor.scriptFindings Sor 2, oszlop 10: Nincs ilyen kapcsoló: Csengo"}),
                        65, "maps/events.map");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const std::string c = Controls(r);
    // The unknown switch yields one script finding. The setup script is empty, so it has none.
    EXPECT_EQ(r.dump.integer(c + "scriptFindings.count"), 1);
    // Double-clicking the finding moves the caret to row 2, column 10: two blanks plus "switch["
    // take 9 columns, so column 10 is the switch name's first letter.
    EXPECT_EQ(r.dump.str(c + "lineinfo.text"), "Sor: 2 : Oszlop 10");
    EXPECT_EQ(r.dump.integer(c + "setupFindings.count"), 0);
    // Stored as typed.
    RunResult s = p.Run(kOpen + Lines({"62 type TObjectEditor.script msg A;\\n  switch[Csengo] on;\\n",
                                       "63 click TObjectEditor.BitBtn1", "64 focus TForm1.DXDraw1",
                                       "64 shortcut TForm1 Ctrl+S"}),
                        66, "maps/events.map");
    // The finding does not block OK: the page is saved exactly as typed, through Ctrl+S with focus
    // on the view.
    ASSERT_EQ(s.status, 0) << s.stderrText;
    EXPECT_EQ(p.readMap("events.map").events[0].pages[0], "msg A;\n  switch[Csengo] on;\n");
}

// The window refreshes when its event changes under it. An undone OK shows the stored name again,
// and deleting the event closes the window.
TEST(EventWindow, FollowsItsEventUndoneEditedAndDeleted) {
    EditorProject p;
    // OK, open again, undo the OK: the window shows the stored name again.
    RunResult undone = p.Run(kOpen + Lines({"62 type TObjectEditor.eventname kapu", "63 click TObjectEditor.BitBtn1",
                                            "65 click TForm1.DXDraw1 200 200", "67 undo"}),
                             69, "maps/events.map");
    ASSERT_EQ(undone.status, 0) << undone.stderrText;
    // After reopening, the undo of the OK puts "ev0" back into the open window's name field.
    EXPECT_EQ(undone.dump.str(Controls(undone) + "eventname.text"), "ev0");
    // Deleted while it shows: the window closes.
    RunResult deleted = p.Run(kOpen + Lines({"62 Delete tap"}), 65, "maps/events.map");
    ASSERT_EQ(deleted.status, 0) << deleted.stderrText;
    EXPECT_EQ(deleted.dump.window("TObjectEditor"), -1);
    // ev0 is removed, so ev1 moves to index 0.
    EXPECT_EQ(deleted.dump.str("events[0].name"), "ev1");
}

// OK copies the blocking toggle and the tools' light into the event.
TEST(EventWindow, OkTakesTheTogglesAndTheLightOfTheTools) {
    EditorProject p;
    RunResult r = p.Run(kOpen + Lines({"62 click TForm1.blokkologomb", "62 click TForm1.Image1", "63 slide TForm1.trackR 40",
                                       "63 slide TForm1.trackB 6", "64 click TObjectEditor.BitBtn1", "66 save"}),
                        68, "maps/events.map");
    ASSERT_EQ(r.status, 0) << r.stderrText;
    // Prefix for the main window's controls, since Controls() points at the event window.
    const std::string main = "editor.windows[" + std::to_string(r.dump.window("TForm1")) + "].controls.";
    // The blue bar's 6 lies in the dead zone around 0.
    EXPECT_EQ(r.dump.integer(main + "trackB.value"), 0);
    EXPECT_EQ(r.dump.str(main + "bperc.text"), "0%");
    EXPECT_EQ(r.dump.str(main + "rperc.text"), "40%");
    const rw::EventRecord e = p.readMap("events.map").events[0];
    // Only red is left in the light: the blue bar's 6 was dropped to 0.
    EXPECT_EQ(e.light, (rw::Rgb{40, 0, 0}));
    // blokkologomb, clicked while the window showed, makes the stored look blocking.
    EXPECT_EQ(e.ap.blocking, 1);
    // The blue bar wrote the look into the event at once (a step that stays
    // without OK); OK is one more.
    EXPECT_EQ(r.dump.integer("editor.undo.steps"), 2);
}
