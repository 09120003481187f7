// The 2D canvas: pictures, rectangles and text painted with QPainter on a
// see-through picture of the surface's size. It needs no GL: an owner that
// shows a 3D picture composes the canvas over it (GlRenderer), a view of
// its own can show the picture as it is.
#pragma once
#include <QImage>
#include <QPainter>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/Platform.h"

namespace rw {

class PaintCanvas : public ICanvas {
public:
    PaintCanvas() = default;
    PaintCanvas(int width, int height) { Resize(width, height); }
    ~PaintCanvas() override;

    // A new see-through picture of this size; the loaded pictures stay.
    void Resize(int width, int height);
    // The picture painted so far (ends the painting pass).
    const QImage& picture();
    // The part painted on since the last Erase, inside the picture.
    QRect painted() const { return dirty_; }
    // Makes the painted part see-through again.
    void Erase();

    // The surface the canvas is shown on. `snapshot` pictures it (3D and 2D
    // together), `present` shows it; without them a snapshot is the canvas's
    // own picture and presenting only ends the painting pass.
    std::function<Image()> snapshot;
    std::function<void()> present;

    // ICanvas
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
    int Width() override { return overlay_.width(); }
    int Height() override { return overlay_.height(); }
    void Release() override { painter_.reset(); }
    void Present() override;

private:
    QPainter& Painter();
    void Touch(const QRect& r);
    static QFont ToQFont(const FontStyle& f);

    QImage overlay_;
    std::unique_ptr<QPainter> painter_;
    QRect dirty_;
    std::unordered_map<int, QImage> pictures_;
    std::map<std::pair<std::string, int>, int> pictureFiles_;
    int nextPicture_ = 1;
};

}  // namespace rw
