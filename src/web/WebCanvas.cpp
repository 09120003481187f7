/*
 * Paints the ICanvas calls onto one off-page 2D canvas, Module.rw.overlay, through small
 * JavaScript helpers. Each picture is uploaded once into a canvas of its own, keyed by an integer
 * id. C++ keeps every picture's size in sizes_, and pictureFiles_ caches pictures loaded from
 * files by path and color key, so loading the same file with the same key returns the same id.
 * Every drawing call sets painted_, which lets Erase skip clearing an overlay that is already
 * empty. The font is set again before every text call, because the context holds only one at a
 * time.
 */
#include "web/WebCanvas.h"

#include <emscripten.h>

#include <algorithm>

#include "common/Text.h"

namespace rw {

namespace {

// The pictures live in the page as canvases of their own, in Module.rw.pictures.
EM_JS(void, js_canvas_init, (int w, int h), {
    var rw = Module.rw = Module.rw || {};
    rw.overlay = document.createElement("canvas");
    rw.overlay.width = w;
    rw.overlay.height = h;
    rw.ctx = rw.overlay.getContext("2d");
    rw.ctx.imageSmoothingEnabled = false;
    rw.pictures = {};
});

// An empty image is stored as null, which js_canvas_draw skips. The pixels are copied out of the
// heap, so the Image may be freed afterwards.
EM_JS(void, js_canvas_picture, (int id, const uint8_t* rgba, int w, int h), {
    if (w <= 0 || h <= 0) { Module.rw.pictures[id] = null; return; }
    var c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    var data = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + w * h * 4)), w, h);
    c.getContext("2d").putImageData(data, 0, 0);
    Module.rw.pictures[id] = c;
});

EM_JS(void, js_canvas_free, (int id), { delete Module.rw.pictures[id]; });

// The origin moves to the destination's center and the picture is drawn around it, so rotating and
// mirroring pivot on the center. save and restore keep alpha and the transform from leaking into
// later calls.
EM_JS(void, js_canvas_draw, (int id, int sx, int sy, int sw, int sh, double dx, double dy, double dw, double dh,
                             double opacity, double degrees, int mirror), {
    var rw = Module.rw, ctx = rw.ctx, pic = rw.pictures[id];
    if (!pic) return;
    ctx.save();
    ctx.globalAlpha = opacity;
    ctx.translate(dx + dw / 2, dy + dh / 2);
    ctx.rotate(degrees * Math.PI / 180);
    if (mirror) ctx.scale(-1, 1);
    ctx.drawImage(pic, sx, sy, sw, sh, -dw / 2, -dh / 2, dw, dh);
    ctx.restore();
});

EM_JS(void, js_canvas_fill, (int x, int y, int w, int h, int r, int g, int b, int a), {
    var ctx = Module.rw.ctx;
    ctx.fillStyle = "rgba(" + r + "," + g + "," + b + "," + (a / 255) + ")";
    ctx.fillRect(x, y, w, h);
});

// The half-pixel offset with w-1 and h-1 puts the 1-pixel line on the outer pixels: a 10×10 frame
// at 0,0 strokes from 0.5 to 9.5, covering pixels 0 to 9.
EM_JS(void, js_canvas_frame, (int x, int y, int w, int h, int r, int g, int b, int a), {
    var ctx = Module.rw.ctx;
    ctx.save();
    ctx.strokeStyle = "rgba(" + r + "," + g + "," + b + "," + (a / 255) + ")";
    ctx.lineWidth = 1;
    ctx.strokeRect(x + 0.5, y + 0.5, w - 1, h - 1);
    ctx.restore();
});

EM_JS(void, js_canvas_erase, (), {
    var rw = Module.rw;
    rw.ctx.clearRect(0, 0, rw.overlay.width, rw.overlay.height);
});

// The font as CSS: the family asked for first, then the ones the desktop
// puts in its place.
EM_JS(void, js_canvas_font, (const char* family, int px, int bold, int italic), {
    Module.rw.ctx.font = (italic ? "italic " : "") + (bold ? "bold " : "") + px + "px \"" + UTF8ToString(family) +
                         "\", \"DejaVu Sans\", \"Comic Neue\", sans-serif";
});

// y is the top of the line, so the font's ascent, measured on "Mg", moves it down to the baseline
// that fillText uses.
EM_JS(void, js_canvas_text, (int x, int y, const char* text, int r, int g, int b, int a), {
    var ctx = Module.rw.ctx, s = UTF8ToString(text);
    var m = ctx.measureText("Mg");
    ctx.fillStyle = "rgba(" + r + "," + g + "," + b + "," + (a / 255) + ")";
    ctx.textBaseline = "alphabetic";
    ctx.fillText(s, x, y + Math.round(m.fontBoundingBoxAscent));
});

EM_JS(int, js_canvas_text_width, (const char* text), {
    return Math.round(Module.rw.ctx.measureText(UTF8ToString(text)).width);
});

// The height comes from the font's box rather than from any text, so it is the same for every
// string in that font.
EM_JS(int, js_canvas_text_height, (), {
    var m = Module.rw.ctx.measureText("Mg");
    return Math.round(m.fontBoundingBoxAscent) + Math.round(m.fontBoundingBoxDescent);
});

