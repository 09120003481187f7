/*
 * Draws pictures into the in-memory RGBA `target`. `Source` loads each picture file once per path
 * and version and caches the result. Each draw method walks the target pixels it can touch, maps
 * each one back to a source texel by nearest-neighbour scaling, and passes it to `Put`. `Put`
 * skips black texels and blends the rest with `Mix`. `DrawCover` blends a flat colour over a
 * clipped rectangle instead.
 */
#include "runtime/SoftPictureCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rw {

namespace {

// Weighted average rounded to nearest: src 200, dst 0, a 128 gives (25600 + 127) / 255 = 100.
uint8_t Mix(int src, int dst, int a) { return uint8_t((src * a + dst * (255 - a) + 127) / 255); }

}  // namespace

SoftPictureCanvas::SoftPictureCanvas(int width, int height) : target(width, height) {
    // Only the alpha bytes (every fourth, from index 3) are set, so the image starts opaque black.
    for (size_t i = 3; i < target.rgba.size(); i += 4) target.rgba[i] = 255;
}

const Image* SoftPictureCanvas::Source(const PictureImage& img) {
    if (img.path.empty()) return nullptr;
    // `operator[]` makes the entry on first use; a failed load is remembered too, so it is retried
    // only when the picture's version changes.
    Cached& c = cache_[img.path];
    if (!c.tried || c.version != img.version) {
        c.tried = true;
        c.version = img.version;
        c.ok = LoadImageFile(img.path, c.image);
    }
    return c.ok ? &c.image : nullptr;
}

void SoftPictureCanvas::Put(const Image& src, int sx, int sy, int tx, int ty, int opacity) {
    if (tx < 0 || ty < 0 || tx >= target.width || ty >= target.height) return;
    // Clamping keeps a rounded texel index inside the source even when scaling lands on its edge.
    sx = std::clamp(sx, 0, src.width - 1);
    sy = std::clamp(sy, 0, src.height - 1);
    const uint8_t* s = src.pixel(sx, sy);
    // Pure black counts as transparent, so those target pixels keep their colour.
    if (s[0] == 0 && s[1] == 0 && s[2] == 0) return;
    uint8_t* d = target.pixel(tx, ty);
    for (int c = 0; c < 3; ++c) d[c] = Mix(s[c], d[c], opacity);
}

void SoftPictureCanvas::DrawStretched(const PictureImage& img, int x, int y, int w, int h, int opacity, bool blend) {
    const Image* src = Source(img);
    if (!src || w <= 0 || h <= 0) return;
    // Without `blend` the picture is drawn fully opaque, whatever `opacity` says.
    int a = blend ? std::clamp(opacity, 0, 255) : 255;
    int x0 = std::max(x, 0), x1 = std::min(x + w, target.width);
    int y0 = std::max(y, 0), y1 = std::min(y + h, target.height);
    for (int ty = y0; ty < y1; ++ty)
        for (int tx = x0; tx < x1; ++tx)
            Put(*src, int(int64_t(tx - x) * src->width / w), int(int64_t(ty - y) * src->height / h), tx, ty, a);
}

void SoftPictureCanvas::DrawRotated(const PictureImage& img, int x, int y, int w, int h, double anchorX,
                                    double anchorY, int angle, int opacity) {
    const Image* src = Source(img);
    if (!src || w <= 0 || h <= 0) return;
    double t = angle * std::numbers::pi / 180.0;
    double cs = std::cos(t), sn = std::sin(t);
    // Anchors are fractions of the drawn size; the rectangle turns about that point, which sits at
    // (x, y).
    double ax = anchorX * w, ay = anchorY * h;
    // Bounding box of the turned rectangle around (x, y).
    double minX = 1e18, maxX = -1e18, minY = 1e18, maxY = -1e18;
    for (double cx : {-ax, w - ax})
        for (double cy : {-ay, h - ay}) {
            double rx = cx * cs - cy * sn, ry = cx * sn + cy * cs;
            minX = std::min(minX, rx); maxX = std::max(maxX, rx);
            minY = std::min(minY, ry); maxY = std::max(maxY, ry);
        }
    int x0 = std::max(int(std::floor(x + minX)), 0), x1 = std::min(int(std::ceil(x + maxX)), target.width);
    int y0 = std::max(int(std::floor(y + minY)), 0), y1 = std::min(int(std::ceil(y + maxY)), target.height);
    int a = std::clamp(opacity, 0, 255);
    for (int ty = y0; ty < y1; ++ty)
        for (int tx = x0; tx < x1; ++tx) {
            // Each target pixel centre is turned back into the rectangle's unrotated frame; points
            // outside it are skipped.
            double u = tx + 0.5 - x, v = ty + 0.5 - y;
            double lx = u * cs + v * sn + ax, ly = -u * sn + v * cs + ay;   // turned back
            if (lx < 0 || ly < 0 || lx >= w || ly >= h) continue;
            Put(*src, int(lx * src->width / w), int(ly * src->height / h), tx, ty, a);
        }
}

void SoftPictureCanvas::DrawWaved(const PictureImage& img, int x, int y, int w, int h, int amplitude,
                                  int waveLength, int phase, int opacity) {
    const Image* src = Source(img);
    if (!src || w <= 0 || h <= 0 || waveLength == 0) return;
    int a = std::clamp(opacity, 0, 255);
    for (int r = 0; r < h; ++r) {
        int ty = y + r;
        if (ty < 0 || ty >= target.height) continue;
        // Horizontal shift of this row: amplitude 4, waveLength 16, phase 0, row 4 gives sin(pi/2)
        // = 1, so 4 pixels.
        int off = int(std::lround(amplitude * std::sin(2 * std::numbers::pi * (r + phase) / waveLength)));
        int sy = int(int64_t(r) * src->height / h);
        for (int c = 0; c < w; ++c) {
            int tx = x + c + off;
            if (tx < 0 || tx >= target.width) continue;
            Put(*src, int(int64_t(c) * src->width / w), sy, tx, ty, a);
        }
    }
}

void SoftPictureCanvas::DrawCover(uint32_t rgb, int x0, int y0, int x1, int y1, int opacity) {
    int a = std::clamp(opacity, 0, 255);
    // `rgb` is read as 0xRRGGBB, red in bits 16 to 23.
    int col[3] = {int((rgb >> 16) & 255), int((rgb >> 8) & 255), int(rgb & 255)};
    for (int ty = std::max(y0, 0); ty < std::min(y1, target.height); ++ty)
        for (int tx = std::max(x0, 0); tx < std::min(x1, target.width); ++tx) {
            uint8_t* d = target.pixel(tx, ty);
            for (int c = 0; c < 3; ++c) d[c] = Mix(col[c], d[c], a);
        }
}

}  // namespace rw
