#include "runtime/CanvasPictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Platform.h"

namespace rw {

void CanvasPictures::Bind(ICanvas* canvas) {
    if (canvas == canvas_) return;
    canvas_ = canvas;
    slots_.clear();
}

int CanvasPictures::Handle(const PictureImage& img, int& pw, int& ph) {
    if (!canvas_ || img.path.empty()) return 0;
    Slot& s = slots_[&img];
    if (s.path != img.path || s.version != img.version) {
        // The canvas keeps each file once; asking again for a file it holds
        // costs nothing, and a file it cannot read is not asked for again
        // until the slot is loaded anew.
        s.path = img.path;
        s.version = img.version;
        s.handle = canvas_->LoadPicture(img.path, ColorKey::Black);
    }
    if (!s.handle || !canvas_->PictureSize(s.handle, pw, ph) || pw <= 0 || ph <= 0) return 0;
    return s.handle;
}

void CanvasPictures::DrawStretched(const PictureImage& img, int x, int y, int w, int h, int opacity, bool blend) {
    int pw = 0, ph = 0;
    const int p = Handle(img, pw, ph);
    if (!p || w <= 0 || h <= 0) return;
    const double a = blend ? std::clamp(opacity, 0, 255) / 255.0 : 1.0;
    canvas_->DrawPicture(p, RectI{0, 0, pw, ph}, RectF{double(x), double(y), double(w), double(h)}, a);
}

void CanvasPictures::DrawRotated(const PictureImage& img, int x, int y, int w, int h, double anchorX, double anchorY,
                                 int angle, int opacity) {
    int pw = 0, ph = 0;
    const int p = Handle(img, pw, ph);
    if (!p || w <= 0 || h <= 0) return;
    // The canvas turns about the middle of the target: find where the middle
    // lands when the picture turns about its anchor placed at (x, y).
    const double t = angle * std::numbers::pi / 180.0;
    const double dx = (0.5 - anchorX) * w, dy = (0.5 - anchorY) * h;
    const double mx = x + dx * std::cos(t) - dy * std::sin(t);
    const double my = y + dx * std::sin(t) + dy * std::cos(t);
    canvas_->DrawPicture(p, RectI{0, 0, pw, ph}, RectF{mx - w / 2.0, my - h / 2.0, double(w), double(h)},
                         std::clamp(opacity, 0, 255) / 255.0, double(angle));
}

void CanvasPictures::DrawWaved(const PictureImage& img, int x, int y, int w, int h, int amplitude, int waveLength,
                               int phase, int opacity) {
    int pw = 0, ph = 0;
    const int p = Handle(img, pw, ph);
    if (!p || w <= 0 || h <= 0 || waveLength == 0) return;
    const double a = std::clamp(opacity, 0, 255) / 255.0;
    auto shift = [&](int64_t r) {
        return std::lround(amplitude * std::sin(2 * std::numbers::pi * double(r + phase) / waveLength));
    };
    // Only the rows on the surface are drawn; at the picture's own height
    // neighbouring rows with the same shift go in one drawing.
    const int64_t first = std::max<int64_t>(0, -int64_t(y));
    const int64_t last = std::min<int64_t>(h, int64_t(canvas_->Height()) - y);
    const bool ownHeight = h == ph;
    for (int64_t r = first; r < last;) {
        const long off = shift(r);
        int64_t end = r + 1;
        if (ownHeight)
            while (end < last && shift(end) == off) ++end;
        const int sy = int(r * ph / h);
        const int rows = ownHeight ? int(end - r) : 1;
        canvas_->DrawPicture(p, RectI{0, sy, pw, rows},
                             RectF{double(x) + double(off), double(y) + double(r), double(w), double(rows)}, a);
        r = end;
    }
}

void CanvasPictures::DrawCover(uint32_t rgb, int x0, int y0, int x1, int y1, int opacity) {
    if (!canvas_ || opacity <= 0) return;
    const Color32 c{uint8_t((rgb >> 16) & 255), uint8_t((rgb >> 8) & 255), uint8_t(rgb & 255),
                    uint8_t(std::min(opacity, 255))};
    canvas_->FillRect(RectI{x0, y0, x1 - x0, y1 - y0}, c);
}

}  // namespace rw
