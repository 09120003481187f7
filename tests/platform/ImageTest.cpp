// The picture loader: the size is read from the header first, and pictures
// that are too big, damaged or odd are refused before any decoding.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "common/Bytes.h"
#include "common/Text.h"
#include "platform/Image.h"
#include "runtime/NewProject.h"
#include "support/TestSupport.h"
#include "root/Unit1.h"
#include "platform/Platform.h"

using namespace rw;

namespace {

// Little-endian writers matching the byte order of BMP header fields.
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) { b[at] = uint8_t(v); b[at + 1] = uint8_t(v >> 8); }
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A 24-bit BMP header (54 bytes) declaring w x h, followed by `pixels`.
std::vector<uint8_t> Bmp(int32_t w, int32_t h, std::vector<uint8_t> pixels = {}, uint16_t bpp = 24) {
    // The buffer is zero-filled, so fields not set (such as compression at offset 30) stay 0.
    // Fields set: file size at 2, pixel offset 54 at 10, info header size 40 at 14, width at 18,
    // height at 22, planes at 26, bits per pixel at 28.
    std::vector<uint8_t> b(54 + pixels.size(), 0);
    std::copy(pixels.begin(), pixels.end(), b.begin() + 54);
    b[0] = 'B'; b[1] = 'M';
    Put32(b, 2, uint32_t(54 + pixels.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    // A negative width or height is stored as its two's-complement bit pattern; in BMP a negative
    // height marks rows stored top to bottom.
    Put32(b, 18, uint32_t(w));
    Put32(b, 22, uint32_t(h));
    Put16(b, 26, 1);
    Put16(b, 28, bpp);
    return b;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
}

// Two rows of two pixels, each row padded to 8 bytes: red, green / blue, white
// in file order (BGR).
std::vector<uint8_t> TwoRows() {
    // Two pixels of 3 bytes make 6, padded to 8 so each row is a multiple of 4: (0,0,255)=red,
    // (0,255,0)=green, pad; then (255,0,0)=blue, (255,255,255)=white, pad.
    return {0, 0, 255, 0, 255, 0, 0, 0,   255, 0, 0, 255, 255, 255, 0, 0};
}

std::vector<uint8_t> PngHeader(uint32_t w, uint32_t h) {
    // PNG signature, then an IHDR chunk of length 13 with big-endian width and height, bit depth
    // 8, colour type 6, three zero method bytes and four zero bytes where the chunk CRC goes; no
    // image data follows.
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h}) for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
    for (uint8_t x : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(x);
    return b;
}

}  // namespace

