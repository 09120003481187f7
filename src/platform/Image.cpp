/*
 * Reads picture sizes from headers and decodes BMP, PNG, TGA and JPEG through a private copy of
 * the stb_image decoder, and writes PNG and BMP through stb_image_write. Every decode first passes
 * HeaderSize, which rejects a bad or oversized header before the decoder runs. The decoder then
 * returns four-channel RGBA, which is copied into an Image. Errors travel through an optional
 * ImageError, and ImageErrorText turns one into the player's message.
 */
#include "platform/Image.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "common/Bytes.h"
#include "common/Text.h"

// The decoder stays private to this file: it is the program's one picture
// loader. Writing (screenshots, new pictures) uses the shared library.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// The decoder's own size limit; the static_assert below keeps it equal to kMaxImageSide so both
// refuse the same pictures.
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop
#include <stb_image_write.h>

namespace rw {

static_assert(kMaxImageSide == STBI_MAX_DIMENSIONS);

namespace {

// These read 4 or 2 bytes little-endian, as BMP headers store them, while Be32 reads PNG's
// big-endian fields.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }

// Fills the error when one is asked for and returns false, so a check can end with return
// Fail(...).
bool Fail(ImageError* e, ImageError::Kind k, int w = 0, int h = 0) {
    if (e) *e = ImageError{k, w, h};
    return false;
}

// The size a header declares, checked before any decoding. BMP and PNG are
// read here (a BMP's height is negative for rows stored top-down); the
// other formats through the decoder's own header reader.
bool HeaderSize(const uint8_t* d, size_t n, int& w, int& h, ImageError* e) {
    int64_t W = 0, H = 0;
    // Byte 14 holds the info header's size. The value 12 is the old form with 16-bit width, height
    // and depth. Values 40 to 124 carry signed 32-bit sizes, with the depth at 28 and the
    // compression at 30, which needs 34 bytes.
    if (n >= 2 && d[0] == 'B' && d[1] == 'M') {
        if (n < 26) return Fail(e, ImageError::NotPicture);
        const uint32_t dib = Le32(d + 14);
        uint32_t bpp = 0, compression = 0;
        if (dib == 12) {
            W = Le16(d + 18);
            H = Le16(d + 20);
            bpp = Le16(d + 24);
        } else {
            if (dib < 40 || dib > 124 || n < 34) return Fail(e, ImageError::NotPicture);
            W = int32_t(Le32(d + 18));
            H = int32_t(Le32(d + 22));
            if (H < 0) H = -H;   // top-down rows; INT_MIN becomes a huge size, refused below
            bpp = Le16(d + 28);
            compression = Le32(d + 30);
        }
        // The size is checked before the depth, so an oversized picture is reported as too big,
        // its sizes clamped to int.
        if (W > kMaxImageSide || H > kMaxImageSide) {
            return Fail(e, ImageError::TooBig, int(std::min<int64_t>(W, INT_MAX)), int(std::min<int64_t>(H, INT_MAX)));
        }
        if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
            return Fail(e, ImageError::NotPicture);
        // Uncompressed rows must all be in the file: a short file that
        // declares a big picture is damaged, not a picture to decode.
        if ((compression == 0 || compression == 3) && W > 0 && H > 0) {
            // Rows are padded to 4 bytes. At 24-bit and 100 wide: (2400 + 31) / 32 * 4 = 300. At
            // 1-bit and 10 wide, a row is 4 bytes but the last needs only (10 + 7) / 8 = 2. The
            // data offset at byte 10, plus the padded rows, plus the last must fit.
            const uint64_t row = (uint64_t(bpp) * uint64_t(W) + 31) / 32 * 4;
            const uint64_t last = (uint64_t(bpp) * uint64_t(W) + 7) / 8;   // the last row may lack its padding
            if (uint64_t(Le32(d + 10)) + row * uint64_t(H - 1) + last > n) return Fail(e, ImageError::NotPicture);
        }
    } else if (n >= 24 && std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0) {
        // Width and height are unsigned big-endian, and the int64_t keeps a value past INT_MAX
        // comparable as too big.
        W = Be32(d + 16);
        H = Be32(d + 20);
    } else {
        int x = 0, y = 0, comp = 0;
        // The decoder takes an int length, so a longer buffer is refused before it is handed over.
        if (n > size_t(INT_MAX) || !stbi_info_from_memory(d, int(n), &x, &y, &comp)) {
            // The decoder refuses a size it would not decode; say so when the
            // header plainly declares it (TGA keeps it at bytes 12..15).
            return Fail(e, ImageError::NotPicture);
        }
        W = x;
        H = y;
    }
    // A zero or negative size, such as a BMP with a negative width, is not a picture.
    if (W <= 0 || H <= 0) return Fail(e, ImageError::NotPicture);
    if (W > kMaxImageSide || H > kMaxImageSide)
        return Fail(e, ImageError::TooBig, int(std::min<int64_t>(W, INT_MAX)), int(std::min<int64_t>(H, INT_MAX)));
    w = int(W);
    h = int(H);
    return true;
}

bool ReadPictureFile(const std::string& path, std::vector<uint8_t>& bytes, ImageError* e) {
    if (!ReadFileBytes(path, bytes)) return Fail(e, ImageError::Missing);
    return true;
}

}  // namespace

std::string ImageErrorText(const std::string& name, const ImageError& e) {
    switch (e.kind) {
    case ImageError::None: return name;
    case ImageError::Missing: return name + Hu(" nem található!");
    case ImageError::NotPicture: return name + Hu(": nem olvasható kép");
    case ImageError::TooBig:
        return name + Hu(": a kép túl nagy (") + std::to_string(e.width) + " x " + std::to_string(e.height) +
               Hu(" képpont, legfeljebb ") + std::to_string(kMaxImageSide) + " x " + std::to_string(kMaxImageSide) +
               ")";
    }
    return name;
}

bool ImageInfo(const uint8_t* data, size_t size, int& width, int& height, ImageError* error) {
    if (error) *error = ImageError{};
    return HeaderSize(data, size, width, height, error);
}

bool DecodeImage(const uint8_t* data, size_t size, Image& out, ImageError* error) {
    if (error) *error = ImageError{};
    int hw = 0, hh = 0;
    if (!HeaderSize(data, size, hw, hh, error)) return false;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
    if (!px) return Fail(error, ImageError::NotPicture);
    // The decoded size is checked again, because the decoder reads the header itself and need not
    // agree with HeaderSize.
    if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
        stbi_image_free(px);
        return Fail(error, ImageError::NotPicture);
    }
    // Four channels were requested, so the decoder's buffer holds exactly w * h * 4 bytes, the
    // size of img.rgba. out changes only on success.
    Image img(w, h);
    std::memcpy(img.rgba.data(), px, img.rgba.size());
    stbi_image_free(px);
    out = std::move(img);
    return true;
}

