// Hero control with scripted keys, frame by frame through the main loop.
#include <gtest/gtest.h>

#include <array>

#include "runtime/SmallWorld.h"

using namespace rwtest;

namespace {

// A world with the hero resting on (5, 5, 1).
struct HeroWorld : SmallWorld {
    HeroWorld() {
        hero = AddEvent(5, 5);
        MakeHero(hero);
    }
    int hero = -1;
    rw::NPC& h() { return ev(hero); }
    // Places the follow camera five cells behind the hero so that it looks
    // toward `d` (0 +y, 1 +x, 2 -y, 3 -x), and lets it jump there.
    void Look(int d) {
        static const std::array<int, 3> kEye[4] = {{0, -5, 3}, {-5, 0, 3}, {0, 5, 3}, {5, 0, 3}};
        form->camera.mode = rw::CamFollow;
        form->camera.eyeFollow = kEye[d];
        form->kameraform().CameraJump();
        Frames(1);   // the next camera step reads the direction from where the camera now is
        ASSERT_EQ(form->camera.viewDir, d);
    }
};

TEST(HeroControl, KeysMoveRelativeToTheViewingDirection) {
    // Rows: viewing direction; columns: Up, Down, Right, Left; cells reached.
    struct Cell { int x, y; };
    const Cell table[4][4] = {
        {{5, 6}, {5, 4}, {4, 5}, {6, 5}},   // looking toward +y
        {{6, 5}, {4, 5}, {5, 6}, {5, 4}},   // toward +x
        {{5, 4}, {5, 6}, {6, 5}, {4, 5}},   // toward -y
        {{4, 5}, {6, 5}, {5, 4}, {5, 6}},   // toward -x
    };
    const char* keys[4] = {"Up", "Down", "Right", "Left"};
    for (int d = 0; d < 4; ++d)
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(std::string("direction ") + std::to_string(d) + " key " + keys[k]);
            HeroWorld w;
            w.Look(d);
            w.Frames(20, std::string("1 ") + keys[k] + " tap\n");
            EXPECT_EQ(w.h().x, table[d][k].x);
            EXPECT_EQ(w.h().y, table[d][k].y);
            EXPECT_FLOAT_EQ(w.h().px, 16.0f * table[d][k].x);
            EXPECT_FLOAT_EQ(w.h().py, 16.0f * table[d][k].y);
        }
}

TEST(HeroControl, LetterKeysAndTheLastHeldKeyWins) {
    HeroWorld w;
    w.Look(1);   // up leads to +x, left to -y
    w.Frames(20, "1 K down\n1 H down\n2 K up\n2 H up\n");
    EXPECT_EQ(w.h().x, 5);
    EXPECT_EQ(w.h().y, 4);
}

TEST(HeroControl, ReleasingAKeyDropsOnlyAStepNotYetBegun) {
    HeroWorld w;
    w.Look(1);
    // Held for five frames: the first step is under way when the key comes up.
    w.Frames(40, "0 Up down\n5 Up up\n");
    EXPECT_EQ(w.h().x, 6);
    EXPECT_FLOAT_EQ(w.h().px, 96);
    EXPECT_TRUE(w.h().moveQueue.empty());

    HeroWorld held;
    held.Look(1);
    held.Frames(40, "0 Up down\n15 Up up\n");
    EXPECT_EQ(held.h().x, 7);
}

TEST(HeroControl, TheMeaningOfKeysHoldsWhileAKeyIsHeld) {
    HeroWorld w;
    w.Look(1);
    w.Frames(2, "0 Up down\n");
    w.Look(2);   // the camera swings round during the walk
    w.Frames(20, "19 Up up\n");
    EXPECT_EQ(w.h().y, 5);
    EXPECT_GT(w.h().x, 6);
}

