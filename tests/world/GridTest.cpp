#include <gtest/gtest.h>

#include "world/GameData.h"
#include "world/World.h"

using namespace rw;

namespace {
WorldGrid MakeGrid(int z, int x, int y, bool repeat) {
    WorldGrid g;
    g.resize(z, x, y, true);
    g.setRepeating(repeat);
    return g;
}
}  // namespace

TEST(SpreadLight, SharesByRoundedDistance) {
    // Offsets from the centre and the red share they receive.
    struct Case { int red, dz, dx, dy, expect; };
    const Case cases[] = {
        {100, 0, 0, 0, 100},  // d = 1
        {100, 0, 1, 0, 50},   // distance 1 -> d = 2
        {100, 0, 1, 1, 50},   // sqrt 2 -> 2.41 -> 2
        {100, 1, 1, 1, 33},   // sqrt 3
        {100, 1, 2, 1, 33},   // sqrt 6
        {100, 0, 2, 2, 25},   // sqrt 8
        {100, 2, 2, 2, 25},   // sqrt 12
        {100, 0, 3, 2, 20},   // sqrt 13
        {100, 0, 4, 2, 20},   // sqrt 20
        {100, 1, 4, 2, 0},    // sqrt 21: out of reach
        {100, 0, 5, 0, 0},
        {5, 0, 1, 0, 2},      // 2.5 rounds to the even 2
        {-100, 0, 1, 0, -50},
    };
    for (const Case& c : cases) {
        WorldGrid g = MakeGrid(11, 11, 11, false);
        SpreadLight(g, 5, 5, 5, c.red, 0, 0, LightTarget::Block);
        EXPECT_EQ(g.at(5 + c.dz, 5 + c.dx, 5 + c.dy).blockLight.r, c.expect)
            << "red " << c.red << " at " << c.dz << "," << c.dx << "," << c.dy;
        EXPECT_EQ(g.at(5 + c.dz, 5 + c.dx, 5 + c.dy).eventLight.r, 0);
    }
}

TEST(SpreadLight, EdgesWrapOnlyOnRepeatingMaps) {
    WorldGrid plain = MakeGrid(1, 10, 10, false);
    SpreadLight(plain, 0, 0, 0, 100, 0, 0, LightTarget::Event);
    EXPECT_EQ(plain.at(0, 9, 0).eventLight.r, 0);

    WorldGrid rep = MakeGrid(1, 10, 10, true);
    SpreadLight(rep, 0, 0, 0, 100, 0, 0, LightTarget::Event);
    EXPECT_EQ(rep.at(0, 9, 0).eventLight.r, 50);  // x = -1 wraps to 9

    // With x-count 3 the offsets wrap several times onto the same cells.
    WorldGrid narrow = MakeGrid(1, 3, 1, true);
    SpreadLight(narrow, 0, 1, 0, 100, 0, 0, LightTarget::Block);
    // Every y offset folds onto the single row and x offsets -3, 0, 3 onto
    // the centre column: 666 in all, worked out by hand from the share table.
    EXPECT_EQ(narrow.at(0, 1, 0).blockLight.r, 666);
}

TEST(SpreadLight, NegatedColourRestoresTheSums) {
    WorldGrid g = MakeGrid(3, 7, 7, true);
    SpreadLight(g, 1, 3, 3, 77, -33, 5, LightTarget::Event);
    SpreadLight(g, 1, 3, 3, -77, 33, -5, LightTarget::Event);
    for (size_t i = 0; i < g.cellCount(); ++i) EXPECT_TRUE(g.atIndex(i).eventLight.isZero());
}

TEST(GetCellCopy, LookupRules) {
    WorldGrid rep = MakeGrid(2, 30, 5, true);
    rep.at(0, 0, 0).ap.shape = 3;
    rep.at(0, 29, 0).ap.shape = 4;
    WorldGrid plain = MakeGrid(1, 1, 1, false);
    plain.at(0, 0, 0).ap.shape = 1;

    struct Case { const WorldGrid* g; int z, x, y; int shape; bool blocking; };
    const Case cases[] = {
        {&rep, 0, 30, 0, 3, false},   // wraps to x = 0
        {&rep, 0, -1, 0, 4, false},   // wraps to x = 29
        {&rep, 0, 0, 5, 3, false},    // y wraps too
        {&rep, -1, 0, 0, 0, true},    // levels never wrap
        {&rep, 2, 0, 0, 0, true},
        {&plain, 0, 0, 0, 1, false},
        {&plain, 0, 1, 0, 0, true},   // every neighbour of a 1x1x1 map is outside
        {&plain, 0, 0, -1, 0, true},
    };
    for (const Case& c : cases) {
        wmap w = GetCellCopy(*c.g, c.z, c.x, c.y);
        EXPECT_EQ(w.ap.shape, c.shape) << c.z << "," << c.x << "," << c.y;
        EXPECT_EQ(w.ap.blocking != 0, c.blocking) << c.z << "," << c.x << "," << c.y;
    }
}

