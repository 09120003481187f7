// The database as JSON: export then import gives "gamedata.vx3" back byte for
// byte, for the demo's database and for a file laid out by hand with every
// byte of half the records set; broken JSON is refused with its path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "common/Bytes.h"
#include "demomaker/DemoProject.h"
#include "world/GameDataJson.h"
#include "runtime/JsonFiles.h"
#include "support/TestSupport.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

// Parses the file, exports the database as JSON, imports that into a second fresh database and
// rebuilds the bytes. Failures are EXPECTs, so the caller still gets bytes to compare and sees the
// fault text.
std::vector<uint8_t> ThroughJson(const std::vector<uint8_t>& file, std::string* jsonOut = nullptr) {
    auto db = std::make_unique<GameDatabase>();
    EXPECT_EQ(ParseGameData(file, *db).status, GameDataParse::Ok);
    const std::string json = GameDataToJson(*db);
    if (jsonOut) *jsonOut = json;
    auto back = std::make_unique<GameDatabase>();
    JsonFault fault;
    EXPECT_TRUE(GameDataFromJson(json, *back, fault)) << fault.text();
    return BuildGameData(*back);
}

}  // namespace

TEST(GameDataJson, HandMadeFileComesBackByteForByte) {
    // The header, then every table: records alternate between random bytes
    // (lengths above the capacity, bytes past the text, reserved bytes, every
    // byte value in the texts) and zeros, which the JSON leaves out.
    std::vector<uint8_t> f = {5, 'G', 'M', '0', '0', '1', 5, 'b', '0', '0', '0', '1'};
    // A fixed seed makes the random bytes the same on every run.
    uint32_t s = 99;
    // Each call steps a linear congruential generator and returns its top byte.
    auto rnd = [&] { s = s * 1664525u + 1013904223u; return uint8_t(s >> 24); };
    // In each table only records 3, 10, 17, and so on get random bytes; every other record stays
    // zero.
    auto block = [&](size_t count, size_t size) {
        for (size_t i = 0; i < count; ++i)
            for (size_t k = 0; k < size; ++k) f.push_back(i % 7 == 3 ? rnd() : 0);
    };
    block(20000, 1);
    block(20000, 26);
    block(20000, 4);
    block(20000, 26);
    block(666, 52);
    // The tables before this one add up, from the 12-byte header, to 12 + 20000 + 520000 + 80000 +
    // 520000 + 34632 = 1174644. That is the offset of these 4 records of 256 bytes, used below.
    block(4, 256);
    block(1000, 530);
    // Adding 1024 and 530000 gives 1705668 bytes in all.
    ASSERT_EQ(f.size(), kGameDataFileSize);
    // One hero with every byte set. A hero's light is -100 .. 100 in each
    // channel: the random heroes get a random one within it.
    for (size_t k = 0; k < 256; ++k) f[1174644 + 256 + k] = rnd();
    // Records 1 and 3 get three 4-byte little-endian values at offset 144, each rnd() % 201 - 100.
    // A byte of 250 gives 49 - 100 = -51, written as CD FF FF FF.
    for (size_t h : {1, 3})
        for (size_t k = 0; k < 3; ++k) {
            const int32_t light = int32_t(rnd() % 201) - 100;
            for (size_t b = 0; b < 4; ++b) f[1174644 + 256 * h + 144 + 4 * k + b] = uint8_t(uint32_t(light) >> (8 * b));
        }
    std::string json;
    const std::vector<uint8_t> out = ThroughJson(f, &json);
    ASSERT_EQ(out.size(), f.size());
    // The ASSERT stops at the first differing byte and names its index.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], f[i]) << "byte " << i;
    EXPECT_NE(json.find("\"unused\""), std::string::npos);
}

