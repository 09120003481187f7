// Event movement and collision on a small world.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "runtime/SmallWorld.h"

using namespace rwtest;
using rw::MoveRecord;

namespace {

// Move commands are negative codes handed to Mv; these three are the steps used most, and other
// codes appear inline in the tests below.
constexpr int kRight = -2, kDown = -3, kLeft = -4;

// Cells are 16 pixels wide, so x = 2 starts at px 32, and speed 3 moves 1.7 pixels a frame. The
// cell index changes when a step starts, so after nine frames x is already 3 while px is 47.3.
TEST(Movement, SpeedThreeCrossesACellInTenFramesAndSpendsTheSurplus) {
    SmallWorld w;
    int e = w.AddEvent(2, 2);
    w.Queue(e, {Mv(kRight), Mv(kRight)});
    w.Update(9);
    EXPECT_EQ(w.ev(e).x, 3);
    EXPECT_NEAR(w.ev(e).px, 32 + 9 * 1.7, 1e-3);
    // 47.3 + 1.7 = 49.0 overshoots 48 by 1.0, and that 1.0 is carried into the second right step.
    w.Update();
    // The tenth frame lands on 48 and spends the 1.0 left on the next step.
    EXPECT_EQ(w.ev(e).x, 4);
    EXPECT_NEAR(w.ev(e).px, 49.0, 1e-3);
    EXPECT_TRUE(w.ev(e).moveQueue.empty());
    EXPECT_EQ(w.ev(e).ap.facing(), 1);
}

// Ten frames reach 48 exactly and the 1.0 surplus goes down: py 32 + 1 = 33 and y becomes 3, not a
// full 1.7 step.
TEST(Movement, SurplusAfterACornerIsTheSurplusNotAFullStep) {
    SmallWorld w;
    int e = w.AddEvent(2, 2);
    w.Queue(e, {Mv(kRight), Mv(kDown)});
    w.Update(10);
    EXPECT_FLOAT_EQ(w.ev(e).px, 48);
    EXPECT_EQ(w.ev(e).y, 3);
    EXPECT_NEAR(w.ev(e).py, 33.0, 1e-3);
}

TEST(Movement, ArrivingBeforeABlockedStepWaitsThere) {
    // The continuation meets a blocked entry: it stays queued and the frame ends.
    SmallWorld w;
    // Wall on level 1 at x 4: the first step reaches 48 and the second can never start, even after
    // 30 frames.
    w.SetBlock(1, 4, 2);
    int e = w.AddEvent(2, 2);
    w.Queue(e, {Mv(kRight), Mv(kRight)});
    w.Update(30);
    EXPECT_EQ(w.ev(e).x, 3);
    EXPECT_FLOAT_EQ(w.ev(e).px, 48);
    ASSERT_EQ(w.ev(e).moveQueue.size(), 1u);
    EXPECT_EQ(w.ev(e).moveQueue[0], (MoveRecord{4, 2, 1}));
}

TEST(Movement, LeftAtTheWesternEdge) {
    struct Case { bool repeating; int x; float px; };
    // Each case gives the cell and pixel x expected once the left step has settled.
    for (Case c : {Case{false, 0, 0.0f}, Case{true, 19, 304.0f}}) {
        SCOPED_TRACE(c.repeating);
        // Three levels, 20 cells wide and 5 high; the last argument makes the map repeat.
        SmallWorld w(3, 20, 5, c.repeating);
        int e = w.AddEvent(0, 2);
        w.Queue(e, {Mv(kLeft)});
        w.Update();
        if (c.repeating) {
            // Past the edge the position jumps by the map's width.
            EXPECT_EQ(w.ev(e).x, 19);
            // 20 cells times 16 is 320, and one frame at 1.7 leaves 318.3.
            EXPECT_NEAR(w.ev(e).px, 320 - 1.7, 1e-3);
        } else {
            // On a plain map the step off the edge is dropped: the event stays, yet the queue
            // still empties.
            EXPECT_EQ(w.ev(e).x, 0);
            EXPECT_FLOAT_EQ(w.ev(e).px, 0);
        }
        EXPECT_TRUE(w.ev(e).moveQueue.empty());
        // Twelve more frames (13 in all, 22.1 pixels) are enough to finish a 16-pixel step: 19 *
        // 16 = 304.
        w.Update(12);
        EXPECT_EQ(w.ev(e).x, c.x);
        EXPECT_FLOAT_EQ(w.ev(e).px, c.px);
    }
}

// From x 2 to 17 is 15 cells east but only 5 cells west across the wrap (1, 0, 19, 18, 17), so the
// first frame must already show x 1.
TEST(Movement, GotoTakesTheShortWayRoundARepeatingMap) {
    SmallWorld w(3, 20, 5, true);
    int e = w.AddEvent(2, 2);
    w.Queue(e, {Goto(17, 2, 1)});
    int maxX = 2;
    // Five cells at ten frames each need 50 frames; 60 leave room for the step into 17 to settle
    // at 272 = 17 * 16.
    for (int i = 0; i < 60; ++i) {
        w.Update();
        // Only x values in the near half are tracked, so a walk east from 2 would raise maxX above
        // 2.
        if (w.ev(e).x <= 10) maxX = std::max(maxX, w.ev(e).x);
        if (i == 0) { EXPECT_EQ(w.ev(e).x, 1); }
    }
    EXPECT_EQ(maxX, 2);   // never walked east on the near side
    EXPECT_EQ(w.ev(e).x, 17);
    EXPECT_FLOAT_EQ(w.ev(e).px, 272);
    EXPECT_TRUE(w.ev(e).moveQueue.empty());
}

TEST(Movement, Wait50HoldsTheTwoFramesAfterTheOneThatReadIt) {
    SmallWorld w;
    int e = w.AddEvent(2, 2);
    w.Queue(e, {Mv(-25), Mv(kRight)});
    // The wait code -25 holds px at 32 on the frame that reads it and the two after; the fourth
    // frame starts the right step, 32 + 1.7.
    const float expected[] = {32, 32, 32, 33.7f};
    for (float px : expected) {
        w.Update();
        EXPECT_NEAR(w.ev(e).px, px, 1e-3);
    }
}

TEST(Movement, JumpRisesAndComesDown) {
    // Start then end at once: the arc still rises to the top and comes down.
    SmallWorld w;
    int e = w.AddEvent(2, 2);
    // Start-jump (-13) is queued straight before end-jump (-14).
    w.Queue(e, {Mv(-13), Mv(-14)});
    float top = 0;
    for (int i = 0; i < 40; ++i) {
        w.Update();
        top = std::max(top, w.ev(e).jumpHeight);
    }
    // The peak is checked with a little slack below the held height of 12.5.
    EXPECT_GE(top, 12.4f);
    EXPECT_FLOAT_EQ(w.ev(e).jumpHeight, 0);
    EXPECT_EQ(w.ev(e).ap.jumping, 0);

    // Held: it stays up at 12.5 until "jump end".
    int held = w.AddEvent(5, 5);
    w.Queue(held, {Mv(-13)});
    w.Update(30);
    EXPECT_FLOAT_EQ(w.ev(held).jumpHeight, 12.5f);
    w.Queue(held, {Mv(-14)});
    w.Update(30);
    EXPECT_FLOAT_EQ(w.ev(held).jumpHeight, 0);
}

// None of these commands moves the event; each is finished within three frames and only speed or
// facing changes.
TEST(Movement, CommandsThatFinishWhereTheEventStands) {
    struct Case { const char* what; int speed; int facing; std::vector<MoveRecord> moves; int wantSpeed; int wantFacing; };
    const Case cases[] = {
        {"spdup at 10", 10, 0, {Mv(-5)}, 11, 0},
        {"spdup twice at 10", 10, 0, {Mv(-5), Mv(-5)}, 11, 0},
        {"spddown at 0", 0, 0, {Mv(-6)}, 0, 0},
        {"face right", 3, 0, {Mv(-8)}, 3, 1},
        {"face up", 3, 0, {Mv(-7)}, 3, 2},
        {"turn right from 0", 3, 0, {Mv(-23)}, 3, 3},
        {"turn right from 2", 3, 2, {Mv(-23)}, 3, 1},
        {"turn left from 3", 3, 3, {Mv(-24)}, 3, 0},
        {"face event east", 3, 0, {Mv(-11, 1)}, 3, 1},
        {"unface event east", 3, 0, {Mv(-26, 1)}, 3, 3},
        {"face missing event", 3, 2, {Mv(-11, 99)}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmallWorld w;
        int e = w.AddEvent(2, 2, 1, c.speed);
        // Event 1 is 3 cells east and 1 south of event 0, so facing it means facing right.
        w.AddEvent(5, 3);   // event 1: mostly east of event 0
        w.ev(e).ap.setFacing(uint16_t(c.facing));
        w.Queue(e, c.moves);
        w.Update(3);
        EXPECT_EQ(w.ev(e).ap.speed, c.wantSpeed);
        EXPECT_EQ(w.ev(e).ap.facing(), c.wantFacing);
        EXPECT_TRUE(w.ev(e).moveQueue.empty());
        EXPECT_EQ(w.ev(e).x, 2);
    }
}

TEST(Movement, LaddersAndFalling) {
    // Five levels, ten by ten cells.
    SmallWorld w(5, 10, 10);
    // Ladder blocks on levels 1 and 2 at cell (3, 2), right beside the climber.
    w.SetBlock(1, 3, 2, false, true);   // a ladder two levels high
    w.SetBlock(2, 3, 2, false, true);
    int climber = w.AddEvent(2, 2);
    w.Queue(climber, {Mv(kRight)});
    // Third argument is the level: both start on level 4.
    int faller = w.AddEvent(6, 6, 4);
    int flyer = w.AddEvent(7, 7, 4);
    w.ev(flyer).fly = 1;

    w.Update();
    EXPECT_EQ(w.ev(faller).z, 1);   // several levels at once
    // The level index drops to 1 at once while the pixel height only falls 2.125 from 64.
    EXPECT_NEAR(w.ev(faller).pz, 64 - 2.125, 1e-3);
    w.Update(60);
    // The climber ends one level above the top ladder block, pz 48 = 3 * 16.
    EXPECT_EQ(w.ev(climber).z, 3);   // up to the top of the ladder, and it stays there
    EXPECT_FLOAT_EQ(w.ev(climber).pz, 48);
    EXPECT_EQ(w.ev(climber).x, 3);
    // The faller settles at 16, level 1's height; the flying event never falls.
    EXPECT_FLOAT_EQ(w.ev(faller).pz, 16);
    EXPECT_EQ(w.ev(flyer).z, 4);
}

TEST(Movement, TwoEventsMayEnterOneFreeCellInTheSameFrame) {
    SmallWorld w;
    int a = w.AddEvent(2, 2), b = w.AddEvent(4, 2);
    w.ev(a).ap.blocking = w.ev(b).ap.blocking = 1;
    w.Queue(a, {Mv(kRight)});
    w.Queue(b, {Mv(kLeft)});
    // Blocking flags are taken from the frame before, so neither event sees the other's move into
    // (3, 2).
    w.Update();
    EXPECT_EQ(w.ev(a).x, 3);
    EXPECT_EQ(w.ev(b).x, 3);
    // From the next frame on the cell is flagged, and the old cells are not.
    w.Update();
    EXPECT_EQ(w.form->game.world.grid.at(1, 3, 2).blockedByEvent, 1);
    EXPECT_EQ(w.form->game.world.grid.at(1, 2, 2).blockedByEvent, 0);
}

// With the first step blocked, the queue is either kept whole or the blocked step is thrown away
// so the next step runs.
TEST(Movement, BlockedStepIsRetriedOrDropped) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        SmallWorld w;
        w.SetBlock(1, 3, 2);
        int e = w.AddEvent(2, 2);
        w.ev(e).skipBlockedStep = skip;
        w.Queue(e, {Mv(kRight), Mv(kDown)});
        w.Update(20);
        EXPECT_EQ(w.ev(e).x, 2);
        EXPECT_EQ(w.ev(e).y, skip ? 3 : 2);
        EXPECT_EQ(w.ev(e).moveQueue.size(), skip ? 0u : 2u);
    }
}