TEST(WorldGrid, ResizeKeepsCoveredCellsUnlessCleared) {
    WorldGrid g = MakeGrid(2, 3, 4, false);
    g.at(1, 2, 3).ap.shape = 5;
    g.at(0, 1, 1).ap.shape = 2;
    g.resize(2, 2, 5, false);
    EXPECT_EQ(g.at(0, 1, 1).ap.shape, 2);
    EXPECT_EQ(g.at(1, 1, 4).ap.shape, 0);
    g.resize(2, 2, 5, true);
    EXPECT_EQ(g.at(0, 1, 1).ap.shape, 0);
}

TEST(CellAnimation, PlaysItsFramesThenRemovesItsLight) {
    auto db = std::make_unique<GameDatabase>();
    AnimationRecord& a = db->animations[7];
    a.name.set("spark");
    a.frames = 2;
    a.speed = 0;            // 1.25 per ms: 1000 after 800 ms
    a.lightR = 40;
    World w;
    w.grid.resize(1, 5, 5, true);
    w.StartCellAnimation(db->animations, 0, 2, 2, "  SPARK ");
    ASSERT_NE(w.cellAnimation(0, 2, 2), nullptr);
    EXPECT_EQ(w.cellAnimation(0, 2, 2)->number, 7);
    EXPECT_EQ(w.grid.at(0, 2, 2).eventLight.r, 40);
    int frames = 0;
    while (w.cellAnimation(0, 2, 2) && frames < 1000) { w.CellRefresh(&db->animations, 20); ++frames; }
    // 2 frames of 1000 units at 25 units per 20 ms frame.
    EXPECT_EQ(frames, 80);
    EXPECT_EQ(w.grid.at(0, 2, 2).eventLight.r, 0);

    // Unknown names and cells outside the grid start nothing.
    w.StartCellAnimation(db->animations, 0, 2, 2, "nothing");
    w.StartCellAnimation(db->animations, 3, 2, 2, "7");
    EXPECT_EQ(w.cellAnimation(0, 2, 2), nullptr);
}

TEST(CellAnimation, NextAnimationStartsWhenOneEnds) {
    auto db = std::make_unique<GameDatabase>();
    db->animations[1].frames = 1;
    db->animations[1].next = 2;
    db->animations[2].frames = 1;
    db->animations[2].name.set("two");
    World w;
    w.grid.resize(1, 3, 3, true);
    w.StartCellAnimation(db->animations, 0, 1, 1, "1");
    EXPECT_EQ(w.cellAnimation(0, 1, 1)->next, "2");
    for (int i = 0; i < 48 && w.cellAnimation(0, 1, 1)->number == 1; ++i) w.CellRefresh(&db->animations, 17);
    ASSERT_NE(w.cellAnimation(0, 1, 1), nullptr);
    EXPECT_EQ(w.cellAnimation(0, 1, 1)->number, 2);
    // An explicit next replaces the table's; "0" and negative numbers do not.
    const std::string two = "TWO", zero = "0";
    w.StartCellAnimation(db->animations, 0, 0, 0, "1", &two);
    EXPECT_EQ(w.cellAnimation(0, 0, 0)->next, "two");
    w.StartCellAnimation(db->animations, 0, 0, 0, "1", &zero);
    EXPECT_EQ(w.cellAnimation(0, 0, 0)->next, "2");
}

TEST(CellRefresh, ClearsFlagsAndListsItSet) {
    World w;
    w.grid.resize(2, 4, 4, true);
    w.MarkByEvent(1, 2, 3, true, false);
    w.MarkByEvent(0, 0, 0, false, true);
    w.AddToCellList(1, 2, 3, 5);
    w.AddToCellList(1, 2, 3, 5);
    ASSERT_EQ(w.cellEvents(1, 2, 3)->size(), 1u);
    EXPECT_EQ(w.grid.at(1, 2, 3).blockedByEvent, 1);
    w.CellRefresh(nullptr, 17);
    EXPECT_EQ(w.grid.at(1, 2, 3).blockedByEvent, 0);
    EXPECT_EQ(w.grid.at(0, 0, 0).ladderByEvent, 0);
    EXPECT_EQ(w.cellEvents(1, 2, 3), nullptr);
}
