/*
 * Tests the map file reader and writer. MakeFixture lays out a map byte by byte as another tool
 * would write it, together with the bytes a load and save should produce. The tests round-trip
 * that fixture and a built world through ParseMap and BuildMap. They damage copies to check that
 * ParseMap names the offset and that TForm1::LoadMap keeps the world already loaded. They also run
 * the headless runner and the w3dtool program on good and bad files. DamagedMap loads the good map
 * in SetUp so each damaged load can be compared with it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/Bytes.h"
#include "common/Text.h"
#include "root/HeadlessGame.h"
#include "support/Builders.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"
#include "root/Unit1.h"

using namespace rw;

namespace {

// Little-endian pushes for fixtures laid out by hand from the file layout.
struct Raw {
    std::vector<uint8_t> b;
    void u8(int v) { b.push_back(uint8_t(v)); }
    void u16(int v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); }
    // The cast to unsigned makes negative values give their two's-complement bytes, so -20 is
    // written EC FF FF FF.
    void i32(int32_t v) { for (int i = 0; i < 4; ++i) u8((uint32_t(v) >> (8 * i)) & 0xFF); }
    void text(const std::string& s) { for (char c : s) u8(static_cast<unsigned char>(c)); }
    void fill(size_t n, int v) { b.insert(b.end(), n, uint8_t(v)); }
};

struct Fixture {
    std::vector<uint8_t> file;       // as written by some other tool
    std::vector<uint8_t> afterLoad;  // what a load then save gives back
};

// A 2 x 2 x 3 repeating map whose cells have every field set, with two events.
Fixture MakeFixture() {
    Raw f, g;  // g follows f but with the fields that loading resets
    // both writes the same bytes to f and g; fields that loading resets are written to each one
    // separately.
    auto both = [&](auto fn) { fn(f); fn(g); };
    // Header: level count 2, x count 2, y count 3, repeat flag 1 and a spare byte, 8 bytes in all.
    both([](Raw& r) { r.u16(2); r.u16(2); r.u16(3); r.u8(1); r.u8(0); });
    // Cells are stored with y changing fastest, so cell 1 is (0, 0, 1). Each cell is 116 bytes: an
    // 80-byte look followed by three 12-byte colour sums.
    for (int c = 0; c < 12; ++c) {
        both([&](Raw& r) {
            r.u8(c % 8); r.u8(c % 3); r.u8(0xAA); r.u8(0xBB);  // shape, sheet, reserved
            r.i32(c); r.i32(1000 - c); r.i32(0x01020304);         // speed, timer, reserved
            r.i32(4); r.i32(c % 4);                               // frames, current frame
            for (int k = 0; k < 6; ++k) r.u8((c + k) % 2);        // flags + reserved
            for (int s = 0; s < 24; ++s) r.u16(c * 24 + s);       // side rectangles
            r.u8(0xCC); r.u8(0xDD);
        });
        f.i32(10 + c); f.i32(-20); f.i32(30);  // emitted light: zeroed by loading
        g.i32(0); g.i32(0); g.i32(0);
        both([&](Raw& r) { r.i32(c * 7); r.i32(-c); r.i32(99); });  // block light sum kept
        f.i32(5); f.i32(6); f.i32(7);          // event light sum: zeroed by loading
        g.i32(0); g.i32(0); g.i32(0);
    }
    // Nine fields of one length byte plus 200 bytes make up the 1809-byte settings block.
    both([](Raw& r) {
        for (int k = 0; k < 9; ++k) {
            std::string name = "pic" + std::to_string(k) + ".bmp";
            r.u8(int(name.size()));
            r.text(name);
            r.fill(200 - name.size(), 0);
        }
        r.i32(2);
        const std::string scripts[2][3] = {{"set_hero[1] this;", "msg Hello;\r\n", ""},
                                           {"", "", Utf8ToCp1250("msg Árvíztűrő;")}};
        for (int e = 0; e < 2; ++e) {
            for (int i = 0; i < 80; ++i) r.u8((e * 80 + i) % 251);  // appearance block
            r.i32(-100 + e); r.i32(50); r.i32(e);                   // emitted light
            r.u8(1); r.u8(e); r.u8(1 - e); r.u8(1);                 // fixed, animate, fly, skip
            // The length words list the setup script first, then pages 0 and 1, with pages 2 to 19
            // empty. After the 80-byte look, 12-byte light and four flag bytes, the setup length
            // sits 96 bytes into the event and page 0's length at 100.
            r.i32(int32_t(scripts[e][0].size()));
            r.i32(int32_t(scripts[e][1].size()));
            r.i32(int32_t(scripts[e][2].size()));
            for (int p = 2; p < 20; ++p) r.i32(0);
            // Event 1 sits at x 2, z 1, which EventsFromRecords turns into px 32 and pz 16, that
            // is 16 units per cell.
            r.i32(1 + e); r.i32(0); r.i32(1);                       // cell x, y, z
            r.u8(e ? 4 : 0);                                        // trigger
            std::string name = e ? "chest" : "the-old-fisherman";   // 17 characters: cut to 15
            std::string stored = name.substr(0, 15);
            r.u8(int(stored.size()));
            r.text(stored);
            r.fill(15 - stored.size(), 0);
            // Three spare bytes end the fixed part, and the script texts follow in length-word
            // order with no terminators.
            r.fill(3, 0);
            for (auto& s : scripts[e]) r.text(s);
        }
    });
    return {f.b, g.b};
}

}  // namespace

TEST(MapFile, ForeignFileResavesByteForByteExceptResetFields) {
    Fixture fx = MakeFixture();
    MapData m;
    MapParseResult res = ParseMap(fx.file, m);
    ASSERT_TRUE(res.ok) << res.error;
    EXPECT_EQ(m.grid.zCount(), 2);
    EXPECT_TRUE(m.grid.repeating());
    ASSERT_EQ(m.events.size(), 2u);
    EXPECT_EQ(m.events[0].name, "the-old-fisherm");
    EXPECT_EQ(m.events[0].pages[0], "msg Hello;\r\n");
    EXPECT_EQ(m.events[1].pages[1], Utf8ToCp1250("msg Árvíztűrő;"));
    // EventsFromRecords fills run-time fields that the file does not hold, such as visible set to
    // true and carriedBy set to -1.
    const std::vector<NPC> loaded = EventsFromRecords(m.events);
    EXPECT_TRUE(loaded[0].visible);
    EXPECT_EQ(loaded[1].carriedBy, -1);
    EXPECT_EQ(loaded[1].px, 32.0f);
    EXPECT_EQ(loaded[1].pz, 16.0f);
    // Block light is kept: cell 1 stored red 1 * 7 = 7, while emitted light is zeroed.
    EXPECT_EQ(m.grid.at(0, 0, 1).blockLight.r, 7);
    EXPECT_TRUE(m.grid.at(1, 1, 2).light.isZero());
    std::vector<uint8_t> out;
    ASSERT_TRUE(BuildMap(m.grid, m.settings, m.events, out));
    // The reserved bytes (0xAA, 0xBB, 0x01020304, 0xCC, 0xDD) come back unchanged; only emitted
    // and event light differ from the input.
    EXPECT_EQ(out, fx.afterLoad);
}

TEST(MapFile, SaveThenLoadGivesTheWorldBack) {
    WorldGrid g;
    g.resize(3, 4, 5, true);
    g.at(2, 3, 4).ap.shape = ShapeCrossed;
    g.at(2, 3, 4).ap.sides[0] = {1, 2, 3, 4};
    g.at(1, 0, 0).blockLight = {5, -6, 7};
    // Emitted light set here reads back as zero after the round trip.
    g.at(1, 0, 0).light = {9, 9, 9};
    MapSettings s;
    s.chipset.set("chips.bmp");
    s.panorama[5].set("sky6.bmp");
    std::vector<NPC> events(3);
    events[0].name = "abcdefghijklmnopqrst";  // 20 characters
    events[0].pages[19] = "last page;";
    events[1].setupScript = "x";
    events[2].trigger = 3;
    events[2].ap.ladder = 1;
    events[2].visible = false;   // not stored
    events[2].x = 3; events[2].y = 2; events[2].z = 1;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BuildMap(g, s, events, bytes));
    MapData m;
    ASSERT_TRUE(ParseMap(bytes, m).ok);
    EXPECT_EQ(m.grid.at(2, 3, 4).ap, g.at(2, 3, 4).ap);
    EXPECT_EQ(m.grid.at(1, 0, 0).blockLight, (Rgb{5, -6, 7}));
    EXPECT_TRUE(m.grid.at(1, 0, 0).light.isZero());
    EXPECT_EQ(m.settings, s);
    EXPECT_EQ(m.events[0].name, "abcdefghijklmno");
    EXPECT_EQ(m.events[0].pages[19], "last page;");
    EXPECT_EQ(m.events[1].setupScript, "x");
    EXPECT_EQ(m.events[2].trigger, 3);
    EXPECT_EQ(m.events[2].ap.ladder, 1);
    const std::vector<NPC> loaded = EventsFromRecords(m.events);
    EXPECT_TRUE(loaded[2].visible);
    // y 2 gives py 32.
    EXPECT_EQ(loaded[2].py, 32.0f);

    // Writing straight to disk gives the same bytes.
    rwtest::TempDir dir;
    ASSERT_TRUE(WriteMapFile(dir / "m.map", g, s, events));
    std::vector<uint8_t> onDisk;
    ASSERT_TRUE(ReadFileBytes(dir / "m.map", onDisk));
    EXPECT_EQ(onDisk, bytes);
    // WriteMapFile creates no folders, so the write fails when the folder does not exist.
    EXPECT_FALSE(WriteMapFile(dir / "missing-folder/m.map", g, s, events));

    // No events: nothing after the count.
    std::vector<uint8_t> empty;
    ASSERT_TRUE(BuildMap(g, s, {}, empty));
    // 3 * 4 * 5 = 60 cells of 116 bytes come after the 8-byte header, then the settings block and
    // a zero count.
    EXPECT_EQ(empty.size(), 8 + 60 * 116 + 1809 + 4u);
    // A grid without levels is not saved.
    WorldGrid none;
    EXPECT_FALSE(BuildMap(none, s, {}, empty));
}

namespace {

// A project with a good title map; the tests damage it in several ways.
class DamagedMap : public ::testing::Test {
protected:
    // Messages from the good load are cleared so that each test counts only its own.
    void SetUp() override {
        Fixture fx = MakeFixture();
        good = fx.file;
        WriteMapFile(good);
        ASSERT_TRUE(rwtest::WriteGameIcon(dir.path()));
        form = std::make_unique<TForm1>(dir.path(), Platform{&messages, nullptr, nullptr, nullptr});
        form->flags.editorMode = false;
        form->maps.toLoad = {"maps/", "titlescreen.map"};
        ASSERT_TRUE(form->LoadMap());
        messages.shown.clear();
    }
    void WriteMapFile(const std::vector<uint8_t>& b) {
        std::filesystem::create_directories(dir / "maps");
        ASSERT_TRUE(WriteFileAtomic(dir / "maps/titlescreen.map", b));
    }
    rwtest::TempDir dir;
    RecordingMessages messages{false};
    std::unique_ptr<TForm1> form;
    std::vector<uint8_t> good;
};

// Overwrites four bytes low byte first, and at + 3 must lie inside b.
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}

}  // namespace

TEST_F(DamagedMap, DamageIsReportedAndTheWorldStaysAsItWas) {
    const size_t cellsEnd = 8 + 12 * 116;
    const size_t countAt = cellsEnd + 1809;
    // An event's look, light and four flag bytes take 96 bytes, so the setup length is at
    // firstEvent + 96 and page 0's length at firstEvent + 100.
    const size_t firstEvent = countAt + 4;
    struct Case { const char* what; std::vector<uint8_t> bytes; size_t offset; };
    std::vector<Case> cases;
    cases.push_back({"empty file", {}, 0});
    cases.push_back({"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 5), 0});
    {
        auto b = good; b[0] = 0xFF; b[1] = 0xFF; b[2] = 0xFF; b[3] = 0xFF;  // 65535 x 65535 x 3 cells
        // The refusal points at byte 8, where the cells would begin.
        cases.push_back({"grid bigger than the file", b, 8});
    }
    // A cut inside the cells is reported at the start of the cell block, not at the cut itself.
    cases.push_back({"truncated cells", std::vector<uint8_t>(good.begin(), good.begin() + 600), 8});
    cases.push_back({"truncated settings", std::vector<uint8_t>(good.begin(), good.begin() + cellsEnd + 100), cellsEnd});
    { auto b = good; PutI32(b, countAt, -1); cases.push_back({"negative event count", b, countAt}); }
    { auto b = good; PutI32(b, countAt, 0x7FFFFFFF); cases.push_back({"huge event count", b, countAt}); }
    { auto b = good; PutI32(b, firstEvent + 100, -5); cases.push_back({"negative script length", b, firstEvent + 100}); }
    { auto b = good; PutI32(b, firstEvent + 96, 1 << 30); cases.push_back({"huge script length", b, firstEvent + 96}); }
    // Three bytes are cut from the last script, whose length word still promises them.
    cases.push_back({"truncated script", std::vector<uint8_t>(good.begin(), good.end() - 3), 0});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapData m;
        MapParseResult r = ParseMap(c.bytes, m);
        EXPECT_FALSE(r.ok);
        // Cases with offset 0 skip the offset check.
        if (c.offset) {
            EXPECT_EQ(r.offset, c.offset);
        }
        EXPECT_NE(Cp1250ToUtf8(r.error).find("sérült"), std::string::npos) << Cp1250ToUtf8(r.error);

        // The damaged bytes replace the title map, and running gets a marker so a failed load can
        // be seen to leave it alone.
        WriteMapFile(c.bytes);
        form->maps.running = {"maps/", "kept.map"};
        EXPECT_FALSE(form->LoadMap());
        ASSERT_EQ(messages.shown.size(), 1u);
        messages.shown.clear();
        // The fixture's world loaded in SetUp must still be in place.
        EXPECT_EQ(form->game.world.grid.zCount(), 2);
        EXPECT_EQ(form->game.world.grid.yCount(), 3);
        ASSERT_EQ(form->game.world.events.size(), 2u);
        EXPECT_EQ(form->game.world.events[1].name, "chest");
        EXPECT_EQ(form->maps.running.file, "kept.map");
    }
}

TEST_F(DamagedMap, MissingFileAndEscapingPathsAreRefused) {
    form->maps.toLoad = {"maps/", "nowhere.map"};
    EXPECT_FALSE(form->LoadMap());
    // A parent-folder escape and an absolute folder are refused like a missing file, each with one
    // message.
    form->maps.toLoad = {"maps/", "../../etc/passwd"};
    EXPECT_FALSE(form->LoadMap());
    form->maps.toLoad = {"/etc/", "passwd"};
    EXPECT_FALSE(form->LoadMap());
    EXPECT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(form->game.world.events.size(), 2u);
}

TEST_F(DamagedMap, HeadlessRunnerExitsNonZeroOnADamagedTitleMap) {
    // Twenty bytes end inside the first cell, which begins at byte 8.
    WriteMapFile(std::vector<uint8_t>(good.begin(), good.begin() + 20));
    HeadlessOptions o;
    o.project = dir.path();
    o.frames = 2;
    testing::internal::CaptureStderr();
    int rc = RunHeadless(o, nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(rc, 0);
    EXPECT_NE(err.find("sérült"), std::string::npos) << err;
}

TEST(StartUp, NeedsTheGameIcon) {
    rwtest::TempDir dir;
    ASSERT_TRUE(rwtest::WriteSmallGame(dir.path()));
    HeadlessOptions o;
    o.project = dir.path();
    o.frames = 1;
    o.skipIntro = true;
    // Stderr is captured across both runs, so the second run's message ends up in out.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunHeadless(o, nullptr), 0);
    // Removing only the icon turns a good start into a failing one.
    std::filesystem::remove(dir / "gameicon.ico");
    EXPECT_NE(RunHeadless(o, nullptr), 0);
    std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("gameicon.ico"), std::string::npos) << out;
}

TEST(MapFileTool, CheckNamesTheDamageAndResaveRoundTrips) {
    rwtest::TempDir dir;
    Fixture fx = MakeFixture();
    ASSERT_TRUE(WriteFileAtomic(dir / "a.map", fx.file));
    auto bad = fx.file;
    // 700 bytes end inside the cells (8 + 12 * 116 = 1400), so check names byte 8, where the cells
    // begin.
    bad.resize(700);
    ASSERT_TRUE(WriteFileAtomic(dir / "bad.map", bad));
    const std::string tool = std::string(RW3D_BIN_DIR) + "/w3dtool";
    // Each call runs the tool through the shell, and a zero status means success.
    EXPECT_EQ(std::system((tool + " check " + (dir / "a.map") + " >/dev/null").c_str()), 0);
    EXPECT_NE(std::system((tool + " check " + (dir / "bad.map") + " 2>" + (dir / "err.txt")).c_str()), 0);
    std::vector<uint8_t> err;
    ASSERT_TRUE(ReadFileBytes(dir / "err.txt", err));
    std::string msg(err.begin(), err.end());
    EXPECT_NE(msg.find("8. bájt"), std::string::npos) << msg;
    // resave loads and then saves, so its output matches afterLoad and not the input.
    EXPECT_EQ(std::system((tool + " resave " + (dir / "a.map") + " " + (dir / "b.map")).c_str()), 0);
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadFileBytes(dir / "b.map", back));
    EXPECT_EQ(back, fx.afterLoad);
}