bool LoadImageFile(const std::string& path, Image& out, ImageError* error) {
    std::vector<uint8_t> bytes;
    if (!ReadPictureFile(path, bytes, error)) return false;
    return DecodeImage(bytes.data(), bytes.size(), out, error);
}

bool ImageFileInfo(const std::string& path, int& width, int& height, ImageError* error) {
    std::vector<uint8_t> bytes;
    if (!ReadPictureFile(path, bytes, error)) return false;
    return ImageInfo(bytes.data(), bytes.size(), width, height, error);
}

void KeyOutColor(Image& img, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = img.rgba.data();
    for (size_t i = 0, n = img.rgba.size(); i < n; i += 4) {
        // Only the colour is compared, whatever the pixel's alpha.
        if (p[i] == r && p[i + 1] == g && p[i + 2] == b) {
            p[i] = p[i + 1] = p[i + 2] = 0;
            p[i + 3] = 0;
        }
    }
}

bool WritePng(const std::string& path, const Image& img) {
    if (img.empty()) return false;
    // Each row is width * 4 bytes, with no padding.
    return stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) != 0;
}

bool WriteBmpFile(const std::string& path, const Image& img) {
    if (img.empty()) return false;
    std::vector<uint8_t> rgb(size_t(img.width) * size_t(img.height) * 3);
    for (size_t i = 0, n = size_t(img.width) * size_t(img.height); i < n; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + size_t(c)] = img.rgba[i * 4 + size_t(c)];
    return stbi_write_bmp(path.c_str(), img.width, img.height, 3, rgb.data()) != 0;
}

}  // namespace rw