TEST(GameDataJson, DemoDatabaseComesBackByteForByteAndReadably) {
    rwtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(MakeDemoProject(dir.path(), error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(dir / "gamedata.vx3", bytes));
    std::string json;
    // Comparing whole vectors shows only pass or fail, so the JSON checks below show what was
    // read.
    EXPECT_TRUE(ThroughJson(bytes, &json) == bytes);
    EXPECT_NE(json.find("{\"id\":1,\"name\":\"Gyógyfű\",\"description\":\"Visszaad 10 életpontot.\""), std::string::npos) << json;
    EXPECT_NE(json.find("{\"id\":1,\"name\":\"lada_nyitva\"}"), std::string::npos) << json;
    // Empty records are left out: 8 named switches, 3 variables, 1 animation, 2 heroes, 3 items.
    JsonDocument doc;
    ASSERT_TRUE(doc.parse(json, error)) << error;
    std::string counts;
    // Walks the root object's members in order, writing each key with its node count; "kind"
    // counts 0, while each table counts only the records it kept.
    for (uint32_t c = doc.node(doc.root()).first; c != JsonNode::kNone; c = doc.node(c).next)
        counts += std::string(doc.key(doc.node(c))) + "=" + std::to_string(doc.node(c).count) + " ";
    EXPECT_EQ(counts, "kind=0 switches=8 variables=3 animations=1 heroes=2 items=3 ");
}

TEST(GameDataJson, BrokenJsonIsRefusedWithItsPathAndNothingIsWritten) {
    const std::string base = R"({"kind": "gamedata",
      "switches": [{"id": 0, "name": "kapu", "on": true}],
      "heroes": [{"id": 1, "name": "Hős", "hp": 30, "look": {"shape": "character"}}],
      "items": [{"id": 1, "name": "Gyógyfű", "usage": "on_hero", "script": "msg jó;\n"}]})";
    // Each case replaces the first occurrence of `from` in the base text with `to` and expects
    // `fault` right after the input path in the error.
    struct Case {
        std::string from, to, fault;
    };
    const Case cases[] = {
        {"\"hp\": 30", "\"hp\": 70000", "heroes[0].hp: 70000 kívül esik a tartományon (0 .. 65535)"},
        {"\"hp\": 30", "\"hp\": 30, \"mana\": 3", "heroes[0].mana: ismeretlen mező"},
        {"\"shape\": \"character\"", "\"shape\": \"character\", \"light\": [1, 2, 3]", "heroes[0].look.light: ismeretlen mező"},
        {"\"name\": \"Hős\"", "\"name\": \"" + std::string(21, 'h') + "\"", "heroes[0].name: 21 karakter, legfeljebb 20"},
        {"msg jó;\\n", std::string(251, 'x'), "items[0].script: 251 karakter, legfeljebb 250"},
        {"\"usage\": \"on_hero\"", "\"usage\": \"weapon\"", "items[0].usage: ismeretlen név: \"weapon\""},
        {"{\"id\": 1, \"name\": \"Hős\"", "{\"id\": 5, \"name\": \"Hős\"", "heroes[0].id: 5 kívül esik a tartományon (1 .. 4)"},
        {"\"heroes\": [", "\"heroes\": [{\"id\": 1}, ", "heroes[1].id: a(z) 1. rekord már szerepelt"},
        {"{\"id\": 0, ", "{", "switches[0].id: hiányzik"},
        {"\"on\": true", "\"on\": \"igen\"", "switches[0].on: true vagy false kell ide, nem szöveg"},
        {"\"kind\": \"gamedata\",", "\"kind\": \"gamedata\", \"monsters\": [],", "monsters: ismeretlen mező"},
        {"\"switches\": [", "\"switches\": {", "2. sor, "},
    };
    rwtest::TempDir dir;
    const std::string in = dir / "db.json", out = dir / "gamedata.vx3";
    for (const Case& c : cases) {
        std::string text = base;
        size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before ImportJson reads it.
        std::ofstream(in, std::ios::trunc) << text;
        std::string error;
        EXPECT_FALSE(ImportJson(in, out, error)) << c.fault;
        EXPECT_NE(error.find(in + ": " + c.fault), std::string::npos) << "wanted: " << c.fault << "\ngot:    " << error;
        // Every failing case runs before the one successful import, so the output file must still
        // be absent after each of them.
        EXPECT_FALSE(fs::exists(out)) << c.fault;
    }
    std::ofstream(in, std::ios::trunc) << base;
    std::string error;
    // The unchanged base text imports cleanly, and its bytes parse back.
    ASSERT_TRUE(ImportJson(in, out, error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(out, bytes));
    auto db = std::make_unique<GameDatabase>();
    ASSERT_EQ(ParseGameData(bytes, *db).status, GameDataParse::Ok);
    EXPECT_EQ(db->switches[0], 1);
    // Hero id 1 lands at index 1, just as switch id 0 lands at index 0.
    EXPECT_EQ(db->heroes[1].hp, 30);
    // The name is stored as single-byte text, not UTF-8.
    EXPECT_EQ(db->heroes[1].name.str(), "H\xf5s");
    EXPECT_EQ(db->heroes[1].ap.shape, ShapeCharacter);
    EXPECT_EQ(db->items[1].usage, 1);
    // The JSON's escaped \n becomes a real newline in the stored script.
    EXPECT_EQ(db->items[1].useScript.str(), "msg j\xf3;\n");
}
