// Script pictures and fade covers drawn through the surface's 2D canvas
// (ICanvas): the window's and the headless renderer's overlay. Picture files
// are loaded by the canvas with black as the see-through colour; one handle
// is kept per picture slot and asked for again only when the slot was loaded
// with another file.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "runtime/PictureCanvas.h"

namespace rw {

class ICanvas;

class CanvasPictures : public IPictureCanvas {
public:
    // Draws on `canvas` from now on; handles of another canvas are dropped.
    void Bind(ICanvas* canvas);
    ICanvas* canvas() const { return canvas_; }

    void RestorePictures() override {}
    void DrawStretched(const PictureImage& img, int x, int y, int w, int h, int opacity, bool blend) override;
    void DrawRotated(const PictureImage& img, int x, int y, int w, int h, double anchorX, double anchorY,
                     int angle, int opacity) override;
    // One canvas drawing per row of the picture, each row shifted on its own.
    void DrawWaved(const PictureImage& img, int x, int y, int w, int h, int amplitude, int waveLength,
                   int phase, int opacity) override;
    void DrawCover(uint32_t rgb, int x0, int y0, int x1, int y1, int opacity) override;

private:
    struct Slot {
        std::string path;
        uint32_t version = 0;
        int handle = 0;      // 0: the file could not be read by the canvas
    };
    // The canvas picture of `img` (0 when there is none); `pw`/`ph` its size.
    int Handle(const PictureImage& img, int& pw, int& ph);

    ICanvas* canvas_ = nullptr;
    // By picture slot (the address of its image record); a handful at most.
    std::unordered_map<const PictureImage*, Slot> slots_;
};

}  // namespace rw
