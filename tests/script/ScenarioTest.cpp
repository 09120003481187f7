// Small maps written by the map writer, played frame by frame through the
// root object's frame tick, checked through the state dump.
#include <gtest/gtest.h>

#include "common/Bytes.h"
#include "root/HeadlessGame.h"
#include "script/ScriptFixture.h"
#include "support/Builders.h"
#include "support/Game.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"
#include "root/StateDump.h"

using namespace rw;

namespace {

// The title map: 1 x 4 x 4 cells, empty, with `events`.
void WriteTitleMap(const rwtest::TempDir& dir, const std::vector<NPC>& events) {
    ASSERT_TRUE(rwtest::WriteMap(dir / "maps/titlescreen.map", rwtest::Grid(1, 4, 4), MapSettings{}, events));
}

NPC Event(const std::string& name, uint8_t trigger, const std::string& page, const std::string& setup = "") {
    return rwtest::NewEvent(name).Trigger(trigger).Page(page).Setup(setup);
}

using rwtest::Game;

// Looks for the fragment in a fresh dump and prints the whole dump on failure. The dump is taken
// twice, so the printed copy is a second snapshot of the same state.
#define EXPECT_DUMP_HAS(game, fragment) EXPECT_NE((game).Dump().find(fragment), std::string::npos) << (game).Dump()

TEST(Scenario, AutostartRunsAloneAndBlocksTheHeroUntilItIsErased) {
    rwtest::TempDir dir;
    WriteTitleMap(dir, {Event("counter", TriggerParallel, "var[1] = var(1) + 1;"),
                        Event("intro", TriggerAutostart, "msg Welcome;\nerase[this];")});
    Game g(dir.path());
    ASSERT_TRUE(g.Start());
    g.Frames(3);
    EXPECT_DUMP_HAS(g, "\"hero_blocking\":1");
    EXPECT_DUMP_HAS(g, "\"variables\":{}");
    EXPECT_DUMP_HAS(g, "\"runs\":[{\"event\":0,\"page\":0,\"line\":0},{\"event\":1,\"page\":0,\"line\":1}]");
    EXPECT_DUMP_HAS(g, "\"messages\":[\"Welcome\"]");

    // Closing the message lets the autostart run go on in the next frame.
    g.engine().CloseMessage();
    g.Frames(1);  // erase, then the run ends at the trailing empty statement
    EXPECT_DUMP_HAS(g, "\"hero_blocking\":0");
    EXPECT_DUMP_HAS(g, "\"runs\":[{\"event\":0,\"page\":0,\"line\":0}]");
    EXPECT_DUMP_HAS(g, "\"messages\":[],\"messages_shown\":[\"Welcome\"],\"script_errors\":[]");
    // With the autostart run gone, one frame lets the counter run, and variable 1 reads 17.
    g.Frames(1);
    EXPECT_DUMP_HAS(g, "\"variables\":{\"1\":17}");
}

TEST(Scenario, TemporaryScriptRunsInAnErasedEventsRecord) {
    rwtest::TempDir dir;
    WriteTitleMap(dir, {Event("ghost", TriggerPushKey, "", "erase[this];"),
                        Event("counter", TriggerParallel, "var[1] = var(1) + 1;")});
    Game g(dir.path());
    ASSERT_TRUE(g.Start());
    // This frame runs the counter once, to 17, and leaves the ghost erased by its setup script.
    g.Frames(1);
    EXPECT_DUMP_HAS(g, "\"erased\":true,\"trigger\":0");

    // The temporary script runs in event 0's erased record. While it lives, the record reads as
    // not erased, the script holds the hero, and the counter stays at 17.
    g.engine().StartTemporaryScript("msg Used;\nvar[2] = this + 40;", true);
    g.Frames(2);
    EXPECT_DUMP_HAS(g, "\"erased\":false,\"trigger\":0");
    EXPECT_DUMP_HAS(g, "\"hero_blocking\":1");
    EXPECT_DUMP_HAS(g, "\"variables\":{\"1\":17}");  // the counter waits
    g.engine().CloseMessage();
    g.Frames(1);
    // Variable 2 reads 40, so `this` gave 0, the ghost's index. Once the script ends, the record
    // is erased again and the hero is free.
    EXPECT_DUMP_HAS(g, "\"variables\":{\"1\":17,\"2\":40}");
    EXPECT_DUMP_HAS(g, "\"erased\":true,\"trigger\":0");
    EXPECT_DUMP_HAS(g, "\"hero_blocking\":0");
    g.Frames(1);
    // With the hero free, the counter adds its next 17.
    EXPECT_DUMP_HAS(g, "\"variables\":{\"1\":34,\"2\":40}");
}

TEST(Scenario, SetupScriptMessageIsQueuedWhileTheScriptRunsOn) {
    rwtest::TempDir dir;
    WriteTitleMap(dir, {Event("sign", TriggerPushKey, "", "msg Hello setup;\nvar[3] = 5;")});
    Game g(dir.path());
    ASSERT_TRUE(g.Start());
    // Right after Start, with no frame run, the setup script has already set variable 3 past its
    // message. The message waits in the queue, and no run is left behind.
    EXPECT_DUMP_HAS(g, "\"variables\":{\"3\":5}");
    EXPECT_DUMP_HAS(g, "\"runs\":[],\"messages\":[\"Hello setup\"]");
}

TEST(Scenario, ASetupScriptThatReentersItsMapDoesNotRecurse) {
    rwtest::TempDir dir;
    WriteTitleMap(dir, {Event("loop", TriggerPushKey, "", "var[1] = var(1) + 1;\nteleport[titlescreen.map] 1, 1, 0, down;")});
    Game g(dir.path());
    ASSERT_TRUE(g.Start());
    // Teleporting to its own map during Start runs the setup script once, not again and again.
    EXPECT_EQ(g.form->game.db->variables[1], 1);
    g.Frames(5);  // the re-entered map starts its scripts once per frame
    EXPECT_EQ(g.form->game.db->variables[1], 6);
    // At most one run is left, whichever point of the frame the loop stopped at.
    EXPECT_TRUE(g.engine().runs.empty() || g.engine().runs.size() == 1u);
}

TEST(Scenario, HeadlessRunnerDumpsMessagesAndErrorsInUtf8) {
    rwtest::TempDir dir;
    WriteTitleMap(dir, {Event("sign", TriggerPushKey, "", "msg Árvíztűrő tükörfúrógép;\ndance;")});
    HeadlessOptions o;
    o.project = dir.path();
    o.frames = 2;
    o.skipIntro = true;
    o.dumpFile = dir / "state.json";
    // The headless start-up needs the game icon in the project folder.
    ASSERT_TRUE(rwtest::WriteGameIcon(dir.path()));
    testing::internal::CaptureStderr();
    ASSERT_EQ(RunHeadless(o, nullptr), 0);
    std::string err = testing::internal::GetCapturedStderr();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(o.dumpFile, bytes));
    std::string json(bytes.begin(), bytes.end());
    // The message, stored as single-byte text, comes back in the dump as UTF-8.
    EXPECT_NE(json.find("\"messages_shown\":[\"Árvíztűrő tükörfúrógép\"]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"script_errors\":[\"Hibás kód: dance (EventID: 0, oldal: 0, sor: 2)\"]"), std::string::npos)
        << json;
    EXPECT_NE(err.find("Hibás kód: dance (EventID: 0, oldal: 0, sor: 2)"), std::string::npos) << err;
}

}  // namespace
