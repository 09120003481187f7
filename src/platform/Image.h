// Pictures in memory: 8-bit RGBA rows from top to bottom.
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

// Decodes a picture file (BMP, PNG, ...). False when it cannot be read.
bool LoadImageFile(const std::string& path, Image& out);
// Reads only the size of a picture file. False when it is not a picture.
bool ImageFileInfo(const std::string& path, int& width, int& height);
// Makes the pixels of one colour fully transparent (alpha 0, colour black).
void KeyOutColor(Image& img, uint8_t r, uint8_t g, uint8_t b);
// Writes a PNG file (screenshots).
bool WritePng(const std::string& path, const Image& img);

}  // namespace rw
