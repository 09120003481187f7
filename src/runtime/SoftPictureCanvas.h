// A picture canvas that draws into an RGBA image in memory: the reference
// look of stretched, rotated and waved pictures and of the covers, used for
// golden-image tests and wherever no window canvas exists.
#pragma once
#include <map>
#include <string>

#include "runtime/PictureCanvas.h"
#include "platform/Image.h"

namespace rw {

class SoftPictureCanvas : public IPictureCanvas {
public:
    SoftPictureCanvas(int width, int height);

    void RestorePictures() override { cache_.clear(); }
    void DrawStretched(const PictureImage& img, int x, int y, int w, int h, int opacity, bool blend) override;
    void DrawRotated(const PictureImage& img, int x, int y, int w, int h, double anchorX, double anchorY,
                     int angle, int opacity) override;
    void DrawWaved(const PictureImage& img, int x, int y, int w, int h, int amplitude, int waveLength,
                   int phase, int opacity) override;
    void DrawCover(uint32_t rgb, int x0, int y0, int x1, int y1, int opacity) override;

    Image target;   // opaque; starts black

private:
    struct Cached {
        uint32_t version = 0;
        bool tried = false;
        bool ok = false;
        Image image;
    };
    const Image* Source(const PictureImage& img);
    // Blends source texel (sx, sy) of `src` onto target pixel (tx, ty);
    // black texels are skipped.
    void Put(const Image& src, int sx, int sy, int tx, int ty, int opacity);

    std::map<std::string, Cached> cache_;
};

}  // namespace rw
