// Maps as JSON: export then import gives the file back byte for byte (apart
// from what loading resets), for the demo's maps and for a file laid out by
// hand from the file layout with every byte set; broken JSON is refused with
// the path of the fault and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/Bytes.h"
#include "demomaker/DemoProject.h"
#include "runtime/JsonFiles.h"
#include "support/TestSupport.h"
#include "world/MapJson.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

// A 32-bit linear congruential generator whose state wraps modulo 2^32. It returns only the top
// byte because the low bits of such a generator repeat with short periods. A fixed starting state
// gives the same sequence on every run.
struct Lcg {
    uint32_t s;
    uint8_t next() { s = s * 1664525u + 1013904223u; return uint8_t(s >> 24); }
};

// Little-endian pushes into the file and into what export then import must give.
struct Bytes2 {
    // `file` is what the parser is fed, and `expect` is what export and re-import must produce.
    // The two stay the same length, so byte i of one matches byte i of the other.
    std::vector<uint8_t> file, expect;
    void both(uint8_t v) { file.push_back(v); expect.push_back(v); }
    void both(const std::vector<uint8_t>& v) { file.insert(file.end(), v.begin(), v.end()); expect.insert(expect.end(), v.begin(), v.end()); }
    // The file gets the random byte and the expectation gets 0, so the round trip must clear this
    // byte rather than carry it through.
    void reset(uint8_t v) { file.push_back(v); expect.push_back(0); }   // loading resets it
    void u16(int v) { both(uint8_t(v)); both(uint8_t(v >> 8)); }
    // The shifts are done on the uint32_t so negative values are encoded in two's complement. For
    // example, -1 gives ff ff ff ff and 2 gives 02 00 00 00.
    void i32(int32_t v) { for (int i = 0; i < 4; ++i) both(uint8_t(uint32_t(v) >> (8 * i))); }
};

// Draws n bytes from the shared generator. Every call advances `r`, so the order of calls fixes
// every later byte.
std::vector<uint8_t> Random(Lcg& r, size_t n) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = r.next();
    return v;
}

// A 2 x 3 x 4 repeating map with every stored byte set: cells from a few
// looks and a few random ones, sheet names with bytes past their text and a
// length byte above 200, two events whose names, flags, padding and scripts
// hold every byte value.
Bytes2 HandMadeMap() {
    // The seed is fixed, so the same file and expectation are built on every run.
    Lcg r{12345};
    Bytes2 m;
    // The three sizes multiply to 24, which is the cell count the loop below writes.
    m.u16(2); m.u16(3); m.u16(4);
    m.both(1);
    // A header byte that loading resets to zero.
    m.reset(0x5A);
    // The third look is all zeros, so both an empty look and non-empty ones repeat across cells.
    const std::vector<uint8_t> looks[3] = {Random(r, 80), Random(r, 80), std::vector<uint8_t>(80, 0)};
    for (int c = 0; c < 24; ++c) {
        // Cells 4, 9, 14 and 19 get a fresh random look. The other cells cycle through the three
        // looks, so cell 0 gets looks[0] and cell 1 gets looks[1].
        m.both(c % 5 == 4 ? Random(r, 80) : looks[c % 3]);
        // Each cell is 80 look bytes plus three 12-byte light blocks, 116 bytes in all. Only the
        // middle light block survives loading.
        for (int i = 0; i < 12; ++i) m.reset(r.next());                  // emitted light
        m.both(c % 2 ? Random(r, 12) : std::vector<uint8_t>(12, 0));      // block light sum
        for (int i = 0; i < 12; ++i) m.reset(r.next());                  // event light sum
    }
    // Nine 201-byte sheet names. Name 0 gets a first byte of 250, and name 1 is all zeros.
    for (int s = 0; s < 9; ++s) {
        std::vector<uint8_t> name = Random(r, 201);
        if (s == 0) name[0] = 250;
        if (s == 1) std::fill(name.begin(), name.end(), 0);
        m.both(name);
    }
    // The event count, as a 32-bit little-endian value, written ahead of the two events.
    m.i32(2);
    for (int e = 0; e < 2; ++e) {
        m.both(Random(r, 80));
        // A byte of 0..255 taken modulo 201 gives 0..200, minus 100. For example, 250 % 201 = 49,
        // which gives -51.
        for (int i = 0; i < 3; ++i) m.i32(int32_t(r.next()) % 201 - 100);   // light, -100 .. 100
        m.both(Random(r, 4));                   // the four flags
        std::vector<std::vector<uint8_t>> texts;
        // The 21 script lengths are written here and the bodies come later. Event 0 has lengths 0,
        // 13, ..., 260. Event 1 has zeros except a 300-byte last script.
        for (int k = 0; k < 21; ++k) {
            texts.push_back(Random(r, size_t(e == 0 ? k * 13 : (k == 20 ? 300 : 0))));
            m.i32(int32_t(texts.back().size()));
        }
        m.both(Random(r, 13));                  // cell x, y, z and the trigger
        const uint8_t len = e == 0 ? 200 : 7;   // a length byte above 15 reads as 15
        // The file keeps the raw length byte while the expectation holds the clamped value. With
        // 200 the expectation is 15, and with 7 it stays 7.
        m.file.push_back(len);
        m.expect.push_back(std::min<uint8_t>(len, 15));
        for (int i = 0; i < 15; ++i) {
            uint8_t b = r.next();
            m.file.push_back(b);
            // Bytes past the length are expected back as zero. With a length of 7, bytes 7..14
            // become 0. With 200, all 15 are kept.
            m.expect.push_back(i < len ? b : 0);
        }
        for (int i = 0; i < 3; ++i) m.reset(r.next());
        // The script bodies follow the fixed part, in the same order as their lengths.
        for (auto& t : texts) m.both(t);
    }
    return m;
}

