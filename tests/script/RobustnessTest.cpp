// Random and mutated scripts through preparation and 100 frames: nothing may
// crash, hang or grow without bound, and the engine's bookkeeping must stay
// consistent.
#include <gtest/gtest.h>

#include <random>

#include "script/Prepare.h"
#include "script/ScriptFixture.h"

using namespace rw;
using rwtest::ScriptWorld;

namespace {

// The pieces mix valid statements with broken brackets, unclosed calls, extreme numbers and paths
// leading out of the content folder. They are joined with semicolons and then mutated.
const char* const kPieces[] = {
    "msg Hi this var(1)", "msg setface(a.bmp,1)x", "msg hero.name(1) items.name(1) event.name(0)",
    "var[1] = var(1) + 1", "var[var(2)] = this * 3", "var[Gold] = 1 mod 0", "var[2] = var(var(var(1)))",
    "var[3] = event.x(this) - event.carry_id(0)", "switch[1] trigger", "switch[this] on", "if switch[1] on",
    "if switch[x] off", "if var(1) > 3", "if var[2] = 1", "if 1 = 2", "else", "endif", "begin", "wait x20",
    "wait x-1", "wait x9999999", "run_setup", "move_event[this] up, goto(1, 2", "move_event[0] wait moving, spin",
    "move_event[1] random, face event id: 3, unface event id: x", "move_event[this] goto(event.x(1), 2, 0)",
    "erase[this]", "erase[1]", "dance", "//", "var(", "setface(", "(", ")", "[", "]", "this", "if", "msg",
    "picture.x(3)", "hero.event_id(1)", "items.num(Potion", "event.name(", "play_music[a,b]", "teleport[",
    "hide[Door]", "show[this]", "clear_moves[0]", "set_event_place[this] 1, var(1), 0", "copy_eventprop[0] = Door",
    "copy_eventlight[this] = 9", "carry_event[this] = event.id(Door)", "carry_event[1] = this", "camera_mode[fix]",
    "camera_position[3, 4]", "camera_look_position[x, var(1), -2147483648]", "camera_teleport", "fix_controls",
    "unfix_controls", "setup_hero[this] = 1", "set_hero[Door] = Aliz", "set_hero_id[0] =", "set_hero_id[2] = 5",
    "teleport[nowhere\\x.map] 1, 2, 3, up", "teleport[..\\..\\etc\\passwd] 1, 1, 1",
};
// Characters that a mutation may insert: separators, digits, letters of common keywords and two
// bytes above 127.
const char kAlphabet[] = "[]();,=/ +-*x0123456789abcdefmsgifthisvar.\n\t\xE1\xC9";

std::string RandomScript(std::mt19937& rng) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    std::string s;
    // Each script has one to twelve pieces. Three in four semicolons get a line break after them,
    // since a semicolon drops the character that follows it.
    int n = 1 + pick(12);
    for (int i = 0; i < n; ++i) {
        s += kPieces[pick(int(std::size(kPieces)))];
        s += pick(4) ? ";\n" : ";";
    }
    // Up to four mutations at random positions: insert one character, erase one to six, or
    // duplicate up to ten in place. Erasing can empty the string, and the emptiness check then
    // stops pick from being called with 0.
    int mutations = pick(5);
    for (int m = 0; m < mutations && !s.empty(); ++m) {
        size_t at = size_t(pick(int(s.size())));
        switch (pick(3)) {
        // sizeof minus one leaves out the terminating null.
        case 0: s.insert(at, 1, kAlphabet[pick(int(sizeof kAlphabet) - 1)]); break;
        case 1: s.erase(at, size_t(1 + pick(6))); break;
        default: s.insert(at, s.substr(at, size_t(1 + pick(10)))); break;
        }
    }
    return s;
}

