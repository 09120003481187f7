/*
 * Wraps the platform image loader for header-only size queries and RGBA decoding, and writes RGBA
 * images through stb_image_write as 24-bit BMP or RGBA PNG. The loaders pass the platform's
 * ImageError on. The writers return false for an image with no width or height, or when stb
 * reports a failed write.
 */
#include "runtime/PictureImages.h"

#include "platform/Image.h"

// stb's writer stays private to this file; pictures are read by the one
// loader of platform/Image.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace rw {

bool ReadImageSize(const std::string& path, int& width, int& height, ImageError* error) {
    return ImageFileInfo(path, width, height, error);
}

bool LoadImageRgba(const std::string& path, RgbaImage& out, ImageError* error) {
    Image img;
    if (!LoadImageFile(path, img, error)) return false;
    out.width = img.width;
    out.height = img.height;
    out.pixels = std::move(img.rgba);
    return true;
}

bool WriteImageBmp(const std::string& path, const RgbaImage& img) {
    if (img.empty()) return false;
    // Copies the first three bytes of each 4-byte pixel and drops alpha. For example, a 2 x 1
    // image's 8 bytes become 6.
    std::vector<uint8_t> rgb(size_t(img.width) * size_t(img.height) * 3);
    for (size_t i = 0, n = size_t(img.width) * size_t(img.height); i < n; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + size_t(c)] = img.pixels[i * 4 + size_t(c)];
    return stbi_write_bmp(path.c_str(), img.width, img.height, 3, rgb.data()) != 0;
}

bool WriteImagePng(const std::string& path, const RgbaImage& img) {
    if (img.empty()) return false;
    // Rows are packed with no padding, so the stride is width x 4 bytes.
    return stbi_write_png(path.c_str(), img.width, img.height, 4, img.pixels.data(), img.width * 4) != 0;
}

}  // namespace rw