TEST(Movement, SlipThroughAndTheCollisionTest) {
    SmallWorld plain(3, 10, 10), wrap(3, 10, 10, true);
    for (SmallWorld* w : {&plain, &wrap}) {
        w->SetBlock(1, 9, 5);
        int e = w->AddEvent(0, 5);
        auto& f = w->form->functions();
        bool rep = w->form->game.world.grid.repeating();
        EXPECT_TRUE(f.IsCellBlocked(e, 1, 9, 5));
        // Column -1 wraps to the wall in column 9 on a repeating map; on a plain map it clamps to
        // column 0.
        EXPECT_EQ(f.IsCellBlocked(e, 1, -1, 5), rep);   // wraps to the wall, or clamps to a free cell
        EXPECT_TRUE(f.IsCellBlocked(e, 0, 4, 4));       // the floor
        // slipThrough ignores walls, but the plain map's edge still counts as blocked.
        w->ev(e).slipThrough = 1;
        EXPECT_FALSE(f.IsCellBlocked(e, 1, 9, 5));
        EXPECT_EQ(f.IsCellBlocked(e, 1, -1, 5), !rep);  // only the edge of a plain map holds it
    }
}

TEST(Movement, HeroBumpingATouchEventStartsItOnce) {
    struct Case { uint8_t trigger; int runs; };
    // Touch triggers start one run even though the hero retries the blocked step every frame;
    // push-key does not start on a bump.
    for (Case c : {Case{rw::TriggerHeroTouch, 1}, Case{rw::TriggerEventTouch, 1}, Case{rw::TriggerPushKey, 0}}) {
        SCOPED_TRACE(int(c.trigger));
        SmallWorld w;
        int hero = w.AddEvent(2, 2);
        w.MakeHero(hero);
        int sign = w.AddEvent(3, 2);
        w.ev(sign).ap.blocking = 1;
        w.ev(sign).trigger = c.trigger;
        w.Queue(hero, {Mv(kRight)});
        w.Update(5);
        EXPECT_EQ(w.RunsOf(sign), c.runs);
        EXPECT_EQ(w.form->scriptRun().heroBlocking, c.runs);
        // The started run is marked as blocking the hero, and the global counter shows it.
        if (c.runs) { EXPECT_EQ(w.form->scriptRun().runs[0].heroBlocking, 1); }
        EXPECT_EQ(w.ev(hero).x, 2);
    }
}