// Takes a file through parse, JSON export, JSON import and build, and returns the rebuilt bytes.
// It uses EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
// returns a value. A failed step is still reported, and the caller's comparison then fails too.
std::vector<uint8_t> ThroughJson(const std::vector<uint8_t>& file) {
    MapData m;
    MapParseResult pr = ParseMap(file, m);
    EXPECT_TRUE(pr.ok) << pr.error;
    const std::string json = MapToJson(m);
    MapData back;
    JsonFault fault;
    EXPECT_TRUE(MapFromJson(json, back, fault)) << fault.text();
    std::vector<uint8_t> out;
    EXPECT_TRUE(BuildMap(back.grid, back.settings, back.events, out));
    // The import's reader, which writes the file with no grid in memory,
    // gives the same bytes.
    rwtest::TempDir dir;
    std::string why;
    // The same JSON goes through the streaming importer into a temporary file. That file must
    // equal the in-memory build byte for byte.
    EXPECT_TRUE(MapJsonToFile(json, dir / "streamed.map", fault, why)) << fault.text() << why;
    std::vector<uint8_t> streamed;
    EXPECT_TRUE(ReadFileBytes(dir / "streamed.map", streamed));
    EXPECT_TRUE(streamed == out);
    return out;
}

}  // namespace

// Compares against `expect`, not the input file, because loading resets some bytes. Failing on the
// first differing byte and printing its index points straight at the field.
TEST(MapJson, HandMadeFileComesBackByteForByte) {
    const Bytes2 m = HandMadeMap();
    const std::vector<uint8_t> out = ThroughJson(m.file);
    ASSERT_EQ(out.size(), m.expect.size());
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], m.expect[i]) << "byte " << i;
}

