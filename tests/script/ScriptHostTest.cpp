// Scripts run against whatever owner builds a ScriptHost: everything they
// read and change is the owner's (world, database, camera, messages, the
// program's actions), here a stand-in with no root object at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Text.h"
#include "script/ScriptUnit.h"
#include "support/Builders.h"
#include "support/StandIn.h"

using namespace rw;

namespace {

TEST(ScriptHost, AScriptChangesOnlyTheHostsGame) {
    rwtest::StandInPlay o;
    rwtest::StandInPlay other;   // a second owner, whose game must stay untouched
    TScriptRun& engine = o.engine();
    o.db().variableNames[12].set("Gold");
    o.game.world.events.push_back(rwtest::NewEvent("Chest").Page(
        "var[Gold] = 5;\n"
        "switch[2] on;\n"
        "move_event[Boat] right, up;\n"
        "camera_mode[fix];\n"
        "camera_look_position[3, , 4];\n"
        "fix_controls;\n"
        "msg Gold: var(Gold) at event.x(Boat);\n"
        "var[Silver] = 1;"));
    o.game.world.events.push_back(rwtest::NewEvent("Boat").At(6, 2));
    o.camera.E = {-32, 16, 48};   // the eye destination's cell: x 1, y 3, z 2

    const int r = engine.StartRun(0, 0);
    for (int i = 0; i < 50 && engine.validRun(r) && engine.runs[size_t(r)].event >= 0; ++i) {
        engine.RunScriptsFrame(17);
        while (engine.CloseMessage()) {}
    }

    EXPECT_EQ(o.db().variables[12], 5);
    EXPECT_EQ(o.db().switches[2], 1);
    EXPECT_EQ(o.game.world.events[1].moveQueue, (std::vector<MoveRecord>{{MoveRight, 0, -1}, {MoveUp, 0, -1}}));
    EXPECT_EQ(o.camera.mode, CamFix);
    EXPECT_EQ(o.camera.B, (CamVec{-80, 48, 40})) << "look at x 3, the eye's y 3, z 4";
    EXPECT_TRUE(o.camera.fixedControls);
    ASSERT_EQ(engine.messagesShown.size(), 1u);
    EXPECT_EQ(engine.messagesShown[0], "Gold: 5 at 6");
    const std::string error = Hu("Nincs ilyen változó: Silver (EventID: 0, oldal: 1, sor: 8)");
    EXPECT_EQ(engine.errors, std::vector<std::string>{error});
    EXPECT_EQ(o.messages.shown, std::vector<std::string>{error});
    EXPECT_TRUE(o.log.empty()) << "nothing here asks the program itself";

    // The other owner saw none of it.
    EXPECT_EQ(other.db().variables[12], 0);
    EXPECT_EQ(other.db().switches[2], 0);
    EXPECT_EQ(other.camera.mode, CamFollow);
    EXPECT_FALSE(other.camera.fixedControls);
    EXPECT_TRUE(other.engine().messagesShown.empty());
    EXPECT_TRUE(other.engine().errors.empty());
    EXPECT_TRUE(other.messages.shown.empty());
}

}  // namespace