TEST(Movement, EventTouchEventRetryingIntoTheHero) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip);
        SmallWorld w;
        int hero = w.AddEvent(3, 2);
        w.MakeHero(hero);
        int bull = w.AddEvent(4, 2);
        w.ev(bull).trigger = rw::TriggerEventTouch;
        w.ev(bull).skipBlockedStep = skip;
        w.Queue(bull, {Mv(kLeft)});
        w.Update(3);
        // Retrying the blocked step every frame starts a run each frame (3 in 3 frames); dropping
        // it after the first bump starts just one.
        EXPECT_EQ(w.RunsOf(bull), skip ? 1 : 3);
    }
}

// On a 10-wide repeating map the cell left of x 0 is x 9, where the sign stands.
TEST(Movement, TouchAcrossTheEdgeOfARepeatingMap) {
    SmallWorld w(3, 10, 10, true);
    int hero = w.AddEvent(0, 4);
    w.MakeHero(hero);
    int sign = w.AddEvent(9, 4);
    w.ev(sign).ap.blocking = 1;
    w.ev(sign).trigger = rw::TriggerHeroTouch;
    w.Queue(hero, {Mv(kLeft)});
    w.Update(2);
    EXPECT_EQ(w.RunsOf(sign), 1);
}

TEST(Movement, CarriedEventsRideOnTheirCarrier) {
    SmallWorld w;
    int raft = w.AddEvent(2, 2);
    int cart = w.AddEvent(5, 5);
    w.ev(cart).carriedBy = raft;
    w.Queue(raft, {Mv(kRight), Mv(kRight)});
    // The carried event's own queue is not processed while it has a valid carrier.
    w.Queue(cart, {Mv(kDown)});   // ignored while carried
    w.Update(25);
    // The raft moves from 2 to 4, and the cart copies its cell and pixel position, one level (16
    // pixels) higher.
    EXPECT_EQ(w.ev(cart).x, 4);
    EXPECT_EQ(w.ev(cart).y, 2);
    EXPECT_FLOAT_EQ(w.ev(cart).px, w.ev(raft).px);
    EXPECT_FLOAT_EQ(w.ev(cart).pz, w.ev(raft).pz + 16);

    // A carrier that is no other event is ignored: the event moves on its own.
    for (int bad : {99, -7, cart}) {
        w.ev(cart).carriedBy = bad;
        w.ev(cart).x = 7; w.ev(cart).y = 7; w.ev(cart).z = 1;
        w.ev(cart).px = w.ev(cart).py = 112; w.ev(cart).pz = 16;
        w.ev(cart).moveQueue = {Mv(kDown)};
        w.Update(12);
        EXPECT_EQ(w.ev(cart).y, 8);
        EXPECT_FLOAT_EQ(w.ev(cart).pz, 16);
    }
}