// A positive pixelHeight wins. Otherwise points convert at 96 dpi, rounded: 10 pt gives
// (960+36)/72 = 13 px, and sizes below 1 pt count as 1.
void SetFont(const FontStyle& f) {
    // Points at 96 dots per inch, as the game's fonts expect.
    const int px = f.pixelHeight > 0 ? f.pixelHeight : std::max(1, (std::max(f.pointSize, 1) * 96 + 36) / 72);
    js_canvas_font(f.family.c_str(), px, f.bold, f.italic);
}

}  // namespace

WebCanvas::WebCanvas(int width, int height) : width_(width), height_(height) { js_canvas_init(width, height); }

// Every picture still known is released; the overlay itself remains.
WebCanvas::~WebCanvas() {
    for (auto& [id, size] : sizes_) js_canvas_free(id);
}

void WebCanvas::Erase() {
    if (!painted_) return;
    js_canvas_erase();
    painted_ = false;
}

int WebCanvas::LoadPicture(const std::string& path, ColorKey key) {
    // The color key is part of the cache key, so the same file keyed differently becomes a
    // separate picture.
    auto k = std::make_pair(path, int(key));
    auto it = pictureFiles_.find(k);
    if (it != pictureFiles_.end()) return it->second;
    Image img;
    // A failure returns 0 and is not cached, so a later call tries the file again.
    if (!LoadImageFile(path, img)) return 0;
    if (key == ColorKey::Black) KeyOutColor(img, 0, 0, 0);
    if (key == ColorKey::Purple) KeyOutColor(img, 128, 0, 128);
    int id = CreatePicture(img);
    pictureFiles_[k] = id;
    return id;
}

int WebCanvas::CreatePicture(const Image& image) {
    int id = nextPicture_++;
    // An empty image passes a null pointer, which the JavaScript side never reads.
    js_canvas_picture(id, image.width > 0 ? image.pixel(0, 0) : nullptr, image.width, image.height);
    sizes_[id] = {image.width, image.height};
    return id;
}

void WebCanvas::FreePicture(int picture) {
    // Unknown or already freed ids are ignored.
    if (!sizes_.erase(picture)) return;
    js_canvas_free(picture);
    // Each load creates a fresh id, so at most one cache entry points at this picture. Removing it
    // makes a later LoadPicture of that file load it anew.
    for (auto it = pictureFiles_.begin(); it != pictureFiles_.end(); ++it)
        if (it->second == picture) {
            pictureFiles_.erase(it);
            break;
        }
}

bool WebCanvas::PictureSize(int picture, int& width, int& height) {
    auto it = sizes_.find(picture);
    if (it == sizes_.end()) return false;
    width = it->second.first;
    height = it->second.second;
    return true;
}

void WebCanvas::DrawPicture(int picture, RectI src, RectF dst, double opacity, double degrees, bool mirror) {
    auto it = sizes_.find(picture);
    // Unknown pictures, invisible opacity and a zero-sized destination draw nothing and leave
    // painted_ unchanged.
    if (it == sizes_.end() || opacity <= 0 || dst.w == 0 || dst.h == 0) return;
    // A source with no area stands for the whole picture.
    if (src.w <= 0 || src.h <= 0) src = RectI{0, 0, it->second.first, it->second.second};
    js_canvas_draw(picture, src.x, src.y, src.w, src.h, dst.x, dst.y, dst.w, dst.h, std::min(opacity, 1.0), degrees,
                   mirror);
    painted_ = true;
}

void WebCanvas::FillRect(RectI r, Color32 c) {
    js_canvas_fill(r.x, r.y, r.w, r.h, c.r, c.g, c.b, c.a);
    painted_ = true;
}

void WebCanvas::FrameRect(RectI r, Color32 c) {
    js_canvas_frame(r.x, r.y, r.w, r.h, c.r, c.g, c.b, c.a);
    painted_ = true;
}

void WebCanvas::DrawText(int x, int y, const std::string& text, const FontStyle& f) {
    SetFont(f);
    // The text passes through Cp1250ToUtf8 because the JavaScript side reads it with UTF8ToString.
    js_canvas_text(x, y, Cp1250ToUtf8(text).c_str(), f.color.r, f.color.g, f.color.b, f.color.a);
    painted_ = true;
}

int WebCanvas::TextWidth(const std::string& text, const FontStyle& f) {
    SetFont(f);
    // The width is measured with the same font a draw would use and rounded to whole pixels.
    return js_canvas_text_width(Cp1250ToUtf8(text).c_str());
}

int WebCanvas::TextHeight(const FontStyle& f) {
    SetFont(f);
    return js_canvas_text_height();
}

// Without a snapshot callback the result is 0. Otherwise the captured image becomes a new picture,
// which stays until FreePicture.
int WebCanvas::TakeSnapshot() { return snapshot ? CreatePicture(snapshot()) : 0; }

void WebCanvas::Present() {
    if (present) present();
}

}  // namespace rw
