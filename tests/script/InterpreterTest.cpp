// Running scripts: statements, control flow, waits, exclusive runs,
// temporary scripts and error reports.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Bytes.h"
#include "runtime/gmenu.h"
#include "script/ScriptFixture.h"
#include "support/TestSupport.h"

using namespace rw;
using rwtest::ScriptWorld;

namespace {

struct Outcome {
    std::vector<std::string> shown;
    std::vector<std::string> errors;
};

// Runs `script` as page 0 of a push-key event (event number `event`, the
// events before it empty) to its end, closing every message.
Outcome RunScript(ScriptWorld& w, const std::string& script, int event = 0) {
    while (static_cast<int>(w.form->game.world.events.size()) < event) w.AddEvent("");
    // Empty events are added before the script so that it lands at number event, which is where
    // the error reports point.
    w.AddEvent(script);
    w.Trigger(event);
    w.RunToEnd();
    return {w.Shown(), w.Errors()};
}

TEST(Statements, SwitchesVariablesAndConditions) {
    struct Case {
        const char* script;
        std::vector<std::string> shown;
        std::vector<std::string> errors;
        int var3;  // variable 3 afterwards (it starts at 0; variable 2 holds -5, 1 holds 2)
    };
    const Case cases[] = {
        {"var[3] = var(3) + 1;", {}, {}, 1},
        {"var[3] = 10 mod 4;", {}, {}, 2},
        {"var[3] = -7 mod 2;", {}, {}, -1},
        {"var[3] = 6 * 7;", {}, {}, 42},
        {"var[3] = 2147483647 + 1;", {}, {}, -2147483647 - 1},  // wraps around
        {"var[3] = -2147483648 mod -1;", {}, {}, 0},
        {"var[3] = $10;", {}, {}, 16},
        {"var[3] = var(2) - 1;", {}, {"Hibás kód: var[3] = var(2) - 1 (EventID: 0, oldal: 1, sor: 1)"}, 0},
        {"var[3] + 1;", {}, {"Hibás kód: var[3] + 1 (EventID: 0, oldal: 1, sor: 1)"}, 0},
        {"var[3] = 5 mod 0;", {}, {"Hibás kód: var[3] = 5 mod 0 (EventID: 0, oldal: 1, sor: 1)"}, 0},
        {"var[3] = five;", {}, {"Hibás kód: var[3] = five (EventID: 0, oldal: 1, sor: 1)"}, 0},
        {"var[20000] = 1;", {}, {"Nincs ilyen változó: 20000 (EventID: 0, oldal: 1, sor: 1)"}, 0},
        {"var[hp-max] = 5;", {}, {"Nincs ilyen változó: hp-max (EventID: 0, oldal: 1, sor: 1)"}, 0},
        {"var[this] = 9;", {}, {}, 0},  // variable 0
        {"switch[20000] on;", {}, {"Nincs ilyen kapcsoló: 20000 (EventID: 0, oldal: 1, sor: 1)"}, 0},
        {"switch[5] toggle;\nmsg after;", {"after"}, {"Hibás kód: switch[5] toggle (EventID: 0, oldal: 1, sor: 1)"}, 0},
        {"if var(1) = 1;\nmsg A;\nelse;\nmsg B;\nendif;", {"B"}, {}, 0},
        {"if var(1) = 2;\nmsg A;\nelse;\nmsg B;\nendif;", {"A"}, {}, 0},
        {"if var(1) >= 2;\nmsg A;\nendif;\nif 3 = 3;\nmsg B;\nendif;", {"A", "B"}, {}, 0},
        {"if var(1) < 2;\nmsg A;\nendif;\nif 1 <= 1;\nmsg B;\nendif;", {"B"}, {}, 0},
        {"if 1 = 2;\nif 1 = 1;\nmsg A;\nendif;\nmsg B;\nendif;\nmsg C;", {"C"}, {}, 0},
        {"if 1 = 2;\nif 1 = 1;\nmsg A;\nelse;\nmsg B;\nendif;\nelse;\nmsg C;\nendif;", {"C"}, {}, 0},
        // only «if» followed by a blank counts as nesting
        {"if 1 = 2;\nif(1 = 1);\nmsg A;\nendif;\nmsg B;\nendif;\nmsg C;", {"B", "C"}, {}, 0},
        {"if switch[4] on;\nmsg A;\nelse;\nmsg B;\nendif;", {"B"}, {}, 0},
        {"if switch[4] off;\nmsg A;\nendif;", {"A"}, {}, 0},
        {"if switch[Nowhere] on;\nmsg A;\nendif;",
         {"A"}, {"Nincs ilyen kapcsoló: Nowhere (EventID: 0, oldal: 1, sor: 1)"}, 0},
        {"if var[3] > 5;\nmsg A;\nendif;\nmsg B;", {"B"}, {"Hibás kód: if var[3] > 5 (EventID: 0, oldal: 1, sor: 1)"}, 0},
        {"if var(1) 2;\nmsg A;\nendif;", {}, {"Hibás kód: if var(1) 2 (EventID: 0, oldal: 1, sor: 1)"}, 0},
        {"if 1 = 2;\nmsg A;\n", {}, {"Hiányzó elágazás lezárás! (EventID: 0, oldal: 1, sor: 4)"}, 0},
        {"msg Take this key;", {"Take 0 key"}, {}, 0},
        {"msg a/b // note;", {"ab"}, {}, 0},
        {"begin;\nmsg x;\nend;", {"x"}, {"Hibás kód: end (EventID: 0, oldal: 1, sor: 3)"}, 0},
        {"play_music[theme.mp3,80];\nhide[this];\nmsg done;", {"done"}, {}, 0},
    };
    for (const Case& c : cases) {
        ScriptWorld w;
        // Variable 1 holds 2 and variable 2 holds -5, the values the comparisons and the failing
        // subtraction use.
        w.db().variables[1] = 2;
        w.db().variables[2] = -5;
        Outcome o = RunScript(w, c.script);
        EXPECT_EQ(o.shown, c.shown) << c.script;
        EXPECT_EQ(o.errors, c.errors) << c.script;
        EXPECT_EQ(w.db().variables[3], c.var3) << c.script;
        // Each script must end with no run left and the hero-blocking count back at 0, even after
        // an error.
        EXPECT_EQ(w.LiveRuns(), 0) << c.script;
        EXPECT_EQ(w.engine().heroBlocking, 0) << c.script;
    }
}

TEST(Statements, SwitchStatementsResolveNames) {
    ScriptWorld w;
    w.db().switchNames[6].set("Door");
    // trigger on an unset switch leaves it on (1), and a name is resolved through the switch
    // names.
    RunScript(w, "switch[Door] trigger;\nswitch[7] on;\nswitch[8] on;\nswitch[8] off;");
    EXPECT_EQ(w.db().switches[6], 1);
    EXPECT_EQ(w.db().switches[7], 1);
    EXPECT_EQ(w.db().switches[8], 0);
    EXPECT_TRUE(w.Errors().empty());
}

TEST(ErrorReports, NameEventPageAndStatement) {
    ScriptWorld w;
    // Four empty events come first so the failing event has id 4.
    for (int i = 0; i < 4; ++i) w.AddEvent("");
    w.AddEvent("msg one;\nmsg two;\ndance;", TriggerPushKey, "x;\n;\ny;");
    w.engine().RunSetupScripts();
    w.Trigger(4);
    w.RunToEnd();
    EXPECT_EQ(w.Errors(), (std::vector<std::string>{
        "Hibás kód: x (EventID: 4, oldal: 0, sor: 1)",
        "Hibás kód: y (EventID: 4, oldal: 0, sor: 3)",
        "Hibás kód: dance (EventID: 4, oldal: 1, sor: 3)"}));
    // The platform's modal message got the same texts.
    ASSERT_EQ(w.messages.shown.size(), 3u);
    EXPECT_EQ(Cp1250ToUtf8(w.messages.shown[2]), w.Errors()[2]);
}

TEST(Statements, MessageUsesTheFaceWhileItsFileExists) {
    rwtest::TempDir dir;
    // Only alice.bmp exists in the faceset folder, so the bob.bmp face must be dropped.
    std::filesystem::create_directories(dir / "faceset");
    ASSERT_TRUE(WriteFileAtomic(dir / "faceset/alice.bmp", {1, 2, 3}));
    ScriptWorld w(dir.path());
    w.db().variables[3] = 12;
    w.AddEvent("msg setface(alice.bmp, 1)Hello!;\nmsg Hi var(3);\nmsg setface(bob.bmp, 2)Bye;\nmsg End;");
    w.Trigger(0);
    w.Frames(1);
    ASSERT_EQ(w.engine().messages.size(), 1u);
    EXPECT_EQ(w.engine().messages[0].face, "alice.bmp");
    EXPECT_EQ(w.engine().messages[0].faceCell, 1);
    EXPECT_EQ(w.engine().messages[0].run, 0);
    EXPECT_EQ(w.engine().messages[0].slide, 200);
    // The open message holds the run, so three more frames add no message.
    w.Frames(3);  // held by the open message
    EXPECT_EQ(w.engine().messages.size(), 1u);
    EXPECT_TRUE(w.engine().CloseMessage());
    w.Frames(1);
    EXPECT_EQ(w.engine().messages.back().text, "Hi 12");
    EXPECT_EQ(w.engine().messages.back().face, "alice.bmp");  // the face stays in force
    w.engine().CloseMessage();
    w.Frames(1);
    EXPECT_EQ(w.engine().messages.back().face, "");  // bob.bmp is missing: the face is cleared
    EXPECT_EQ(w.engine().faceFile, "");
    w.engine().CloseMessage();
    w.Frames(1);
    EXPECT_EQ(w.engine().messages.back().face, "");
    EXPECT_EQ(w.Shown(), (std::vector<std::string>{"Hello!", "Hi 12", "Bye", "End"}));
}

TEST(Interpreter, ParallelEventAddsSeventeenPerFrame) {
    ScriptWorld w;
    w.AddEvent("var[1] = var(1) + 1;", TriggerParallel);
    w.engine().StartScriptsOnMap();
    w.Frames(1);
    // One frame gives 17 increments. Two frames give 34 more, 51. The 120 steps add 60, one
    // increment per two steps.
    EXPECT_EQ(w.db().variables[1], 17);
    w.Frames(2);
    EXPECT_EQ(w.db().variables[1], 51);
    w.Frames(1, 60);  // 120 steps
    EXPECT_EQ(w.db().variables[1], 111);
}

TEST(Interpreter, WaitCountsFramesMilliseconds) {
    ScriptWorld w;
    // The bad counts x0, x-5 and xabc set no wait, so after the 100 ms wait the run goes straight
    // on to var[2].
    w.AddEvent("wait x100;\nvar[1] = 1;\nwait x0;\nwait x-5;\nwait xabc;\nvar[2] = 1;");
    w.Trigger(0);
    w.Frames(6);
    EXPECT_EQ(w.db().variables[1], 0);
    w.Frames(1);  // the sixth frame after the wait
    EXPECT_EQ(w.db().variables[1], 1);
    EXPECT_EQ(w.db().variables[2], 1);  // the bad counts set no wait
    EXPECT_EQ(w.LiveRuns(), 0);
}

TEST(Interpreter, WaitMarkersHoldPageRuns) {
    ScriptWorld w;
    w.AddEvent("var[1] = var(1) + 1;", TriggerPushKey);
    w.AddEvent("");
    int r = w.engine().StartRun(0, 0);

    w.form->game.world.events[0].waitMarker = true;  // own marker: held
    w.Frames(1);
    EXPECT_EQ(w.db().variables[1], 0);

    // A hero-blocking run is not held by the marker. The engine's count is raised too, to match
    // the flag on the run.
    w.engine().runs[size_t(r)].heroBlocking = 1;  // a hero-blocking run goes on
    ++w.engine().heroBlocking;
    w.engine().RunStep(r);
    EXPECT_EQ(w.db().variables[1], 1);
    w.form->game.world.events[0].waitMarker = false;

    r = w.Trigger(0);
    MoveParseState st;
    // The wait moving piece marks event 1 and makes it the run's wait target, so the run is held
    // until the marker is cleared.
    ParseMovePiece(w.engine(), r, 1, "wait moving", st);
    EXPECT_TRUE(w.form->game.world.events[1].waitMarker);
    EXPECT_EQ(w.engine().runs[size_t(r)].waitTarget, 1);
    w.Frames(2);
    EXPECT_EQ(w.db().variables[1], 1);  // held by the target's marker
    w.form->game.world.events[1].waitMarker = false;  // movement clears it
    w.Frames(1);
    EXPECT_EQ(w.db().variables[1], 2);
    EXPECT_EQ(w.LiveRuns(), 0);
}

TEST(Interpreter, AutostartRunsExclusivelyAndBlocksTheHero) {
    ScriptWorld w;
    w.AddEvent("var[1] = var(1) + 1;", TriggerParallel);
    w.AddEvent("var[2] = var(2) + 1;\nif var(2) >= 30;\nerase[this];\nendif;", TriggerAutostart);
    w.engine().StartScriptsOnMap();
    // The autostart run takes the exclusive slot and blocks the hero as soon as it starts.
    EXPECT_EQ(w.engine().exclusiveEvent, 1);
    EXPECT_EQ(w.engine().heroBlocking, 1);
    w.Frames(1);
    EXPECT_EQ(w.db().variables[1], 0);   // the parallel run waits
    // The autostart count is 17 after one frame and stops at 30 in the next, when the erase takes
    // effect. Ending the run frees the exclusive slot, and the event becomes push-key.
    EXPECT_EQ(w.db().variables[2], 17);
    w.Frames(1);
    // the erase ends the run at its trailing empty statement
    EXPECT_EQ(w.db().variables[2], 30);
    EXPECT_EQ(w.engine().exclusiveEvent, -1);
    EXPECT_EQ(w.engine().heroBlocking, 0);
    EXPECT_EQ(w.form->game.world.events[1].trigger, TriggerPushKey);
    w.Frames(1);
    EXPECT_EQ(w.db().variables[1], 17);
    EXPECT_EQ(w.LiveRuns(), 1);
}

TEST(Interpreter, SetupScriptsRunToTheirEndAtOnce) {
    ScriptWorld w;
    // The setup script holds a message, a wait and a nested run_setup, to show that none of them
    // stops it or runs it again.
    w.AddEvent("", TriggerPushKey, "msg Hello;\nwait x500;\nvar[4] = 7;\nrun_setup;\nvar[5] = var(5) + 1;");
    w.AddEvent("run_setup;", TriggerParallel);
    w.engine().StartScriptsOnMap();
    EXPECT_EQ(w.Shown(), std::vector<std::string>{"Hello"});
    EXPECT_EQ(w.db().variables[4], 7);   // neither the message nor the wait held it
    EXPECT_EQ(w.db().variables[5], 1);   // «run_setup» inside a setup script does nothing
    // The parallel event runs every setup script once per round (two steps).
    w.Frames(1);
    // One frame adds 17 to var 5 and 17 messages (18 in all), and the runs list stays at two
    // slots.
    EXPECT_EQ(w.db().variables[5], 18);
    EXPECT_EQ(w.engine().messages.size(), 18u);
    EXPECT_EQ(w.engine().runs.size(), 2u);  // setup runs reuse a free slot
}

TEST(Interpreter, MessagesOfFinishedSetupRunsDoNotReleaseAReusedSlot) {
    ScriptWorld w;
    w.AddEvent("", TriggerPushKey, "msg From setup;");
    w.AddEvent("msg Mine;\nvar[1] = 1;", TriggerParallel);
    w.engine().StartScriptsOnMap();
    w.Frames(1);
    ASSERT_EQ(w.engine().messages.size(), 2u);
    // The setup run ended and its slot went to the parallel run. Closing the setup's message must
    // not release the parallel run, which waits for its own message.
    EXPECT_EQ(w.engine().messages[0].run, w.engine().messages[1].run);  // same slot
    w.engine().CloseMessage();
    w.Frames(1);
    EXPECT_EQ(w.db().variables[1], 0);  // still held by its own message
    w.engine().CloseMessage();
    w.Frames(1);
    EXPECT_EQ(w.db().variables[1], 1);
}

TEST(Interpreter, TemporaryScriptRunsInAnErasedEventsSlot) {
    ScriptWorld w;
    w.AddEvent("");
    w.AddEvent("", TriggerPushKey, "erase[this];");
    w.AddEvent("var[1] = var(1) + 1;", TriggerParallel);
    w.engine().StartScriptsOnMap();
    ASSERT_TRUE(w.form->game.world.events[1].erased);
    w.form->game.world.events[1].x = 6;

    // The erased event 1 hosts the script. It is un-erased while the script runs, so this.x reads
    // its x 6. The true argument blocks the hero, and the run is exclusive.
    w.engine().StartTemporaryScript(Hu("msg Item used;\nvar[9] = this.x;"), true);
    EXPECT_FALSE(w.form->game.world.events[1].erased);
    EXPECT_EQ(w.engine().heroBlocking, 1);
    EXPECT_TRUE(w.engine().temporary);
    w.Frames(3);
    EXPECT_EQ(w.db().variables[1], 0);  // exclusive: the parallel run waits
    EXPECT_EQ(w.Shown(), std::vector<std::string>{"Item used"});
    w.engine().CloseMessage();
    w.Frames(1);
    EXPECT_EQ(w.db().variables[9], 6);
    EXPECT_TRUE(w.form->game.world.events[1].erased);
    EXPECT_EQ(w.engine().exclusiveEvent, -1);
    EXPECT_EQ(w.engine().heroBlocking, 0);

    // Without an erased event a new one is appended; while busy nothing starts.
    w.form->game.world.events[1].erased = false;
    w.engine().busy = true;
    // While the engine is busy the start is ignored, so nothing takes the exclusive slot.
    w.engine().StartTemporaryScript("var[9] = 1;", false);
    EXPECT_EQ(w.engine().exclusiveEvent, -1);
    w.engine().busy = false;
    // No erased event is left, so a fourth event (number 3) is appended, and this reads 3.
    w.engine().StartTemporaryScript("var[9] = this;", false);
    EXPECT_EQ(w.form->game.world.events.size(), 4u);
    w.Frames(1);
    EXPECT_EQ(w.db().variables[9], 3);
}

TEST(Interpreter, NothingRunsWhileTheMenuIsOpenOrScriptsAreOff) {
    ScriptWorld w;
    w.AddEvent("var[1] = var(1) + 1;", TriggerParallel);
    w.engine().StartScriptsOnMap();
    // Both the open menu and the disabled engine stop every run; the single frame after
    // re-enabling gives the usual 17.
    w.form->gamemenu().menuOpen = true;
    w.Frames(2);
    w.form->gamemenu().menuOpen = false;
    w.engine().enabled = false;
    w.Frames(2);
    EXPECT_EQ(w.db().variables[1], 0);
    w.engine().enabled = true;
    w.Frames(1);
    EXPECT_EQ(w.db().variables[1], 17);
}

TEST(Interpreter, AFailingCommandIsReportedAndTheEngineGoesOn) {
    ScriptWorld w;
    // The add_item command is replaced with one that throws. The failure is reported with the
    // argument text "5", the engine is not left busy, and the next statement still runs.
    w.engine().commands.replace(CodeAddItem, [](CommandContext&) { throw std::runtime_error("boom"); });
    w.AddEvent("add_item[1] 5;\nvar[1] = 1;");
    w.Trigger(0);
    w.Frames(1);
    EXPECT_FALSE(w.engine().busy);
    EXPECT_EQ(w.db().variables[1], 1);
    EXPECT_EQ(w.Errors(), std::vector<std::string>{"Hibás kód: 5 (EventID: 0, oldal: 1, sor: 1)"});
}

TEST(EventRun, RecordIsTwentyEightBytesInOrder) {
    EventRun r;
    // A negative page and parent and a wait counter of 500 are written, then read back from the
    // same buffer.
    r.event = 3; r.page = -1; r.line = 7; r.waitTarget = 2;
    r.userWait = 1; r.heroBlocking = 1; r.parent = -1; r.waitCounter = 500;
    ByteWriter w;
    r.write(w);
    ASSERT_EQ(w.size(), EventRun::kSize);
    const std::vector<uint8_t> expect = {3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 2, 0, 0, 0,
                                         1, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xF4, 1, 0, 0};
    EXPECT_EQ(w.buffer(), expect);
    ByteReader rd(w.buffer());
    EventRun back;
    back.read(rd);
    EXPECT_TRUE(rd.ok());
    // The record read back must equal the one written, and the reader must report no error.
    EXPECT_EQ(back, r);
}

}  // namespace
