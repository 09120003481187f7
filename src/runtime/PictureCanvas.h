// What the script pictures and the fade covers need from the 2D overlay.
// The window front end implements it over its canvas; SoftPictureCanvas
// draws into memory. In every picture drawing black pixels are transparent;
// opacity is 0 (invisible) to 255 (opaque).
#pragma once
#include <cstdint>
#include <string>

namespace rw {

// A picture loaded into one of the image slots: its file and size. `version`
// changes whenever the slot is loaded again, so cached copies can be dropped.
struct PictureImage {
    std::string path;
    int width = 0, height = 0;
    uint32_t version = 0;
};

class IPictureCanvas {
public:
    virtual ~IPictureCanvas() = default;

    // Picture slots were loaded again since the last frame.
    virtual void RestorePictures() {}
    // The picture stretched into (x, y)-(x + w, y + h). Without `blend` it is
    // drawn opaque (black still transparent) and `opacity` is 255.
    virtual void DrawStretched(const PictureImage& img, int x, int y, int w, int h, int opacity, bool blend) = 0;
    // The picture at size w x h, turned `angle` degrees clockwise about its
    // anchor point (fractions of the size, 0.5/0.5 is the middle), with the
    // anchor point placed at (x, y).
    virtual void DrawRotated(const PictureImage& img, int x, int y, int w, int h, double anchorX,
                             double anchorY, int angle, int opacity) = 0;
    // The picture at (x, y), size w x h, each row r shifted right by
    // amplitude x sin(2 pi (r + phase) / waveLength) pixels.
    virtual void DrawWaved(const PictureImage& img, int x, int y, int w, int h, int amplitude, int waveLength,
                           int phase, int opacity) = 0;
    // A solid cover of colour 0xRRGGBB over (x0, y0)-(x1, y1).
    virtual void DrawCover(uint32_t rgb, int x0, int y0, int x1, int y1, int opacity) = 0;
};

}  // namespace rw
