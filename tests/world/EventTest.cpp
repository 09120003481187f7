// An event's runtime state as a map load makes it from the authored record,
// and the same state again after whatever playing did to it.
#include <gtest/gtest.h>

#include "world/Event.h"

using namespace rw;

TEST(EventRecord, ALoadedEventRestsOnItsCellWithTheLoadDefaults) {
    EventRecord rec;
    rec.x = 3; rec.y = -2; rec.z = 5;
    rec.fly = 1;
    rec.skipBlockedStep = 1;
    rec.trigger = TriggerParallel;
    rec.name = "chest";
    rec.pages[4] = "msg[x];";
    auto expectLoaded = [&](const NPC& e) {
        EXPECT_TRUE(e.record() == rec);
        EXPECT_EQ(e.carriedBy, -1);
        EXPECT_TRUE(e.visible);
        EXPECT_FALSE(e.erased);
        EXPECT_FALSE(e.waitMarker);
        EXPECT_FALSE(e.lightPlaced);
        EXPECT_EQ(e.slipThrough, 0);
        EXPECT_EQ(e.reserved, 0);
        EXPECT_TRUE(e.moveQueue.empty());
        EXPECT_EQ(e.waitCounter, 0);
        EXPECT_EQ(e.jumpCounter, 0);
        EXPECT_EQ(e.jumpHeight, 0.0f);
        EXPECT_EQ(e.px, 48.0f);
        EXPECT_EQ(e.py, -32.0f);
        EXPECT_EQ(e.pz, 80.0f);
        for (auto& s : e.scripts) EXPECT_FALSE(s.has_value());
    };
    const std::vector<NPC> events = EventsFromRecords({rec, rec});
    ASSERT_EQ(events.size(), 2u);
    expectLoaded(events[0]);

    // Everything playing did is forgotten; the record stays.
    NPC played = events[1];
    played.waitMarker = true;
    played.visible = false;
    played.erased = true;
    played.lightPlaced = true;
    played.slipThrough = 1;
    played.reserved = 7;
    played.moveQueue = {{MoveUp, 0, 0}, {4, 5, 6}};
    played.waitCounter = 9;
    played.jumpCounter = 3;
    played.carriedBy = 0;
    played.px = 51.5f; played.py = 0; played.pz = 96;
    played.jumpHeight = 4;
    played.scripts[5].emplace();
    played.ResetMotion();
    expectLoaded(played);
}
