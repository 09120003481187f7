#include "runtime/PictureImages.h"

// stb's functions stay private to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_MAX_DIMENSIONS 8192
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace rw {

bool ReadImageSize(const std::string& path, int& width, int& height) {
    int comp = 0;
    return stbi_info(path.c_str(), &width, &height, &comp) == 1 && width > 0 && height > 0;
}

bool LoadImageRgba(const std::string& path, RgbaImage& out) {
    int w = 0, h = 0, comp = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &comp, 4);
    if (!data) return false;
    out.width = w;
    out.height = h;
    out.pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return true;
}

bool WriteImageBmp(const std::string& path, const RgbaImage& img) {
    if (img.empty()) return false;
    std::vector<uint8_t> rgb(size_t(img.width) * size_t(img.height) * 3);
    for (size_t i = 0, n = size_t(img.width) * size_t(img.height); i < n; ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + size_t(c)] = img.pixels[i * 4 + size_t(c)];
    return stbi_write_bmp(path.c_str(), img.width, img.height, 3, rgb.data()) != 0;
}

bool WriteImagePng(const std::string& path, const RgbaImage& img) {
    if (img.empty()) return false;
    return stbi_write_png(path.c_str(), img.width, img.height, 4, img.pixels.data(), img.width * 4) != 0;
}

}  // namespace rw
