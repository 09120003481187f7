/*
 * Tests the shared helpers that turn text and bytes into values and back. They cover number
 * parsing in the Delphi forms, ties-to-even rounding, Windows-1250 text, fixed-capacity strings,
 * little-endian byte streams, empty files, and the mapping of content names to files on disk. Each
 * test drives one helper through a table of cases or a short sequence of calls. It states the
 * result the helper must give, including for the inputs it must refuse. The tests that touch the
 * disk write only inside a temporary folder of their own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "common/Bytes.h"
#include "common/FileNames.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "support/TestSupport.h"

using namespace rw;

TEST(ReadInt, AcceptsDelphiStyleNumbers) {
    // Each case gives the text, whether it must parse, and the value it must give; the value of a
    // refused case is not checked.
    struct Case { const char* text; bool ok; int32_t value; };
    // Hex may wrap to 32 bits ("$FFFFFFFF" gives -1), but decimal may not ("2147483648" is
    // refused), and nothing past 32 bits is accepted; leading blanks are skipped but a trailing
    // blank fails.
    const Case cases[] = {
        {"42", true, 42},          {"  -17", true, -17},     {"+5", true, 5},
        {"$1F", true, 31},         {"x10", true, 16},        {"X10", true, 16},
        {"0x7fffffff", true, 2147483647}, {"0XFF", true, 255}, {"-$10", true, -16},
        {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
        {"$FFFFFFFF", true, -1},
        {"2147483648", false, 0},  {"-2147483649", false, 0}, {"$100000000", false, 0},
        {"", false, 0},            {"   ", false, 0},        {"-", false, 0},
        {"12 ", false, 0},         {"1a", false, 0},         {"$", false, 0},
        {"0x", false, 0},          {"3.5", false, 0},        {"--1", false, 0},
    };
    for (const Case& c : cases) {
        auto v = ReadInt(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
        // Testing `v` as well keeps a wrongly refused case from reading an empty optional; the
        // has_value check above already reports it.
        if (c.ok && v) {
            EXPECT_EQ(*v, c.value) << '"' << c.text << '"';
        }
    }
}

// Halfway values go to the even neighbour on both sides of zero (2.5 to 2, 3.5 to 4, -2.5 to -2);
// values just under a half round down.
TEST(RoundHalfEven, TiesGoToEven) {
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(1.4999), 1);
    EXPECT_EQ(RoundHalfEven(33.3333), 33);
}

TEST(Cp1250, HungarianTextSurvivesTheRoundTrip) {
    const std::string utf8 = "Árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP";
    std::string cp = Utf8ToCp1250(utf8);
    // Each accented letter becomes a single byte, so the converted text is exactly as long as its
    // unaccented ASCII spelling.
    EXPECT_EQ(cp.size(), std::string("Arvizturo tukorfurogep ARVIZTURO TUKORFUROGEP").size());
    EXPECT_EQ(static_cast<unsigned char>(cp[0]), 0xC1);  // Á
    EXPECT_EQ(static_cast<unsigned char>(cp[6]), 0xFB);  // ű
    EXPECT_EQ(Cp1250ToUtf8(cp), utf8);
    // A character with no Windows-1250 byte becomes one question mark.
    EXPECT_EQ(Utf8ToCp1250("日"), "?");
    EXPECT_EQ(LowerCp1250(Utf8ToCp1250("ŐSZ ÁG")), Utf8ToCp1250("ősz ág"));
}

TEST(ShortStr, CutsSilentlyAndKeepsBytesPastTheLength) {
    // As the checks below show, the length sits in raw[0] and the text follows from raw[1].
    ShortStr<5> s;
    s.set("abcdefgh");
    EXPECT_EQ(s.str(), "abcde");
    s.set("xy");
    EXPECT_EQ(s.str(), "xy");
    // Writing "xy" over "abcde" leaves raw[3] holding the old 'c'.
    EXPECT_EQ(s.raw[3], 'c');  // left as it lay in memory
    s.raw[0] = 200;             // a damaged length reads as the capacity
    EXPECT_EQ(s.length(), 5u);
}

TEST(ByteReader, FailsAtTheOffsetWhereDataRunsOut) {
    // Bytes 1,0 read as u16 1 and 2,0,0,0 as i32 2; only the byte 9 remains, so the next i32
    // fails, reporting offset 6 where that read began, and returns 0.
    std::vector<uint8_t> b = {1, 0, 2, 0, 0, 0, 9};
    ByteReader r(b);
    EXPECT_EQ(r.u16(), 1);
    EXPECT_EQ(r.i32(), 2);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.i32(), 0);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.failOffset(), 6u);
    EXPECT_EQ(r.u8(), 0);  // stays failed
}

TEST(ByteWriter, WritesLittleEndian) {
    ByteWriter w;
    w.u16(0x1234); w.i32(-2); w.f32(1.0f);
    // -2 is FE FF FF FF in two's complement, and 1.0f has the IEEE 754 bits 0x3F800000, written
    // low byte first.
    std::vector<uint8_t> expect = {0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(w.buffer(), expect);
}

// An empty vector has no storage (data() may be null): writing and reading
// nothing must still give an empty file and leave the readers sound.
TEST(EmptyFiles, WriteReplacesWithAnEmptyFileAndReadsBack) {
    rwtest::TempDir dir;
    const std::string path = dir / "empty.bin";
    // The file starts with content, so the empty write must replace it rather than leave it.
    ASSERT_TRUE(WriteFileAtomic(path, {1, 2, 3}));
    std::string err;
    ASSERT_TRUE(WriteFileAtomic(path, std::vector<uint8_t>{}, &err)) << err;
    // `back` starts non-empty, so an empty result shows that ReadFileBytes cleared it.
    std::vector<uint8_t> back{9};
    ASSERT_TRUE(ReadFileBytes(path, back));
    EXPECT_TRUE(back.empty());
    MappedFile m;
    ASSERT_TRUE(m.open(path));
    EXPECT_EQ(m.size(), 0u);

    ByteReader r(back);
    // The sentinel 7 shows that a zero-length read writes nothing.
    uint8_t none[1] = {7};
    r.bytes(none, 0);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(none[0], 7);
    ByteWriter w;
    w.bytes(nullptr, 0);
    EXPECT_EQ(w.size(), 0u);
}

// Names from the game's content meet the file system: Windows-1250 becomes
// UTF-8, other letter case finds the file, and nothing leaves its folder.
TEST(ContentPaths, ResolveAccentsCaseAndRefuseEscapes) {
    rwtest::TempDir dir;
    const std::string root = dir.path() + "/";
    // mkdir runs on every pass and its result is ignored, so a folder that already exists does no
    // harm.
    for (const char* f : {"picture/Gáspár.bmp", "picture/plain.bmp", "maps/Vár/Terem.map", "secret.txt"}) {
        std::string p = root + f;
        ::mkdir((root + "picture").c_str(), 0755);
        ::mkdir((root + "maps").c_str(), 0755);
        ::mkdir((root + "maps/Vár").c_str(), 0755);
        ASSERT_TRUE(WriteFileAtomic(p, {1})) << p;
    }
    struct Case { const char* folder; const char* name; const char* expect; };
    const Case cases[] = {
        {"picture/", "plain.bmp", "picture/plain.bmp"},
        {"picture/", "Gáspár.bmp", "picture/Gáspár.bmp"},          // Windows-1250 in, UTF-8 out
        {"picture/", "GÁSPÁR.BMP", "picture/Gáspár.bmp"},          // other case, accents too
        {"picture/", "gáspár.bmp", "picture/Gáspár.bmp"},
        {"picture/", "./PLAIN.bmp", "picture/plain.bmp"},
        {"maps/", "vár\\TEREM.map", "maps/Vár/Terem.map"},         // each folder of the name too
        {"maps/", "VÁR/terem.MAP", "maps/Vár/Terem.map"},
        {"picture/", "Gaspar.bmp", "picture/Gaspar.bmp"},          // not there: stays as written
        {"maps/", "nincs/Terem.map", "maps/nincs/Terem.map"},
        {"picture/", "sub/../plain.bmp", "picture/plain.bmp"},
        {"picture/", "../secret.txt", ""},                        // out of the folder: refused
        {"picture/", "..\\..\\secret.txt", ""},
        {"picture/", "/secret.txt", "picture/secret.txt"},        // a leading separator stays inside
        {"picture/", "", ""},
        {"picture/", ".", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = ResolveContentPath(root, c.folder, Hu(c.name));
        // An empty expectation means the path is refused; a found file comes back in its on-disk
        // spelling, and a missing one comes back as written.
        EXPECT_EQ(got, *c.expect ? root + c.expect : std::string());
    }
    // Case is ignored for accented letters too, but an accent is not dropped: "ősz" and "osz"
    // differ.
    EXPECT_TRUE(SameNameIgnoringCase(Hu("ŐSZ.bmp"), Hu("ősz.BMP")));
    EXPECT_FALSE(SameNameIgnoringCase(Hu("ősz.bmp"), Hu("osz.bmp")));
}