// Each demo map is compared with its own parse-and-build resave rather than its raw bytes. Both
// sides then carry the same reset bytes, so only JSON losses show up.
TEST(MapJson, DemoMapsComeBackByteForByte) {
    rwtest::TempDir dir;
    std::string error;
    ASSERT_TRUE(MakeDemoProject(dir.path(), error)) << error;
    int maps = 0;
    for (auto& f : fs::recursive_directory_iterator(dir / "maps")) {
        if (f.path().extension() != ".map") continue;
        ++maps;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(f.path().string(), bytes));
        MapData loaded;
        ASSERT_TRUE(ParseMap(bytes, loaded).ok);
        std::vector<uint8_t> resaved;
        ASSERT_TRUE(BuildMap(loaded.grid, loaded.settings, loaded.events, resaved));
        EXPECT_TRUE(ThroughJson(bytes) == resaved) << f.path();
    }
    // Counts the .map files visited, so the test fails if the demo stops producing exactly four
    // maps.
    EXPECT_EQ(maps, 4);
}

TEST(MapJson, ColumnsWithoutCellsComeBack) {
    WorldGrid g;
    // The third size is zero, so the columns hold no cells. Here the round trip must reproduce the
    // built file exactly.
    g.resize(2, 3, 0, true);
    std::vector<uint8_t> file;
    ASSERT_TRUE(BuildMap(g, MapSettings{}, {}, file));
    EXPECT_TRUE(ThroughJson(file) == file);
}

TEST(MapJson, ColumnsWrittenAnyWayJsonAllowsReadAlike) {
    // Plain runs, and the same runs with blanks and line breaks, a negative
    // zero, and a column of one long run: one grid, by either reader.
    const std::string plain = R"({"kind": "map", "size": [2, 2, 3], "looks": [{}, {"shape": "cube"}],
        "levels": [[[1, 3], [0, 1, 1, 2]], [[0, 3], [1, 1, 0, 1, 1, 1]]]})";
    // The same levels as `plain`, but with spaces, tabs, line breaks inside arrays and -0 as a
    // look index.
    const std::string odd = R"({"kind": "map", "size": [2, 2, 3], "looks": [{}, {"shape": "cube"}], "levels": [
        [ [ 1 , 3 ] ,[-0,1,1,2]],
        [[
          0, 3],
         [1, 1,	0, 1, 1, 1] ] ]})";
    rwtest::TempDir dir;
    std::vector<uint8_t> files[2];
    // For each text, the streaming importer and the in-memory importer followed by BuildMap must
    // give identical bytes.
    for (int i = 0; i < 2; ++i) {
        JsonFault fault;
        std::string why;
        const std::string path = dir / ("m" + std::to_string(i) + ".map");
        ASSERT_TRUE(MapJsonToFile(i ? odd : plain, path, fault, why)) << fault.text() << why;
        ASSERT_TRUE(ReadFileBytes(path, files[i]));
        MapData m;
        ASSERT_TRUE(MapFromJson(i ? odd : plain, m, fault)) << fault.text();
        std::vector<uint8_t> built;
        ASSERT_TRUE(BuildMap(m.grid, m.settings, m.events, built));
        EXPECT_TRUE(built == files[i]) << i;
    }
    EXPECT_TRUE(files[0] == files[1]);
    MapData m;
    ASSERT_TRUE(ParseMap(files[0], m).ok);
    // Columns are [look, count, ...] runs. [1, 3] gives 1,1,1 and [0, 1, 1, 2] gives 0,1,1. [0, 3]
    // gives 0,0,0 and [1, 1, 0, 1, 1, 1] gives 1,0,1. These expand to exactly this table.
    const int cube[2][2][3] = {{{1, 1, 1}, {0, 1, 1}}, {{0, 0, 0}, {1, 0, 1}}};
    for (int z = 0; z < 2; ++z)
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 3; ++y) EXPECT_EQ(m.grid.at(z, x, y).ap.shape, cube[z][x][y]) << z << x << y;
}

