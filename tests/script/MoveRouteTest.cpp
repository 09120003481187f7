// Move words into move records.
#include <gtest/gtest.h>

#include "script/ScriptFixture.h"

using namespace rw;
using rwtest::ScriptWorld;

namespace {

class MoveRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) w.AddEvent("");
        auto& ev = w.form->game.world.events;
        ev[2].x = 9; ev[2].y = 8; ev[2].z = 1;
        w.db().variables[5] = 6;
        run = w.engine().StartRun(0, 0);
    }

    std::vector<MoveRecord> Parse(const std::string& route) {
        // Parsing appends to the queue, so it is emptied first; otherwise a case would also see
        // the records of earlier routes.
        w.form->game.world.events[3].moveQueue.clear();
        ParseMoveRoute(w.engine(), run, 3, route);
        return w.form->game.world.events[3].moveQueue;
    }

    ScriptWorld w;
    int run = -1;
};

// Every word record in these tables has −1 as its third field. Goto records use all three fields
// as x, y and z.
MoveRecord M(int32_t code, int32_t a = 0) { return {code, a, -1}; }

TEST_F(MoveRoutes, WordsAndAliasesBecomeRecords) {
    struct Case { const char* route; std::vector<MoveRecord> records; };
    const Case cases[] = {
        {"up, up, right", {M(-1), M(-1), M(-2)}},
        {"N, E, s, West, u, r, d, l", {M(-1), M(-2), M(-3), M(-4), M(-1), M(-2), M(-3), M(-4)}},
        {"fw", {M(-10)}},  // face left, not a step forward
        {"forward", {M(-27)}},
        {"face up, fn, fr, fe, face down, fs, face left, fl",
         {M(-7), M(-7), M(-8), M(-8), M(-9), M(-9), M(-10), M(-10)}},
        {"spdup, spddown, wait100, wait50", {M(-5), M(-6), M(-12), M(-25)}},
        {"jump start, jump end, vup, vertical down, fly, nofly",
         {M(-13), M(-14), M(-15), M(-16), M(-17), M(-18)}},
        {"start slip trough, end slip trough, ignore if cant move, no ignore if cant move",
         {M(-19), M(-20), M(-21), M(-22)}},
        {" Turn Right ,turn left", {M(-23), M(-24)}},
        {"face event id: 1, unface event id:2", {M(-11, 1), M(-26, 2)}},
        {"goto(4, 5, 1)", {{4, 5, 1}}},
        {"goto(4, 5, 1), goto(4, 5, 1)", {{4, 5, 1}}},  // equal to the last record: once
        {"goto(4, 5, 1), up, goto(4, 5, 1)", {{4, 5, 1}, M(-1), {4, 5, 1}}},
        {"goto(event.x(2), event.y(2), event.z(2))", {{9, 8, 1}}},
        {"goto(var(5), this.id, 0)", {{6, 0, 0}}},
    };
    // A goto equal to the record just before it is dropped; one that follows a different record is
    // kept.
    for (const Case& c : cases) EXPECT_EQ(Parse(c.route), c.records) << c.route;
    EXPECT_TRUE(w.Errors().empty());
}

TEST_F(MoveRoutes, BadPiecesAreReportedAndSkipped) {
    struct Case { const char* route; std::vector<MoveRecord> records; std::vector<std::string> errors; };
    const Case cases[] = {
        {"jump, up", {M(-1)}, {"Hibás move event parancs: jump"}},
        {"up,", {M(-1)}, {"Hibás move event parancs: "}},
        // the record is kept; movement passes over a face move without its event
        {"face event id: 99", {M(-11, 99)}, {"Event mozgatás hiba: nem létezik ilyen event: #id 99"}},
        {"unface event id: x", {M(-26, -1)}, {"Event mozgatás hiba: nem létezik ilyen event: #id x"}},
        // a goto part that is not a number drops the goto and resets the stage
        {"goto(a, 5, 1), left", {M(-4)},
         {"Hibás move event parancs: goto(a", "Hibás move event parancs: 5", "Hibás move event parancs: 1)"}},
        {"goto(1, 2, zz)", {}, {"Hibás move event parancs: zz)"}},
    };
    for (const Case& c : cases) {
        w.engine().errors.clear();
        EXPECT_EQ(Parse(c.route), c.records) << c.route;
        std::vector<std::string> expect;
        // Every error gets the same suffix, which names the event, page and line of the run from
        // SetUp.
        for (const auto& e : c.errors) expect.push_back(e + " (EventID: 0, oldal: 1, sor: 1)");
        EXPECT_EQ(w.Errors(), expect) << c.route;
    }
}

TEST_F(MoveRoutes, SpinAndRandomDrawFromTheRootsGenerator) {
    // Eight seeds are tried, so that both turn directions are likely to be drawn.
    for (uint32_t seed = 0; seed < 8; ++seed) {
        w.form->game.rng.seed(seed);
        auto spin = Parse("spin");
        ASSERT_EQ(spin.size(), 7u);
        int32_t turn = spin[0].code;
        EXPECT_TRUE(turn == MoveTurnRight || turn == MoveTurnLeft);
        // Spin gives seven records: one turn direction, repeated, with MoveWait50 between each
        // pair.
        for (size_t i = 0; i < 7; ++i) EXPECT_EQ(spin[i].code, i % 2 ? int32_t(MoveWait50) : turn);
        auto rnd = Parse("random");
        ASSERT_EQ(rnd.size(), 1u);
        // Random gives a single step code from −4 to −1, the four directions.
        EXPECT_TRUE(rnd[0].code >= -4 && rnd[0].code <= -1);
    }
}

TEST_F(MoveRoutes, WaitMovingMarksTheTargetForTheRun) {
    // "wait moving" adds no record. Instead it marks event 3 and stores it as the run's wait
    // target.
    EXPECT_EQ(Parse("up, wait moving, down"), (std::vector<MoveRecord>{M(-1), M(-3)}));
    EXPECT_TRUE(w.form->game.world.events[3].waitMarker);
    EXPECT_EQ(w.engine().runs[size_t(run)].waitTarget, 3);
}

TEST_F(MoveRoutes, AQueueStopsGrowingAtItsLimit) {
    std::string route = "up";
    for (int i = 0; i < 300; ++i) route += ", up";
    // Each route has 301 records. Repeating it kMaxMoveQueue/300 + 2 times always offers more than
    // the limit; at a limit of 1000 that is 5 parses, or 1505 records.
    for (size_t i = 0; i < kMaxMoveQueue / 300 + 2; ++i) ParseMoveRoute(w.engine(), run, 1, route);
    EXPECT_EQ(w.form->game.world.events[1].moveQueue.size(), kMaxMoveQueue);
}

}  // namespace
