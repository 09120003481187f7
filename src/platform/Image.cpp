#include "platform/Image.h"

#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

namespace rw {

bool LoadImageFile(const std::string& path, Image& out) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    if (w <= 0 || h <= 0) {
        stbi_image_free(data);
        return false;
    }
    Image img(w, h);
    std::memcpy(img.rgba.data(), data, img.rgba.size());
    stbi_image_free(data);
    out = std::move(img);
    return true;
}

bool ImageFileInfo(const std::string& path, int& width, int& height) {
    int n = 0;
    return stbi_info(path.c_str(), &width, &height, &n) != 0 && width > 0 && height > 0;
}

void KeyOutColor(Image& img, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = img.rgba.data();
    for (size_t i = 0, n = img.rgba.size(); i < n; i += 4) {
        if (p[i] == r && p[i + 1] == g && p[i + 2] == b) {
            p[i] = p[i + 1] = p[i + 2] = 0;
            p[i + 3] = 0;
        }
    }
}

bool WritePng(const std::string& path, const Image& img) {
    if (img.empty()) return false;
    return stbi_write_png(path.c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4) != 0;
}

}  // namespace rw