TEST(ImageLoader, RefusesWhatItShouldNotDecode) {
    struct Case { const char* what; std::vector<uint8_t> bytes; ImageError::Kind kind; int w, h; };
    // TooBig cases record the declared size. For height INT32_MIN the reported height is INT_MAX,
    // since its positive value does not fit in an int. 8193 is one past the 8192 named in the
    // error text, while 8192 x 8192 is within the limit and fails only because its rows are
    // missing. Bmp(4, 4, TwoRows()) needs 4 rows of 12 bytes, 48 bytes in all, but holds only 16.
    const Case cases[] = {
        {"54-byte BMP of 16000 x 16000", Bmp(16000, 16000), ImageError::TooBig, 16000, 16000},
        {"top-down BMP of 16000 rows", Bmp(2, -16000), ImageError::TooBig, 2, 16000},
        {"BMP height INT_MIN", Bmp(2, INT32_MIN), ImageError::TooBig, 2, INT_MAX},
        {"BMP width 8193", Bmp(8193, 1), ImageError::TooBig, 8193, 1},
        {"PNG of 100000 x 1", PngHeader(100000, 1), ImageError::TooBig, 100000, 1},
        {"BMP width 0", Bmp(0, 2, TwoRows()), ImageError::NotPicture, 0, 0},
        {"BMP width negative", Bmp(-2, 2, TwoRows()), ImageError::NotPicture, 0, 0},
        {"BMP height 0", Bmp(2, 0, TwoRows()), ImageError::NotPicture, 0, 0},
        {"BMP rows missing", Bmp(4, 4, TwoRows()), ImageError::NotPicture, 0, 0},
        {"BMP of 8192 x 8192 without rows", Bmp(8192, 8192), ImageError::NotPicture, 0, 0},
        {"BMP 7 bits a pixel", Bmp(2, 2, TwoRows(), 7), ImageError::NotPicture, 0, 0},
        {"BMP header cut", Cut(Bmp(2, 2, TwoRows()), 20), ImageError::NotPicture, 0, 0},
        {"PNG header only", PngHeader(2, 2), ImageError::NotPicture, 0, 0},
        {"empty", {}, ImageError::NotPicture, 0, 0},
        {"text", {'h', 'e', 'l', 'l', 'o'}, ImageError::NotPicture, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img;
        ImageError e;
        // Every case must fail and leave the image empty.
        EXPECT_FALSE(DecodeImage(c.bytes.data(), c.bytes.size(), img, &e));
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_TRUE(img.empty());
        if (c.kind == ImageError::TooBig) {
            EXPECT_EQ(e.width, c.w);
            EXPECT_EQ(e.height, c.h);
        }
        int w = 0, h = 0;
        ImageError infoError;
        // A size refusal needs only the header, so ImageInfo must refuse these too; for the other
        // cases only full decoding is checked.
        if (c.kind == ImageError::TooBig) {
            EXPECT_FALSE(ImageInfo(c.bytes.data(), c.bytes.size(), w, h, &infoError));
            EXPECT_EQ(infoError.kind, ImageError::TooBig);
        }
    }
    ImageError big{ImageError::TooBig, 16000, 16000};
    // ImageErrorText yields Windows-1250 text, converted here to compare with a UTF-8 literal.
    EXPECT_EQ(Cp1250ToUtf8(ImageErrorText("chipset.bmp", big)),
              "chipset.bmp: a kép túl nagy (16000 x 16000 képpont, legfeljebb 8192 x 8192)");
}

TEST(ImageLoader, BottomUpAndTopDownBmpsDecodeTheSameWay) {
    // Bottom-up (positive height): the first stored row is the lowest.
    const std::vector<uint8_t> up = Bmp(2, 2, TwoRows()), down = Bmp(2, -2, TwoRows());
    Image a, b;
    ASSERT_TRUE(DecodeImage(up.data(), up.size(), a));
    ASSERT_TRUE(DecodeImage(down.data(), down.size(), b));
    ASSERT_EQ(a.width, 2); ASSERT_EQ(a.height, 2);
    ASSERT_EQ(b.width, 2); ASSERT_EQ(b.height, 2);
    auto rgb = [](const Image& i, int x, int y) {
        const uint8_t* p = i.pixel(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Positive height: the first stored row (red, green) becomes y = 1 and the second (blue,
    // white) y = 0, so white is at (1, 0).
    EXPECT_EQ(rgb(a, 0, 1), (std::array<int, 3>{255, 0, 0}));   // red: stored first, bottom
    EXPECT_EQ(rgb(a, 1, 0), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(rgb(b, 0, 0), (std::array<int, 3>{255, 0, 0}));   // top-down: stored first, top
    EXPECT_EQ(rgb(b, 1, 1), (std::array<int, 3>{255, 255, 255}));
    int w = 0, h = 0;
    // For a top-down file ImageInfo reports the height as positive 2.
    EXPECT_TRUE(ImageInfo(down.data(), down.size(), w, h));
    EXPECT_EQ(h, 2);
    // An OS/2 header (12 bytes, 16-bit sizes) and a 32-bit top-down picture.
    std::vector<uint8_t> os2(26, 0);
    os2[0] = 'B'; os2[1] = 'M';
    Put32(os2, 10, 26);
    Put32(os2, 14, 12);
    Put16(os2, 18, 2); Put16(os2, 20, 2); Put16(os2, 22, 1); Put16(os2, 24, 24);
    const std::vector<uint8_t> rows = TwoRows();
    os2.insert(os2.end(), rows.begin(), rows.end());
    Image c;
    ASSERT_TRUE(DecodeImage(os2.data(), os2.size(), c));
    EXPECT_EQ(rgb(c, 0, 1), (std::array<int, 3>{255, 0, 0}));
    // At 32 bits a 1-pixel row is 4 bytes and needs no padding; top-down, row 0 is (0,0,255,·) =
    // red and row 1 is (0,255,0,·) = green.
    const std::vector<uint8_t> wide = Bmp(1, -2, {0, 0, 255, 0, 0, 255, 0, 0}, 32);
    ASSERT_TRUE(DecodeImage(wide.data(), wide.size(), c));
    EXPECT_EQ(rgb(c, 0, 0), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(rgb(c, 0, 1), (std::array<int, 3>{0, 255, 0}));
    // The last row may lack its padding bytes.
    std::vector<uint8_t> shortPad(down.begin(), down.end() - 2);
    EXPECT_TRUE(DecodeImage(shortPad.data(), shortPad.size(), b));
}

TEST(ImageLoader, MissingFileAndFilesOnDisk) {
    rwtest::TempDir dir;
    Image img;
    ImageError e;
    // An absent file gives kind Missing.
    EXPECT_FALSE(LoadImageFile(dir / "none.bmp", img, &e));
    EXPECT_EQ(e.kind, ImageError::Missing);
    ASSERT_TRUE(WriteFileAtomic(dir / "big.bmp", Bmp(16000, 16000)));
    int w = 0, h = 0;
    // ImageFileInfo refuses a file that is too big from its header alone.
    EXPECT_FALSE(ImageFileInfo(dir / "big.bmp", w, h, &e));
    EXPECT_EQ(e.kind, ImageError::TooBig);
    ASSERT_TRUE(WriteFileAtomic(dir / "ok.bmp", Bmp(2, -2, TwoRows())));
    EXPECT_TRUE(LoadImageFile(dir / "ok.bmp", img, &e));
    EXPECT_EQ(e.kind, ImageError::None);
}

// A project whose chipset declares 16000 x 16000 pixels in 54 bytes does not
// start: the player is told why, and the program ends.
TEST(ImageLoader, AHugeChipsetStopsTheStartWithAMessage) {
    rwtest::TempDir tmp;
    const std::string dir = tmp / "game";
    std::string error;
    ASSERT_TRUE(MakeNewProject(dir, error)) << error;
    ASSERT_TRUE(WriteFileAtomic(dir + "/chipset/chipset.bmp", Bmp(16000, 16000)));
    // Messages are recorded instead of shown, so the test can read what the player was told.
    RecordingMessages messages(false);
    ManualClock clock;
    Platform p;
    p.clock = &clock;
    p.messages = &messages;
    TForm1 form(dir, p);
    // Starting the program with this chipset must request termination and put the size error first
    // among the messages shown.
    form.ProgramEntry("");
    EXPECT_TRUE(form.flags.terminateRequested);
    ASSERT_FALSE(messages.shown.empty());
    EXPECT_EQ(Cp1250ToUtf8(messages.shown.front()),
              "chipset.bmp: a kép túl nagy (16000 x 16000 képpont, legfeljebb 8192 x 8192)");
}