TEST(MapJson, ACellsBlockLightReadsUnderEitherName) {
    const std::string text = R"({"kind": "map", "size": [1, 1, 2], "looks": [{}, {"shape": "cube", "light": [5, -6, 7]}],
        "levels": [[[1, 1, 0, 1]]], "events": [{"name": "e", "x": 0, "y": 0, "z": 0, "light": [1, 2, 3]}]})";
    MapData plain, apart;
    JsonFault fault;
    ASSERT_TRUE(MapFromJson(text, plain, fault)) << fault.text();
    std::string renamed = text;
    // The search finds the look's `"light": [5`, not the event's. Replacing the 7 characters of
    // `"light"` renames only the cell's block light.
    renamed.replace(renamed.find("\"light\": [5"), 7, "\"block_light\"");
    ASSERT_TRUE(MapFromJson(renamed, apart, fault)) << fault.text();
    EXPECT_EQ(apart.grid.at(0, 0, 0).blockLight, (Rgb{5, -6, 7}));
    EXPECT_EQ(apart.events[0].light, (Rgb{1, 2, 3}));
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(BuildMap(plain.grid, plain.settings, plain.events, a));
    ASSERT_TRUE(BuildMap(apart.grid, apart.settings, apart.events, b));
    EXPECT_TRUE(a == b);
    // The writer keeps the name it always wrote.
    EXPECT_NE(MapToJson(apart).find("\"light\":[5,-6,7]"), std::string::npos);
    // Both names at once, and the new name where no block light belongs, are refused.
    std::string both = text;
    // A replace of zero length is an insertion, so the look ends up with both keys. The fault is
    // reported at the old key's path.
    both.replace(both.find("\"light\": [5"), 0, "\"block_light\": [1, 1, 1], ");
    EXPECT_FALSE(MapFromJson(both, apart, fault));
    EXPECT_EQ(fault.path, "looks[1].light");
    std::string onEvent = text;
    // Here only the event's key is renamed. Events accept only `light`, so the fault path names
    // the new key.
    onEvent.replace(onEvent.find("\"light\": [1, 2"), 7, "\"block_light\"");
    EXPECT_FALSE(MapFromJson(onEvent, apart, fault));
    EXPECT_EQ(fault.path, "events[0].block_light");
}

TEST(MapJson, ScriptsAreReadableUtf8TextWithTheirLineBreaks) {
    MapData m;
    m.grid.resize(1, 1, 1, true);
    m.events.resize(1);
    // The expected JSON holds the UTF-8 form of these bytes, so the export must convert the text,
    // not copy it.
    m.events[0].name = "\xc1rp\xe1""d";                 // Árpád in Windows-1250
    m.events[0].pages[1] = "msg \xe9n;\nwait x10;\n";     // én
    const std::string json = MapToJson(m);
    EXPECT_NE(json.find("\"name\": \"Árpád\""), std::string::npos) << json;
    // Only pages[1] is set. The expected text has an empty first entry and ends after the second,
    // with the line break inside the script escaped as \n.
    EXPECT_NE(json.find("\"pages\": [\n        \"\",\n        \"msg én;\\nwait x10;\\n\"\n      ]"), std::string::npos) << json;
    // A one-cell grid of look 0 is written as the single run [0, 1] on its own indented line.
    EXPECT_NE(json.find("\"levels\": [\n    [\n      [0, 1]\n    ]\n  ]"), std::string::npos) << json;
}

// ---- broken JSON ---------------------------------------------------------------------

namespace {

// Its levels expand to look 1 twice in the first column, then look 0 and look 1 in the second.
// This is what the final checks read back.
const char* const kSmallMap = R"({
  "kind": "map",
  "size": [1, 2, 2],
  "repeat": false,
  "chipset": "c.bmp",
  "looks": [{}, {"shape": "cube", "sides": {"top": [1, 1, 1, 1]}}],
  "levels": [[[1, 2], [0, 1, 1, 1]]],
  "events": [{"name": "ajto", "x": 1, "y": 1, "z": 0, "trigger": "hero_touch", "pages": ["msg Szia!;\n"]}]
})";

// Changes only the first match. A missing pattern fails the test and returns the text unchanged,
// so one bad case does not stop the others.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// Builds a pages member of n empty strings. Pages(21) is one more page than the limit in the
// expected message.
std::string Pages(int n) {
    std::string s = "\"pages\": [";
    for (int i = 0; i < n; ++i) s += i ? ", \"\"" : "\"\"";
    return s + "]";
}

}  // namespace

