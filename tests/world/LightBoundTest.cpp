// An event's or a hero's emitted light is -100 .. 100 in each channel; a map
// file or a database that holds anything else is damaged and refused at the
// light's byte (or, in the JSON form, at its path).
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

#include "support/Builders.h"
#include "world/GameData.h"
#include "world/GameDataJson.h"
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

TEST(GameDataLight, AHeroLightOutsideItsRangeIsRefusedAtItsByteAndPath) {
    struct Case { Rgb light; bool ok; int channel; };
    const Case cases[] = {
        {Rgb{-100, 100, 0}, true, 0}, {Rgb{101, 0, 0}, false, 0}, {Rgb{0, 0, INT32_MIN}, false, 2},
    };
    for (const Case& c : cases) {
        auto db = std::make_unique<GameDatabase>();
        db->heroes[3].light = c.light;
        const std::vector<uint8_t> bytes = BuildGameData(*db);
        auto back = std::make_unique<GameDatabase>();
        const GameDataParse res = ParseGameData(bytes, *back);
        EXPECT_EQ(res.status, c.ok ? GameDataParse::Ok : GameDataParse::Damaged) << res.error;
        // The JSON form of the same database: refused with the light's path.
        db->heroes[3].name.set("Hos");
        std::string json = GameDataToJson(*db);
        JsonFault fault;
        EXPECT_EQ(GameDataFromJson(json, *back, fault), c.ok) << fault.text();
        if (c.ok) {
            EXPECT_EQ(back->heroes[3].light, c.light);
            continue;
        }
        EXPECT_EQ(fault.path, "heroes[0].light[" + std::to_string(c.channel) + "]");
        EXPECT_NE(fault.message.find("(-100 .. 100)"), std::string::npos) << fault.message;
        EXPECT_NE(res.error.find("h\xf5sf\xe9ny"), std::string::npos) << res.error;
        int32_t at = 0;
        ASSERT_LE(res.offset + 4, bytes.size());
        std::memcpy(&at, bytes.data() + res.offset, 4);
        const int32_t want[3] = {c.light.r, c.light.g, c.light.b};
        EXPECT_EQ(at, want[c.channel]) << res.offset;
        // The third hero's light: the hero table starts at byte 1174644, the
        // light 144 bytes into a hero.
        EXPECT_EQ(res.offset, 1174644u + 2 * HeroRecord::kSize + 144 + 4 * size_t(c.channel));
    }
}
