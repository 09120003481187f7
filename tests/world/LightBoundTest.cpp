// An event's emitted light is -100 .. 100 in each channel; a map file that
// holds anything else is damaged and refused at the light's byte.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "support/Builders.h"
#include "world/MapFile.h"

using namespace rw;

TEST(MapFileLight, AnEventLightOutsideItsRangeIsRefusedAtItsByte) {
    struct Case { Rgb light; bool ok; int channel; };
    const Case cases[] = {
        {Rgb{100, -100, 7}, true, 0}, {Rgb{0, 101, 0}, false, 1}, {Rgb{0, 0, INT32_MIN}, false, 2},
    };
    for (const Case& c : cases) {
        WorldGrid g = rwtest::Grid(1, 2, 2);
        std::vector<EventRecord> events(2);
        events[1].light = c.light;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(BuildMap(g, MapSettings{}, events, bytes));
        MapData m;
        const MapParseResult res = ParseMap(bytes, m);
        EXPECT_EQ(res.ok, c.ok) << res.error;
        if (c.ok) continue;
        EXPECT_NE(res.error.find("eventf"), std::string::npos) << res.error;
        // The light follows the event's 80-byte look.
        int32_t at = 0;
        std::memcpy(&at, bytes.data() + res.offset, 4);
        EXPECT_EQ(at, c.channel == 1 ? c.light.g : c.light.b) << res.offset;
    }
}
