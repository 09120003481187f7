// The 2D canvas in the browser: pictures, rectangles and text painted with
// the page's own 2D canvas (an element of the surface's size kept off the
// page), which the renderer composes over the 3D picture as QPainter's
// picture is on the desktop. Fonts are the browser's.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/Platform.h"

namespace rw {

class WebCanvas : public ICanvas {
public:
    WebCanvas(int width, int height);
    ~WebCanvas() override;

    // True when something was painted since the last Erase.
    bool painted() const { return painted_; }
    // Makes the whole canvas see-through again.
    void Erase();

    std::function<Image()> snapshot;
    std::function<void()> present;

    int LoadPicture(const std::string& path, ColorKey key) override;
    int CreatePicture(const Image& image) override;
    void FreePicture(int picture) override;
    bool PictureSize(int picture, int& width, int& height) override;
    void DrawPicture(int picture, RectI src, RectF dst, double opacity, double degrees, bool mirror) override;
    void FillRect(RectI r, Color32 c) override;
    void FrameRect(RectI r, Color32 c) override;
    void DrawText(int x, int y, const std::string& text, const FontStyle& font) override;
    int TextWidth(const std::string& text, const FontStyle& font) override;
    int TextHeight(const FontStyle& font) override;
    int TakeSnapshot() override;
    int Width() override { return width_; }
    int Height() override { return height_; }
    void Release() override {}
    void Present() override;

private:
    int width_, height_;
    bool painted_ = false;
    std::unordered_map<int, std::pair<int, int>> sizes_;
    std::map<std::pair<std::string, int>, int> pictureFiles_;
    int nextPicture_ = 1;
};

}  // namespace rw
