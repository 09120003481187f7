// Scripts run against whatever owner fills a ScriptHost: everything they
// read and change is the host's (world, database, messages, root actions),
// nothing the game object holds beside it.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/Text.h"
#include "media/scrtone.h"
#include "platform/Platform.h"
#include "world/GameData.h"
#include "script/ScriptHost.h"
#include "script/ScriptUnit.h"
#include "support/Builders.h"
#include "root/Unit1.h"

using namespace rw;

namespace {

// Records what scripts ask of the owner, one text a call.
class RecordedActions : public ScriptActions {
public:
    void LoadSkyBox(const std::array<std::string, 6>& names) override { calls.push_back("sky " + names[0]); }
    std::string ContentPath(const std::string& folder, const std::string& name) const override {
        return "/small/" + folder + name;
    }
    void SetCameraMode(uint8_t mode) override { calls.push_back("mode " + std::to_string(mode)); }
    void PlaceCamera(bool eye, std::optional<int32_t> x, std::optional<int32_t> y,
                     std::optional<int32_t> z) override {
        auto text = [](std::optional<int32_t> v) { return v ? std::to_string(*v) : std::string("-"); };
        calls.push_back(std::string(eye ? "eye " : "look ") + text(x) + " " + text(y) + " " + text(z));
    }
    void SetFixedControls(bool fixed) override { calls.push_back(fixed ? "fixed" : "free"); }
    std::vector<std::string> calls;
};

// An owner of its own world, database, messages and actions. The runtime
// services come from a game object, whose own state must stay untouched.
struct SmallOwner {
    TForm1 game{"/nonexistent-project/"};
    World world;
    std::unique_ptr<GameDatabase> db = std::make_unique<GameDatabase>();
    RecordingMessages messages{false};
    Platform platform;
    std::mt19937 rng{7};
    int heroEvent = -1;
    ScreenTone tone;
    RecordedActions actions;
    TScriptRun engine{ScriptHost{world, db, platform, rng, heroEvent, *game.functions, *game.gamemenu,
                                 *game.kameraform, *game.bgzene, tone, actions}};

    SmallOwner() {
        platform.messages = &messages;
        engine.enabled = true;
    }
};

TEST(ScriptHost, AScriptChangesOnlyTheHostsGame) {
    SmallOwner o;
    o.db->variableNames[12].set("Gold");
    o.world.events.push_back(rwtest::NewEvent("Chest").Page(
        "var[Gold] = 5;\n"
        "switch[2] on;\n"
        "move_event[Boat] right, up;\n"
        "camera_mode[fix];\n"
        "camera_look_position[3, , 4];\n"
        "fix_controls;\n"
        "msg Gold: var(Gold) at event.x(Boat);\n"
        "var[Silver] = 1;"));
    o.world.events.push_back(rwtest::NewEvent("Boat").At(6, 2));

    const int r = o.engine.StartRun(0, 0);
    for (int i = 0; i < 50 && o.engine.validRun(r) && o.engine.runs[size_t(r)].event >= 0; ++i) {
        o.engine.RunScriptsFrame(17);
        while (o.engine.CloseMessage()) {}
    }

    EXPECT_EQ(o.db->variables[12], 5);
    EXPECT_EQ(o.db->switches[2], 1);
    EXPECT_EQ(o.world.events[1].moveQueue, (std::vector<MoveRecord>{{MoveRight, 0, -1}, {MoveUp, 0, -1}}));
    EXPECT_EQ(o.actions.calls, (std::vector<std::string>{"mode 4", "look 3 - 4", "fixed"}));
    ASSERT_EQ(o.engine.messagesShown.size(), 1u);
    EXPECT_EQ(o.engine.messagesShown[0], "Gold: 5 at 6");
    const std::string error = Hu("Nincs ilyen változó: Silver (EventID: 0, oldal: 1, sor: 8)");
    EXPECT_EQ(o.engine.errors, std::vector<std::string>{error});
    EXPECT_EQ(o.messages.shown, std::vector<std::string>{error});

    // The game object beside it saw none of it.
    EXPECT_TRUE(o.game.world.events.empty());
    EXPECT_EQ(o.game.db->variables[12], 0);
    EXPECT_EQ(o.game.db->switches[2], 0);
    EXPECT_EQ(o.game.camera.mode, CamFollow);
    EXPECT_TRUE(o.game.scriptRun->messagesShown.empty());
    EXPECT_TRUE(o.game.scriptRun->errors.empty());
}

}  // namespace