TEST(Movement, WaitMarkerIsReleasedWhenTheEventRestsWithNothingQueued) {
    SmallWorld w;
    int e = w.AddEvent(2, 2);
    w.ev(e).waitMarker = true;
    w.Queue(e, {Mv(kRight)});
    // After nine frames the step is still under way, so the marker stays set.
    w.Update(9);
    EXPECT_TRUE(w.ev(e).waitMarker);
    // By frame eleven the step has ended with nothing queued, so the marker is cleared.
    w.Update(2);
    EXPECT_FALSE(w.ev(e).waitMarker);
}

// With scripts disabled, queued moves are neither processed nor dropped.
TEST(Movement, ScriptsOffNothingMoves) {
    SmallWorld w;
    w.form->scriptRun().enabled = false;
    int e = w.AddEvent(2, 2);
    w.Queue(e, {Mv(kRight)});
    w.Update(5);
    EXPECT_EQ(w.ev(e).x, 2);
    EXPECT_EQ(w.ev(e).moveQueue.size(), 1u);
}

TEST(Movement, EventLightFollowsTheEventExactly) {
    SmallWorld w(4, 12, 12, true);
    int a = w.AddEvent(1, 1), b = w.AddEvent(6, 6);
    w.ev(a).light = {60, -20, 7};
    w.ev(b).light = {33, 33, 33};
    // Event a's route ends at (5, 9) on level 1, well within the 200 frames.
    w.Queue(a, {Mv(kLeft), Mv(kLeft), Mv(kDown), Goto(5, 9, 1)});
    w.Update(200);
    w.form->functions().RemoveEventLight(w.ev(b));
    w.ev(b).visible = false;   // hidden: its light stays off
    // A few more frames confirm that b's removed light is not placed again while it is hidden.
    w.Update(3);

    // Reference grid of the same size with only a's light spread from its final cell; every cell's
    // event light must match it.
    rw::WorldGrid ref;
    ref.resize(4, 12, 12, true);
    ref.setRepeating(true);
    ASSERT_TRUE(w.ev(a).lightPlaced);
    EXPECT_EQ(w.ev(a).x, 5);
    rw::SpreadLight(ref, 1, 5, 9, 60, -20, 7, rw::LightTarget::Event);
    auto& g = w.form->game.world.grid;
    for (size_t i = 0; i < g.cellCount(); ++i) ASSERT_EQ(g.atIndex(i).eventLight, ref.atIndex(i).eventLight) << i;
}