// Each case turns kSmallMap into broken JSON by replacing `from` with `to`. The fault text must
// appear after the input path. Some entries give only the start of the message, which works
// because the check is a substring search.
TEST(MapJson, BrokenJsonIsRefusedWithItsPathAndNothingIsWritten) {
    struct Case {
        std::string from, to, fault;
    };
    const Case cases[] = {
        {"\"repeat\": false", "\"repeat\": false, \"colour\": 3", "colour: ismeretlen mező"},
        {"\"trigger\": \"hero_touch\"", "\"trigger\": \"hero_touch\", \"speed\": 2", "events[0].speed: ismeretlen mező"},
        {"\"sides\": {\"top\"", "\"sides\": {\"up\"", "looks[1].sides.up: ismeretlen mező"},
        {"\"repeat\": false", "\"repeat\": 1", "repeat: logikai érték kell ide, nem szám"},
        {"\"x\": 1", "\"x\": \"1\"", "events[0].x: egész szám kell ide, nem szöveg"},
        {"\"x\": 1", "\"x\": 1.5", "events[0].x: egész szám kell ide"},
        {"\"size\": [1, 2, 2]", "\"size\": [0, 2, 2]", "size[0]: 0 kívül esik a tartományon (1 .. 65535)"},
        {"[1, 1, 1, 1]", "[1, 70000, 1, 1]", "looks[1].sides.top[1]: 70000 kívül esik a tartományon (0 .. 65535)"},
        {"\"z\": 0", "\"z\": 2147483648", "events[0].z: 2147483648 kívül esik"},
        {"\"name\": \"ajto\"", "\"name\": \"ajtoajtoajtoajto\"", "events[0].name: 16 karakter, legfeljebb 15"},
        {"\"c.bmp\"", "\"" + std::string(201, 'c') + "\"", "chipset: 201 karakter, legfeljebb 200"},
        {"msg Szia!", "msg \u2603", "events[0].pages[0]: a(z) \"\u2603\" karakter nem írható le Windows-1250 kódban"},
        {"\"pages\": [\"msg Szia!;\\n\"]", Pages(21), "events[0].pages: 21 oldal, legfeljebb 20"},
        {"\"shape\": \"cube\"", "\"shape\": \"kocka\"", "looks[1].shape: ismeretlen név: \"kocka\""},
        {"\"trigger\": \"hero_touch\"", "\"trigger\": 256", "events[0].trigger: 256 kívül esik a tartományon (0 .. 255)"},
        {"[1, 2]", "[2, 2]", "levels[0][0][0]: 2 kívül esik a tartományon (0 .. 1)"},
        {"[0, 1, 1, 1]", "[0, 1, 1, 2]", "levels[0][1][3]: 2 kívül esik a tartományon (1 .. 1)"},
        {"[0, 1, 1, 1]", "[0, 1]", "levels[0][1]: 1 cella, a méret szerint 2"},
        {"[0, 1, 1, 1]", "[0, 1, 1]", "levels[0][1]: [nézet, darab, nézet, darab, ...] kell ide"},
        {"[[1, 2], [0, 1, 1, 1]]", "[[1, 2]]", "levels[0]: 1 oszlop, a méret szerint 2"},
        {"\"levels\": [[[1, 2], [0, 1, 1, 1]]],", "", "levels: hiányzik"},
        {"\"kind\": \"map\"", "\"kind\": \"save\"", "kind: \"map\" vagy \"gamedata\" kell ide, nem \"save\""},
        {"[1, 2]", "[1, 2, 0, 1]", "levels[0][0]: több cella, mint a méret szerint 2"},
        {"[[1, 2], [0, 1, 1, 1]]", "{\"a\": [1, 2]}", "levels[0]: tömb kell ide, nem objektum"},
        {"[1, 2]", "\"1, 2\"", "levels[0][0]: tömb kell ide, nem szöveg"},
        {"[1, 2]", "[1, 2.0]", "levels[0][0][1]: egész számot írj tört és kitevő nélkül"},
        {"[1, 2]", "[1, [2]]", "levels[0][0][1]: egész szám kell ide, nem tömb"},
        {"[1, 2]", "[1, 2, \"x\"]", "levels[0][0]: [nézet, darab, nézet, darab, ...] kell ide"},
        {"\"levels\": [[[1, 2], [0, 1, 1, 1]]]", "\"levels\": {\"z\": 1}", "levels: tömb kell ide, nem objektum"},
        {"[1, 2]", "[1, 2, 0, 1, 0 1]", "7. sor, "},
        {"[0, 1, 1, 1]", "[0, 1, 1, 1, {\"a\": 1, \"a\": 2}]", "kétszer szereplő kulcs: \"a\""},
        {"\"z\": 0", "\"z\": 0, \"light\": [0, 101, 0]", "events[0].light[1]: 101 kívül esik a tartományon (-100 .. 100)"},
        {"\"shape\": \"cube\"", "\"shape\": \"cube\", \"unused\": {\"2\": \"zz\"}", "looks[1].unused.2: csak hexadecimális jegyek"},
        {"\"shape\": \"cube\"", "\"shape\": \"cube\", \"unused\": {\"2\": \"000000\"}", "looks[1].unused.2: 3 bájt, legfeljebb 2"},
        {"\"repeat\": false", "\"repeat\": false, \"repeat\": true", "kétszer szereplő kulcs: \"repeat\""},
        {"\"pages\": [\"msg Szia!;\\n\"]}]", "\"pages\": [\"msg Szia!;\\n\"],}]", "8. sor, "},
        {"\"c.bmp\"", "\"c.bmp\" // sheet", "5. sor, 22. oszlop: vesszőt vagy }-t vár"},
    };
    rwtest::TempDir dir;
    const std::string in = dir / "map.json", out = dir / "out.map", fresh = dir / "fresh.map";
    // Seeds an existing output whose contents must survive every failed import.
    std::ofstream(out) << "old";
    for (const Case& c : cases) {
        // Truncates the input each time, so no bytes from a longer earlier case linger.
        std::ofstream(in, std::ios::trunc) << Replace(kSmallMap, c.from, c.to);
        std::string error;
        EXPECT_FALSE(ImportJson(in, out, error)) << c.fault;
        EXPECT_NE(error.find(in + ": " + c.fault), std::string::npos) << "wanted: " << c.fault << "\ngot:    " << error;
        // A second import to a path that does not exist must leave it uncreated.
        EXPECT_FALSE(ImportJson(in, fresh, error));
        EXPECT_FALSE(fs::exists(fresh)) << c.fault;
        std::vector<uint8_t> kept;
        ASSERT_TRUE(ReadFileBytes(out, kept));
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "old") << c.fault;
    }
    // The unbroken text imports, and loads as written.
    std::ofstream(in, std::ios::trunc) << kSmallMap;
    std::string error;
    // With the text unbroken, the import succeeds and overwrites the "old" output.
    ASSERT_TRUE(ImportJson(in, out, error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(out, bytes));
    MapData m;
    ASSERT_TRUE(ParseMap(bytes, m).ok);
    EXPECT_EQ(m.grid.at(0, 0, 1).ap.shape, ShapeCube);
    EXPECT_EQ(m.grid.at(0, 1, 0).ap.shape, ShapeEmpty);
    EXPECT_EQ(m.grid.at(0, 1, 1).ap.sides[SideTop], (TileRect{1, 1, 1, 1}));
    ASSERT_EQ(m.events.size(), 1u);
    EXPECT_EQ(m.events[0].trigger, TriggerHeroTouch);
    EXPECT_EQ(m.events[0].pages[0], "msg Szia!;\n");
    EXPECT_EQ(m.settings.chipset.str(), "c.bmp");
}