TEST(Robustness, RandomAndMutatedScriptsNeitherCrashNorHangNorGrow) {
    // A fixed seed makes every run draw the same scripts, so any failure can be reproduced.
    std::mt19937 rng(20240601);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    constexpr int kWorlds = 250, kEvents = 8, kFrames = 100;
    long statements = 0;
    for (int world = 0; world < kWorlds; ++world) {
        ScriptWorld w;
        // Names variable 4 "Gold" and item 1 "Potion" so that the pieces using those names can
        // resolve.
        w.db().variableNames[4].set("Gold");
        w.db().items[1].name.set("Potion");
        for (int e = 0; e < kEvents; ++e) {
            std::string page = RandomScript(rng);
            std::string setup = pick(3) ? "" : RandomScript(rng);
            // Each event gets a random trigger from 0 to 4, a setup script one time in three, and
            // the name "Door" half the time.
            w.AddEvent(page, uint8_t(pick(5)), setup, pick(2) ? "Door" : "");
            statements += long(SplitStatements(page).size());
        }
        w.engine().StartScriptsOnMap();
        int started = 0, temporaries = 0;
        for (int f = 0; f < kFrames; ++f) {
            // Frame lengths vary from 17 to 60 ms.
            w.Frames(1, 17 + pick(44));
            if (pick(3) == 0) w.engine().CloseMessage();
            if (pick(10) == 0) { w.Trigger(pick(kEvents)); ++started; }
            if (pick(25) == 0) {
                w.engine().StartTemporaryScript(RandomScript(rng), pick(2) == 0);
                ++temporaries;
            }
            // Halfway through, all runs and prepared scripts are dropped and the map's scripts are
            // started again, so the engine must rebuild from a cleared state in mid-play.
            if (f == kFrames / 2) {
                w.engine().ClearRuns();
                w.engine().FreePreparedScripts();
                w.engine().StartScriptsOnMap();
            }

            auto& eng = w.engine();
            // After every frame the engine is not busy, and its hero-blocking count equals the
            // number of event runs that block the hero.
            ASSERT_FALSE(eng.busy);
            int blocking = 0;
            for (const auto& r : eng.runs) blocking += r.event != -1 && r.heroBlocking;
            ASSERT_EQ(eng.heroBlocking, blocking) << "world " << world << " frame " << f;
            // page runs, triggers, temporary scripts and a setup run at most
            ASSERT_LE(eng.runs.size(), size_t(kEvents + started + temporaries + 1));
            ASSERT_LE(w.form->game.world.events.size(), size_t(kEvents + temporaries));
            ASSERT_LE(eng.messages.size(), TScriptRun::kMaxQueuedMessages);
            ASSERT_LE(eng.errors.size(), TScriptRun::kMaxRecorded);
            // Runs, events, messages, errors and every move queue must stay within their limits.
            for (const auto& e : w.form->game.world.events) ASSERT_LE(e.moveQueue.size(), kMaxMoveQueue);
        }
    }
    // 250 worlds × 8 events make 2000 pages. This guards against the generator producing fewer
    // than three statements per page on average.
    EXPECT_GT(statements, 2000 * 3);
}

TEST(Robustness, MessageQueueStaysBoundedWhenSetupScriptsSpamIt) {
    ScriptWorld w;
    // A push-key event whose setup posts a message, and a parallel event that keeps running
    // setups.
    w.AddEvent("", TriggerPushKey, "msg spam;");
    w.AddEvent("run_setup;", TriggerParallel);
    w.engine().StartScriptsOnMap();
    w.Frames(100, 60);
    // The pending queue and the shown list both stop exactly at the limit.
    EXPECT_EQ(w.engine().messages.size(), TScriptRun::kMaxQueuedMessages);
    EXPECT_EQ(w.engine().messagesShown.size(), TScriptRun::kMaxQueuedMessages);
    // The parallel run was never held by the dropped messages.
    EXPECT_EQ(w.engine().runs[0].userWait, 0);
}

}  // namespace