TEST(HeroControl, ConfirmStartsPushKeyEvents) {
    struct Case { const char* what; int x, y; bool blocking; int runs; };
    const Case cases[] = {
        {"in front, blocking", 6, 5, true, 1},
        {"in front, not blocking", 6, 5, false, 0},
        {"own cell", 5, 5, false, 1},
        {"behind, blocking", 4, 5, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeroWorld w;
        w.h().ap.setFacing(1);
        int sign = w.AddEvent(c.x, c.y);
        w.ev(sign).ap.blocking = c.blocking;
        w.ev(sign).waitMarker = true;
        w.ev(sign).pages[0] = "msg Hello;";
        w.Frames(3, "1 Enter tap\n");
        EXPECT_EQ(w.RunsOf(sign), c.runs);
        EXPECT_EQ(w.form->scriptRun().heroBlocking, c.runs);
        EXPECT_EQ(w.form->scriptRun().messages.size(), size_t(c.runs));
        if (c.runs) {
            EXPECT_EQ(w.ev(sign).ap.facing(), 3);   // turned to face the hero
            EXPECT_FALSE(w.ev(sign).waitMarker);
        }
    }
}

TEST(HeroControl, ConfirmClosesTheMessageOnScreenAndItsRunGoesOn) {
    HeroWorld w;
    w.h().ap.setFacing(1);
    int sign = w.AddEvent(6, 5);
    w.ev(sign).ap.blocking = 1;
    w.ev(sign).pages[0] = "msg Hello;\nvar[1] = 7;";
    auto& s = w.form->scriptRun();
    // Enter held for two frames: the first starts the sign, the second comes
    // while the new message is still sliding in and does nothing.
    w.Frames(10, "1 Enter down\n3 Enter up\n");
    ASSERT_EQ(s.messages.size(), 1u);
    EXPECT_EQ(s.messages.front().closing, 0);
    EXPECT_EQ(w.RunsOf(sign), 1);
    // Another press closes it (the box slides out); the run goes on to its
    // end and frees the hero.
    w.Frames(10, "0 Enter tap\n");
    EXPECT_TRUE(s.messages.empty());
    EXPECT_EQ(w.form->game.db->variables[1], 7);
    EXPECT_EQ(w.RunsOf(sign), 0);
    EXPECT_EQ(s.heroBlocking, 0);
    // The press that closed the message started nothing; the next one does.
    w.Frames(3, "0 Enter tap\n");
    EXPECT_EQ(w.RunsOf(sign), 1);
}

// A cut scene has no hero event (none placed, or cleared by the script
// itself): the confirm key still closes its message and the run goes on.
TEST(HeroControl, ConfirmClosesAMessageWithoutAHeroEvent) {
    const char* scripts[] = {
        "msg Hello;\nvar[1] = 7;\nmsg Bye;\nvar[2] = 8;",
        "set_hero_id[this] = ;\nmsg Hello;\nvar[1] = 7;\nmsg Bye;\nvar[2] = 8;",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        SmallWorld w;
        int scene = w.AddEvent(2, 2);
        if (std::string(script).rfind("set_hero_id", 0) == 0) w.MakeHero(scene);
        w.ev(scene).pages[0] = script;
        auto& s = w.form->scriptRun();
        ASSERT_GE(s.StartRun(scene, 0), 0);
        w.Frames(10);
        EXPECT_EQ(w.form->hero.event, -1);
        ASSERT_EQ(s.messages.size(), 1u);
        w.Frames(10, "0 Enter tap\n");
        EXPECT_EQ(w.form->game.db->variables[1], 7);
        ASSERT_EQ(s.messages.size(), 1u);
        w.Frames(10, "0 Enter tap\n");
        EXPECT_TRUE(s.messages.empty());
        EXPECT_EQ(w.form->game.db->variables[2], 8);
        EXPECT_EQ(w.RunsOf(scene), 0);
        EXPECT_TRUE(w.messages.shown.empty());
    }
}

TEST(HeroControl, ConfirmMarksOnlyAMessageThatHasSlidIn) {
    HeroWorld w;
    auto& s = w.form->scriptRun();
    s.messages.push_back(rw::goMSG{"", "sliding", -1, 0});
    s.messages.back().slide = 120;
    w.form->keys.set(rw::Key::Enter, true);
    w.form->kameraform().RefreshInput();
    w.form->kameraform().HeroControl();
    EXPECT_EQ(s.messages.front().closing, 0);
    s.messages.front().slide = 0;
    w.form->kameraform().RefreshInput();
    w.form->kameraform().HeroControl();
    EXPECT_EQ(s.messages.front().closing, 1);
    EXPECT_FALSE(w.form->kameraform().input.confirm);   // the press is used up
    EXPECT_EQ(s.messages.size(), 1u);                   // closing; the box takes it away
}

TEST(HeroControl, TouchEventsStartOnEnteringACellNotWhileStanding) {
    HeroWorld w;
    w.Look(1);
    int mat = w.AddEvent(6, 5);
    w.ev(mat).trigger = rw::TriggerHeroTouch;
    w.ev(mat).pages[0] = "msg Mat;";
    int plate = w.AddEvent(6, 5);
    w.ev(plate).trigger = rw::TriggerEventTouch;
    w.ev(plate).pages[0] = "msg Plate;";
    w.Frames(3);
    EXPECT_EQ(w.RunsOf(mat), 0);
    w.Frames(20, "0 Up tap\n");
    EXPECT_EQ(w.h().x, 6);
    EXPECT_EQ(w.RunsOf(mat), 1);
    EXPECT_EQ(w.RunsOf(plate), 1);
    // The messages are closed and the runs end; standing on the cell starts
    // nothing more.
    w.Frames(40, "0 Enter tap\n15 Enter tap\n");
    EXPECT_EQ(w.LiveRuns(), 0);
    EXPECT_EQ(w.form->scriptRun().messagesShown.size(), 2u);
    // Away and back again starts them again.
    w.Frames(60, "0 Left tap\n30 Right tap\n");
    EXPECT_EQ(w.h().x, 6);
    EXPECT_EQ(w.h().y, 5);
    EXPECT_EQ(w.RunsOf(mat), 1);
    EXPECT_EQ(w.RunsOf(plate), 1);
}

TEST(HeroControl, AHeroBlockingRunFreezesTheKeys) {
    HeroWorld w;
    w.form->scriptRun().heroBlocking = 1;
    w.Frames(20, "0 Up down\n");
    EXPECT_EQ(w.h().x, 5);
    EXPECT_EQ(w.h().y, 5);
    EXPECT_TRUE(w.h().moveQueue.empty());
}

TEST(HeroControl, FixedControlsTurnOncePerKeyPress) {
    HeroWorld w;
    w.form->camera.fixedControls = true;
    w.h().ap.setFacing(1);
    w.Frames(6, "0 Right down\n");
    EXPECT_EQ(w.h().ap.facing(), 0);   // one turn, though held
    w.Frames(6, "0 Right down\n");     // the key repeats
    EXPECT_EQ(w.h().ap.facing(), 3);
    w.Frames(1, "0 Right up\n");
    w.Frames(20, "0 Up tap\n");        // forward by the facing
    EXPECT_EQ(w.h().x, 4);
    EXPECT_EQ(w.h().y, 5);
    w.Frames(20, "0 Down tap\n");      // down does nothing
    EXPECT_EQ(w.h().x, 4);
}

TEST(HeroControl, KeyHandlers) {
    HeroWorld w;
    const auto& cam = w.form->camera;
    w.form->FormKeyDown(rw::Key::Right);
    EXPECT_EQ(cam.lastKey, 39);
    w.form->FormKeyUp(rw::Key::Right);
    EXPECT_EQ(cam.lastKey, 0);
    bool full = w.form->flags.fullScreen;
    w.form->FormKeyDown(rw::Key::Enter, true);
    EXPECT_NE(w.form->flags.fullScreen, full);
}

}  // namespace