TEST(Movement, FlagsAndCellListsMatchAFullSweepEveryFrame) {
    // Many wandering events; after each frame the flags kept from the frame
    // before and this frame's cell lists must be what sweeping every cell
    // against every event gives.
    SmallWorld w(3, 12, 12, true);
    // Fixed seed, so each run checks the same random world.
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i) {
        int e = w.AddEvent(int(rng() % 12), int(rng() % 12), 1, int(rng() % 6));
        w.ev(e).ap.blocking = rng() % 2;
        w.ev(e).ap.ladder = rng() % 3 == 0;
        w.ev(e).visible = rng() % 5 != 0;
    }
    auto& world = w.form->game.world;
    for (int frame = 0; frame < 150; ++frame) {
        for (auto& e : world.events)
            if (e.moveQueue.empty()) e.moveQueue.push_back(Mv(-1 - int(rng() % 4)));
        // Copied before the update because the blocking and ladder flags describe where events
        // stood in the previous frame.
        std::vector<rw::NPC> before = world.events;
        w.Update();
        auto& g = world.grid;
        for (int z = 0; z < g.zCount(); ++z)
            for (int x = 0; x < g.xCount(); ++x)
                for (int y = 0; y < g.yCount(); ++y) {
                    bool blocked = false, ladder = false;
                    std::vector<int32_t> here;
                    for (size_t i = 0; i < before.size(); ++i) {
                        const rw::NPC& b = before[i];
                        // Hidden events neither block nor form ladders.
                        if (b.visible && b.x == x && b.y == y && b.z == z) {
                            blocked |= b.ap.blocking != 0;
                            ladder |= b.ap.ladder != 0;
                        }
                        const rw::NPC& a = world.events[i];
                        // The cell lists, unlike the flags, follow the positions after this frame.
                        if (a.visible && a.x == x && a.y == y && a.z == z) here.push_back(int32_t(i));
                    }
                    const rw::wmap& c = g.at(z, x, y);
                    ASSERT_EQ(c.blockedByEvent != 0, blocked) << frame << " " << z << "," << x << "," << y;
                    ASSERT_EQ(c.ladderByEvent != 0, ladder) << frame;
                    const std::vector<int32_t>* list = world.cellEvents(z, x, y);
                    // An empty cell may have no list at all, which counts as an empty list.
                    ASSERT_EQ(list ? *list : std::vector<int32_t>{}, here) << frame;
                }
    }
}

}  // namespace
