// Pictures in memory: 8-bit RGBA rows from top to bottom, and the one loader
// through which every picture file the program shows is read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rw {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* pixel(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4; }
    const uint8_t* pixel(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4; }
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        uint8_t* p = pixel(x, y);
        p[0] = r; p[1] = g; p[2] = b; p[3] = a;
    }
};

// The largest picture decoded: this many pixels a side (a sheet is 2048).
constexpr int kMaxImageSide = 8192;

// Why a picture could not be read. The size is the one its header declares.
struct ImageError {
    enum Kind { None, Missing, NotPicture, TooBig };
    Kind kind = None;
    int width = 0, height = 0;
};
// The reason as the player reads it (Windows-1250), after the file's name:
// "<name>: a kép túl nagy (16000 x 16000 képpont, legfeljebb 8192 x 8192)".
std::string ImageErrorText(const std::string& name, const ImageError& e);

// Reads the size from the header without decoding; refuses what it would
// refuse to decode (too big, damaged header). BMP, PNG, TGA and JPEG.
bool ImageFileInfo(const std::string& path, int& width, int& height, ImageError* error = nullptr);
// Decodes a picture file after checking its header. False when it cannot.
bool LoadImageFile(const std::string& path, Image& out, ImageError* error = nullptr);
// The same from bytes in memory.
bool DecodeImage(const uint8_t* data, size_t size, Image& out, ImageError* error = nullptr);
bool ImageInfo(const uint8_t* data, size_t size, int& width, int& height, ImageError* error = nullptr);
// Makes the pixels of one colour fully transparent (alpha 0, colour black).
void KeyOutColor(Image& img, uint8_t r, uint8_t g, uint8_t b);
// Writes a PNG file (screenshots).
bool WritePng(const std::string& path, const Image& img);
// Writes a 24-bit BMP file (alpha dropped): the pictures of a new project.
bool WriteBmpFile(const std::string& path, const Image& img);

}  // namespace rw
