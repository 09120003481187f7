/*
 * Keeps a see-through premultiplied overlay image and draws pictures, rectangles and text into it
 * through one QPainter. That painter is made on first use and ended by picture, Erase, Resize or
 * Release. Every draw widens a dirty rectangle, clipped to the overlay, so Erase clears only what
 * was painted. Pictures live in a map by integer id starting at 1, and files loaded by path and
 * color key are cached, so loading the same pair again returns the same id. Snapshots and
 * presenting go through the owner's callbacks when they are set.
 */
#include "render/gl/PaintCanvas.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstring>

#include "common/Text.h"

namespace rw {

namespace {

QImage ToQImage(const Image& img) {
    QImage q(img.width, img.height, QImage::Format_RGBA8888);
    for (int y = 0; y < img.height; ++y) std::memcpy(q.scanLine(y), img.pixel(0, y), size_t(img.width) * 4);
    // Converting to premultiplied ARGB gives drawImage a source in the same alpha form as the
    // premultiplied overlay.
    return q.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

PaintCanvas::~PaintCanvas() = default;

void PaintCanvas::Resize(int width, int height) {
    // The painter must end before overlay_ is replaced, because it paints on the old image.
    painter_.reset();
    overlay_ = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
    overlay_.setDotsPerMeterX(3780);  // 96 dots per inch, as the game's fonts expect
    overlay_.setDotsPerMeterY(3780);
    overlay_.fill(Qt::transparent);
    dirty_ = QRect();
}

const QImage& PaintCanvas::picture() {
    // Ending the painter finishes its pending work on overlay_ before the image is handed out.
    painter_.reset();
    return overlay_;
}

void PaintCanvas::Erase() {
    painter_.reset();
    if (dirty_.isEmpty()) return;
    QPainter p(&overlay_);
    // Source mode writes the transparent pixels as they are; the default mode would blend
    // transparency over them and change nothing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(dirty_, Qt::transparent);
    dirty_ = QRect();
}

QPainter& PaintCanvas::Painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&overlay_);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return *painter_;
}

// The union is a bounding box: (0,0,10,10) and (20,20,5,5) give (0,0,25,25), so Erase also clears
// the unpainted gap between them.
void PaintCanvas::Touch(const QRect& r) { dirty_ |= r.intersected(overlay_.rect()); }

int PaintCanvas::LoadPicture(const std::string& path, ColorKey key) {
    // The key pairs the path with the color key, so one file under two keys becomes two pictures.
    // A failed load returns 0 and is not cached; 0 never names a picture, because ids start at 1.
    auto k = std::make_pair(path, int(key));
    auto it = pictureFiles_.find(k);
    if (it != pictureFiles_.end()) return it->second;
    Image img;
    if (!LoadImageFile(path, img)) return 0;
    if (key == ColorKey::Black) KeyOutColor(img, 0, 0, 0);
    if (key == ColorKey::Purple) KeyOutColor(img, 128, 0, 128);
    int id = CreatePicture(img);
    pictureFiles_[k] = id;
    return id;
}

int PaintCanvas::CreatePicture(const Image& image) {
    int id = nextPicture_++;
    pictures_[id] = ToQImage(image);
    return id;
}

void PaintCanvas::FreePicture(int picture) {
    pictures_.erase(picture);
    // Every cache entry gets a new id from CreatePicture, so at most one entry can point to this
    // id.
    for (auto it = pictureFiles_.begin(); it != pictureFiles_.end(); ++it)
        if (it->second == picture) {
            pictureFiles_.erase(it);
            break;
        }
}

bool PaintCanvas::PictureSize(int picture, int& width, int& height) {
    auto it = pictures_.find(picture);
    if (it == pictures_.end()) return false;
    width = it->second.width();
    height = it->second.height();
    return true;
}

void PaintCanvas::DrawPicture(int picture, RectI src, RectF dst, double opacity, double degrees, bool mirror) {
    auto it = pictures_.find(picture);
    if (it == pictures_.end() || opacity <= 0 || dst.w == 0 || dst.h == 0) return;
    const QImage& img = it->second;
    // A source rectangle with no width or height means the whole picture.
    QRect s = (src.w <= 0 || src.h <= 0) ? img.rect() : QRect(src.x, src.y, src.w, src.h);
    QPainter& p = Painter();
    p.save();
    p.setOpacity(std::min(opacity, 1.0));
    QTransform t;
    // The origin moves to the centre of dst before rotating and mirroring, so both happen about
    // that centre. For dst (10,20,40,30) the centre is (30,35) and the target is (-20,-15,40,30).
    t.translate(dst.x + dst.w / 2, dst.y + dst.h / 2);
    t.rotate(degrees);
    if (mirror) t.scale(-1, 1);
    p.setTransform(t);
    const QRectF target(-dst.w / 2, -dst.h / 2, dst.w, dst.h);
    p.drawImage(target, img, s);
    p.restore();
    // The dirty area is the bounding box of the rotated target, grown by one pixel on each side.
    Touch(t.mapRect(target).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void PaintCanvas::FillRect(RectI r, Color32 c) {
    Painter().fillRect(QRect(r.x, r.y, r.w, r.h), QColor(c.r, c.g, c.b, c.a));
    Touch(QRect(r.x, r.y, r.w, r.h));
}

void PaintCanvas::FrameRect(RectI r, Color32 c) {
    QPainter& p = Painter();
    p.save();
    p.setPen(QColor(c.r, c.g, c.b, c.a));
    p.setBrush(Qt::NoBrush);
    // With a one-pixel pen, a rectangle of w-1 by h-1 outlines exactly w by h pixels.
    p.drawRect(QRect(r.x, r.y, r.w - 1, r.h - 1));
    p.restore();
    Touch(QRect(r.x, r.y, r.w, r.h));
}

QFont PaintCanvas::ToQFont(const FontStyle& f) {
    QFont font(QString::fromStdString(f.family));
    if (f.pixelHeight > 0) font.setPixelSize(f.pixelHeight);
    else font.setPointSize(std::max(f.pointSize, 1));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

void PaintCanvas::DrawText(int x, int y, const std::string& text, const FontStyle& f) {
    QPainter& p = Painter();
    const QFont font = ToQFont(f);
    const QString s = QString::fromStdString(Cp1250ToUtf8(text));
    p.setFont(font);
    p.setPen(QColor(f.color.r, f.color.g, f.color.b, f.color.a));
    QFontMetrics fm(font, &overlay_);
    // drawText places the baseline at the given point, so adding the ascent puts the top of the
    // text at y.
    p.drawText(QPoint(x, y + fm.ascent()), s);
    Touch(QRect(x - 2, y - 2, fm.horizontalAdvance(s) + 6, fm.height() + 4));
}

int PaintCanvas::TextWidth(const std::string& text, const FontStyle& f) {
    QFontMetrics fm(ToQFont(f), &overlay_);
    return fm.horizontalAdvance(QString::fromStdString(Cp1250ToUtf8(text)));
}

int PaintCanvas::TextHeight(const FontStyle& f) {
    QFontMetrics fm(ToQFont(f), &overlay_);
    return fm.height();
}

int PaintCanvas::TakeSnapshot() {
    // When the owner supplies a snapshot, it pictures the whole surface. Otherwise the overlay
    // goes back to straight RGBA and is copied row by row into a new picture.
    if (snapshot) return CreatePicture(snapshot());
    const QImage q = picture().convertToFormat(QImage::Format_RGBA8888);
    Image img(q.width(), q.height());
    for (int y = 0; y < q.height(); ++y) std::memcpy(img.pixel(0, y), q.constScanLine(y), size_t(q.width()) * 4);
    return CreatePicture(img);
}

void PaintCanvas::Present() {
    if (present) present();
    else Release();
}

}  // namespace rw
