// Picture files for the 2D overlay: size queries, decoding to RGBA and
// writing BMP/PNG files (demo pictures, golden images). BMP, PNG, TGA and
// JPEG are read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace rw {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;   // width x height x 4, rows top to bottom

    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* at(int x, int y) { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    const uint8_t* at(int x, int y) const { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
};

// Reads only the header: false when the file is missing, not a readable
// picture or too big to decode (platform/Image's loader; `error` says which).
bool ReadImageSize(const std::string& path, int& width, int& height, ImageError* error = nullptr);
bool LoadImageRgba(const std::string& path, RgbaImage& out, ImageError* error = nullptr);
// 24-bit BMP (alpha dropped) and RGBA PNG.
bool WriteImageBmp(const std::string& path, const RgbaImage& img);
bool WriteImagePng(const std::string& path, const RgbaImage& img);

}  // namespace rw
