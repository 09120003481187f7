// Hero control with scripted keys, frame by frame through the main loop.
#include <gtest/gtest.h>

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
            w.form->camera.viewDir = d;
            w.Frames(20, std::string("1 ") + keys[k] + " tap\n");
            EXPECT_EQ(w.h().x, table[d][k].x);
            EXPECT_EQ(w.h().y, table[d][k].y);
            EXPECT_FLOAT_EQ(w.h().px, 16.0f * table[d][k].x);
            EXPECT_FLOAT_EQ(w.h().py, 16.0f * table[d][k].y);
        }
}

TEST(HeroControl, LetterKeysAndTheLastHeldKeyWins) {
    HeroWorld w;
    w.form->camera.viewDir = 1;   // up leads to +x, left to -y
    w.Frames(20, "1 K down\n1 H down\n2 K up\n2 H up\n");
    EXPECT_EQ(w.h().x, 5);
    EXPECT_EQ(w.h().y, 4);
}

TEST(HeroControl, ReleasingAKeyDropsOnlyAStepNotYetBegun) {
    HeroWorld w;
    w.form->camera.viewDir = 1;
    // Held for five frames: the first step is under way when the key comes up.
    w.Frames(40, "0 Up down\n5 Up up\n");
    EXPECT_EQ(w.h().x, 6);
    EXPECT_FLOAT_EQ(w.h().px, 96);
    EXPECT_TRUE(w.h().moveQueue.empty());

    HeroWorld held;
    held.form->camera.viewDir = 1;
    held.Frames(40, "0 Up down\n15 Up up\n");
    EXPECT_EQ(held.h().x, 7);
}

TEST(HeroControl, TheMeaningOfKeysHoldsWhileAKeyIsHeld) {
    HeroWorld w;
    w.form->camera.viewDir = 1;
    w.Frames(2, "0 Up down\n");
    w.form->camera.viewDir = 2;   // the camera swings round during the walk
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
        w.Frames(3, "1 Enter tap\n");
        EXPECT_EQ(w.RunsOf(sign), c.runs);
        EXPECT_EQ(w.form->scriptRun->heroBlocking, c.runs);
        if (c.runs) {
            EXPECT_EQ(w.ev(sign).ap.facing(), 3);   // turned to face the hero
            EXPECT_FALSE(w.ev(sign).waitMarker);
        }
    }
}

TEST(HeroControl, TouchEventsStartOnEnteringACellNotWhileStanding) {
    HeroWorld w;
    w.form->camera.viewDir = 1;
    int mat = w.AddEvent(6, 5);
    w.ev(mat).trigger = rw::TriggerHeroTouch;
    int plate = w.AddEvent(6, 5);
    w.ev(plate).trigger = rw::TriggerEventTouch;
    w.Frames(3);
    EXPECT_EQ(w.RunsOf(mat), 0);
    w.Frames(20, "0 Up tap\n");
    EXPECT_EQ(w.h().x, 6);
    EXPECT_EQ(w.RunsOf(mat), 1);
    EXPECT_EQ(w.RunsOf(plate), 1);
    // The runs end; standing on the cell starts nothing more.
    w.form->scriptRun->runs.clear();
    w.form->scriptRun->heroBlocking = 0;
    w.Frames(20);
    EXPECT_EQ(w.RunsOf(mat), 0);
    // Away and back again starts it again.
    w.Frames(60, "0 Left tap\n30 Right tap\n");
    EXPECT_EQ(w.h().x, 6);
    EXPECT_EQ(w.RunsOf(mat), 1);
}

TEST(HeroControl, AHeroBlockingRunFreezesTheKeys) {
    HeroWorld w;
    w.form->scriptRun->heroBlocking = 1;
    w.Frames(20, "0 Up down\n");
    EXPECT_EQ(w.h().x, 5);
    EXPECT_EQ(w.h().y, 5);
    EXPECT_TRUE(w.h().moveQueue.empty());
}

TEST(HeroControl, FixedControlsTurnOncePerKeyPress) {
    HeroWorld w;
    w.form->kameraform->fixedControls = true;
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
    auto& k = *w.form->kameraform;
    w.form->FormKeyDown(rw::Key::Right);
    EXPECT_EQ(k.lastKey, 39);
    w.form->FormKeyUp(rw::Key::Right);
    EXPECT_EQ(k.lastKey, 0);
    bool full = w.form->fullScreen;
    w.form->FormKeyDown(rw::Key::Enter, true);
    EXPECT_NE(w.form->fullScreen, full);
}

}  // namespace
