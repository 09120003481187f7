// Drawing primitives of the menus: windows composed once per name from the
// border pictures, shadowed text, menu entries, cached pictures and face
// cells, the blinking cursor and the screen snapshot.
#include <algorithm>
#include <cstdlib>

#include "common/Bytes.h"
#include "platform/Platform.h"
#include "runtime/gmenu.h"
#include "runtime/PlayContext.h"

namespace rw {

namespace {

// Indexed by slot 1..13; entry 0 is an empty name and is never loaded.
constexpr const char* kSlotFiles[14] = {
    "",                   "cursor.bmp",     "cursor_active.bmp", "menu_bg.bmp",   "border_ur.bmp",
    "border_ul.bmp",      "border_dr.bmp",  "border_dl.bmp",     "border_u.bmp",  "border_r.bmp",
    "border_d.bmp",       "border_l.bmp",   "cursor_left.bmp",   "cursor_active_left.bmp"};

// Upper bound for a composed window's width and height; both are clamped to 1..4096 before the
// image is made.
constexpr int kMaxWindowSide = 4096;

FontStyle ToFont(const TextStyle& s, uint8_t r, uint8_t g, uint8_t b) {
    FontStyle f;
    f.family = "Verdana";
    f.pointSize = s.size;
    f.pixelHeight = s.height;
    f.bold = s.bold;
    f.color = Color32{r, g, b, 255};
    return f;
}

// Copies the area `s` of `src` stretched into the area `d` of `dst`
// (nearest pixel), leaving `dst` alone where the source is see-through.
void Blit(Image& dst, const Image& src, RectI s, RectI d) {
    // Each destination pixel takes source pixel s.x + offset * s.w / d.w (likewise for y),
    // computed in 64 bits; a 16-wide source drawn 32 wide repeats each column twice. Destination
    // pixels outside dst are skipped, as are source pixels outside src; any pixel with alpha above
    // 0 is copied fully opaque, with no blending.
    if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0 || src.empty() || dst.empty()) return;
    const int x0 = std::max(d.x, 0), x1 = std::min(d.x + d.w, dst.width);
    const int y0 = std::max(d.y, 0), y1 = std::min(d.y + d.h, dst.height);
    for (int y = y0; y < y1; ++y) {
        const int sy = s.y + int(int64_t(y - d.y) * s.h / d.h);
        if (sy < 0 || sy >= src.height) continue;
        for (int x = x0; x < x1; ++x) {
            const int sx = s.x + int(int64_t(x - d.x) * s.w / d.w);
            if (sx < 0 || sx >= src.width) continue;
            const uint8_t* p = src.pixel(sx, sy);
            if (p[3] == 0) continue;
            uint8_t* q = dst.pixel(x, y);
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            q[3] = 255;
        }
    }
}

// The whole picture at its own size.
void BlitAt(Image& dst, const Image& src, int x, int y) {
    Blit(dst, src, RectI{0, 0, src.width, src.height}, RectI{x, y, src.width, src.height});
}

// Repeats `src` from `from` up to `to` along one edge; the last copy is cut.
void Repeat(Image& dst, const Image& src, bool horizontal, int fixed, int from, int to) {
    // A zero-sized tile would never advance p, so nothing is drawn in that case.
    const int step = horizontal ? src.width : src.height;
    if (step <= 0) return;
    for (int p = from; p < to; p += step) {
        // The last tile is cut to what is left: from 4 to 30 with 8-wide tiles gives copies at 4,
        // 12 and 20, then a 2-wide copy at 28.
        const int n = std::min(step, to - p);
        if (horizontal) Blit(dst, src, RectI{0, 0, n, src.height}, RectI{p, fixed, n, src.height});
        else Blit(dst, src, RectI{0, 0, src.width, n}, RectI{fixed, p, src.width, n});
    }
}

}  // namespace

const char* MenuSlotFile(int slot) { return slot >= 1 && slot <= 13 ? kSlotFiles[slot] : ""; }

// A change of canvas, to another one or to none, drops every handle, since handles belong to the
// canvas that made them; the decoded slot images stay, and their handles are made again on demand
// by SlotPicture.
ICanvas* Tgamemenu::Canvas() {
    ICanvas* c = play_.platform.canvas;
    if (c != canvasOf_) {
        // Handles belong to the canvas that made them.
        dinMenus_.clear();
        dinIndex_.clear();
        imgMemos_.clear();
        memoIndex_.clear();
        for (MenuPicture& p : slots_) p.picture = 0;
        snapshot_ = 0;
        canvasOf_ = c;
    }
    if (c) LoadMenuPictures();
    return c;
}

void Tgamemenu::LoadMenuPictures() {
    // The flag is set before the loop, so each file is tried once per Tgamemenu; a slot whose file
    // failed stays unloaded. Only a TooBig error is shown to the host, and black is keyed out of
    // each loaded image.
    if (picturesLoaded_) return;
    picturesLoaded_ = true;
    for (int i = 1; i <= 13; ++i) {
        MenuPicture& p = slots_[size_t(i)];
        ImageError err;
        p.loaded = LoadImageFile(play_.ProjectPath(std::string("menu/") + kSlotFiles[i]), p.image, &err);
        if (err.kind == ImageError::TooBig) play_.host.Message(ImageErrorText(std::string("menu/") + kSlotFiles[i], err));
        if (p.loaded) KeyOutColor(p.image, 0, 0, 0);
    }
}

bool Tgamemenu::SlotLoaded(int slot) const {
    return slot >= 1 && slot <= 13 && slots_[size_t(slot)].loaded;
}

// The canvas handle is made the first time the slot is drawn; 0 means no loaded image or no
// canvas.
int Tgamemenu::SlotPicture(int slot) {
    if (!SlotLoaded(slot) || !canvasOf_) return 0;
    MenuPicture& p = slots_[size_t(slot)];
    if (!p.picture) p.picture = canvasOf_->CreatePicture(p.image);
    return p.picture;
}

// Entries are found through an index into imgMemos_, not a pointer, because the vector grows; a
// pointer returned here is only good until a later call adds an entry.
const ImgMemos* Tgamemenu::Memo(const std::string& path) {
    if (path.empty() || !canvasOf_) return nullptr;
    auto it = memoIndex_.find(path);
    if (it != memoIndex_.end()) return &imgMemos_[it->second];
    // Missing files are looked for again next time; a file that exists is
    // read once, and one that cannot be read is remembered as such.
    if (!FileExists(path)) return nullptr;
    ImgMemos m;
    m.path = path;
    m.picture = canvasOf_->LoadPicture(path, ColorKey::Black);
    // A file that exists but cannot be loaded or sized is stored with picture 0, so callers skip
    // it and it is not read again.
    if (!m.picture || !canvasOf_->PictureSize(m.picture, m.width, m.height)) m.picture = 0;
    memoIndex_[path] = imgMemos_.size();
    imgMemos_.push_back(std::move(m));
    return &imgMemos_.back();
}

// A window is composed once per name: later calls with the same name reuse the first picture and
// ignore the given height and width, so every screen that draws "MainMenu" must want the same 170
// by 220 size.
void Tgamemenu::DrawWindow(int x, int y, const std::string& name, int height, int width) {
    ICanvas* c = Canvas();
    if (!c) return;
    auto it = dinIndex_.find(name);
    size_t index = 0;
    if (it != dinIndex_.end()) {
        index = it->second;
    } else {
        width = std::clamp(width, 1, kMaxWindowSide);
        height = std::clamp(height, 1, kMaxWindowSide);
        Image pic(width, height);   // black, see-through
        auto has = [&](int s) { return SlotLoaded(s); };
        auto img = [&](int s) -> const Image& { return slots_[size_t(s)].image; };
        auto W = [&](int s) { return has(s) ? img(s).width : 0; };
        auto H = [&](int s) { return has(s) ? img(s).height : 0; };
        // The background is stretched into the area 4 pixels in from every side; when the window
        // is 8 pixels or less across, the area is empty and Blit draws nothing.
        if (has(SlotBackground))
            Blit(pic, img(SlotBackground), RectI{0, 0, img(SlotBackground).width, img(SlotBackground).height},
                 RectI{4, 4, width - 8, height - 8});
        // Corners are drawn at their own size and the edges repeat between them; a missing slot
        // counts as width and height 0, so the neighbouring edge then runs to the window's border.
        if (has(SlotBorderUL)) BlitAt(pic, img(SlotBorderUL), 0, 0);
        if (has(SlotBorderUR)) BlitAt(pic, img(SlotBorderUR), width - W(SlotBorderUR), 0);
        if (has(SlotBorderDL)) BlitAt(pic, img(SlotBorderDL), 0, height - H(SlotBorderDL));
        if (has(SlotBorderDR)) BlitAt(pic, img(SlotBorderDR), width - W(SlotBorderDR), height - H(SlotBorderDR));
        if (has(SlotBorderU))
            Repeat(pic, img(SlotBorderU), true, 0, W(SlotBorderUL), width - W(SlotBorderUR));
        if (has(SlotBorderD))
            Repeat(pic, img(SlotBorderD), true, height - H(SlotBorderD), W(SlotBorderDL), width - W(SlotBorderDR));
        if (has(SlotBorderR))
            Repeat(pic, img(SlotBorderR), false, width - W(SlotBorderR), H(SlotBorderUR), height - H(SlotBorderDR));
        if (has(SlotBorderL))
            Repeat(pic, img(SlotBorderL), false, 0, H(SlotBorderUL), height - H(SlotBorderDL));
        DinMenu d;
        d.name = name;
        d.picture = c->CreatePicture(pic);
        d.width = width;
        d.height = height;
        index = dinMenus_.size();
        dinIndex_[name] = index;
        dinMenus_.push_back(std::move(d));
    }
    const DinMenu& d = dinMenus_[index];
    c->DrawPicture(d.picture, RectI{0, 0, d.width, d.height}, RectF{double(x), double(y), double(d.width), double(d.height)});
}

void Tgamemenu::DrawStyled(int x, int y, const TextStyle& style, const std::string& text, uint8_t r, uint8_t g,
                           uint8_t b) {
    ICanvas* c = Canvas();
    if (!c || text.empty()) return;
    // A black copy one pixel down and to the right gives the shadow; the coloured text is drawn
    // over it.
    c->DrawText(x + 1, y + 1, text, ToFont(style, 0, 0, 0));
    c->DrawText(x, y, text, ToFont(style, r, g, b));
}

void Tgamemenu::DrawMenuEntries(int x, int y, const TextStyle& style, int highlighted, int lastIndex,
                                const std::vector<std::string>& entries) {
    // Entries start 8 pixels in and rows are 2 * style.size apart, e.g. 0, 30, 60 for size 15. A
    // leading '-' draws the entry in grey without the dash and never highlights it; highlighted ==
    // -1 follows the cursor field. Entries past lastIndex or past the list's end are not drawn.
    x += 8;
    const int selected = highlighted == -1 ? cursor : highlighted;
    for (int i = 0; i <= lastIndex && i < static_cast<int>(entries.size()); ++i) {
        const std::string& e = entries[size_t(i)];
        const int yy = y + 2 * i * style.size;
        if (!e.empty() && e[0] == '-') DrawStyled(x, yy, style, e.substr(1), 128, 128, 128);
        else if (i == selected) DrawStyled(x, yy, style, e, 255, 255, 0);
        else DrawStyled(x, yy, style, e, 255, 255, 255);
    }
}

std::vector<std::string> Tgamemenu::WrapText(const std::string& text, const TextStyle& style, int width,
                                             size_t maxLines) {
    std::vector<std::string> lines;
    ICanvas* c = Canvas();
    const FontStyle font = ToFont(style, 255, 255, 255);
    // Without a canvas every text counts as fitting, so the text comes back unwrapped as one line
    // per paragraph.
    auto fits = [&](std::string_view s) { return !c || c->TextWidth(std::string(s), font) <= width; };
    // The usual case: one line that fits.
    if (text.find('\n') == std::string::npos && fits(text)) return {text};
    auto full = [&] { return lines.size() >= maxLines; };
    size_t i = 0;
    // The loop runs to i == text.size(), so a text ending in '\n' gives a last, empty paragraph;
    // no more than maxLines lines are produced.
    while (i <= text.size() && !full()) {
        // One paragraph up to a line break.
        size_t end = text.find('\n', i);
        if (end == std::string::npos) end = text.size();
        std::string_view para(text.data() + i, end - i);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        std::string line;
        bool any = false;
        size_t p = 0;
        while (p < para.size() && !full()) {
            const size_t sp = para.find(' ', p);
            const size_t wend = sp == std::string_view::npos ? para.size() : sp;
            std::string_view word = para.substr(p, wend - p);
            p = sp == std::string_view::npos ? para.size() : sp + 1;
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (fits(candidate)) {
                line = std::move(candidate);
                continue;
            }
            if (!line.empty()) {
                lines.push_back(line);
                any = true;
                line.clear();
            }
            // A word longer than the line is cut where it no longer fits
            // (found by halving, so a very long word stays cheap).
            while (!word.empty() && !fits(word) && !full()) {
                // The longest fitting prefix is found by binary search between 1 and size - 1,
                // since the whole word is known not to fit; a 10-character word of which 6 fit
                // gives a 6-character line and leaves 4 characters. A single character is always
                // taken, even when it does not fit, so the loop always shortens the word.
                size_t lo = 1, hi = word.size() - 1;   // lo always fits (at least one character a line)
                while (lo < hi) {
                    const size_t mid = (lo + hi + 1) / 2;
                    if (fits(word.substr(0, mid))) lo = mid;
                    else hi = mid - 1;
                }
                lines.emplace_back(word.substr(0, lo));
                any = true;
                word.remove_prefix(lo);
            }
            // The leftover part of a cut word fits, and it starts the next line.
            line = std::string(word);
        }
        // A paragraph that produced no line yet still adds one empty line, so blank lines in the
        // text keep their place.
        if ((!line.empty() || !any) && !full()) lines.push_back(line);
        i = end + 1;
    }
    return lines;
}

void Tgamemenu::DrawTextShadowed(int x, int y, const TextStyle& style, const std::string& text, int right,
                                 int bottom) {
    ICanvas* c = Canvas();
    if (!c || text.empty()) return;
    const int lineHeight = std::max(1, c->TextHeight(ToFont(style, 255, 255, 255)));
    // Only the lines that fit the window are drawn (at least the first).
    const size_t visible = size_t(std::max(1, (bottom - y) / lineHeight));
    const std::vector<std::string> lines = WrapText(text, style, std::max(1, right - x), visible);
    for (size_t i = 0; i < lines.size() && i < visible; ++i)
        DrawStyled(x, y + int(i) * lineHeight, style, lines[i], 255, 255, 255);
}

void Tgamemenu::DrawPictureFile(int x, int y, const std::string& path, int height, int width) {
    if (!Canvas()) return;
    const ImgMemos* m = Memo(path);
    if (!m || !m->picture) return;
    // -1 as the width means the picture's own size; the given height is then ignored as well.
    if (width == -1) {
        width = m->width;
        height = m->height;
    }
    canvasOf_->DrawPicture(m->picture, RectI{0, 0, m->width - 1, m->height - 1},
                           RectF{double(x), double(y), double(width), double(height)});
}

void Tgamemenu::DrawFaceCell(int x, int y, bool mirrored, const std::string& path, int cell, int height,
                             int width) {
    if (!Canvas()) return;
    const ImgMemos* m = Memo(path);
    if (!m || !m->picture || cell < 0) return;
    // A face file holds 96 by 96 cells side by side, so cell n starts at x = 96 * n; a negative
    // cell draws nothing.
    canvasOf_->DrawPicture(m->picture, RectI{96 * cell, 0, 96, 96},
                           RectF{double(x), double(y), double(width), double(height)}, 1.0, 0.0, mirrored);
}

void Tgamemenu::SetCursor(int rows, int x, int gap, int rowHeight, int width, int y) {
    cursorGeometry = CursorGeometry{rows, x, y, rowHeight, gap, width};
}

void Tgamemenu::DrawCursor() {
    const int tik = play_.MasterTik;
    // The timer counts down by MasterTik; when it would drop below 0 it restarts at 400 - tik (at
    // least 0) and blinkPhase flips, e.g. 10 with a tik of 16 gives 384. The timer keeps running
    // even when there is no canvas.
    if (int(blinkTimer) - tik < 0) {
        blinkTimer = uint16_t(std::max(0, 400 - tik));
        blinkPhase = blinkPhase ? 0 : 1;
    } else {
        blinkTimer = uint16_t(blinkTimer - tik);
    }
    ICanvas* c = Canvas();
    if (!c) return;
    // The active pictures are used for the lower half of the 400-tick cycle, while the timer is
    // below 201.
    const bool active = blinkTimer < 201;
    const int bodySlot = active ? SlotCursorActive : SlotCursor;
    const int capSlot = active ? SlotCursorActiveLeft : SlotCursorLeft;
    const CursorGeometry& g = cursorGeometry;
    int d = cursor;
    // In the paged lists the cursor row is the row within the current page.
    if (listMode == ListItems) d = cursor % kItemsPerPage;
    else if (listMode == ListSaves) d = cursor % kSavesPerPage;
    const int top = g.y + 16 + d * (g.rowHeight + g.gap);
    if (int body = SlotPicture(bodySlot)) {
        const Image& img = slots_[size_t(bodySlot)].image;
        // The body ends 16 pixels in from the right edge. When it would reach past the left cap,
        // its width becomes |32 - g.width| and its left part is cut: with x 60, width 170 and a
        // 300-wide image, r is 214, wb becomes 138 and the source starts at column 162.
        const int r = g.x + g.width - 16;
        int wb = img.width;
        if (r - wb < g.x + 16) wb = std::abs(32 - g.width);
        const int sx = std::max(0, img.width - wb);
        c->DrawPicture(body, RectI{sx, 0, img.width - sx, img.height},
                       RectF{double(r - wb), double(top), double(wb), double(g.rowHeight)});
    }
    // The left cap sits 16 pixels in from the window's left edge, stretched to the row height.
    if (int cap = SlotPicture(capSlot)) {
        const Image& img = slots_[size_t(capSlot)].image;
        c->DrawPicture(cap, RectI{0, 0, img.width, img.height},
                       RectF{double(g.x + 16), double(top), double(img.width), double(g.rowHeight)});
    }
}

void Tgamemenu::TakeMenuSnapshot() {
    if (ICanvas* c = Canvas()) {
        // The previous snapshot is freed before a new one is taken; the menu flags below change
        // even when there is no canvas.
        if (snapshot_) c->FreePicture(snapshot_);
        snapshot_ = c->TakeSnapshot();
    }
    menuOpening = false;
    menuOpen = true;
}

}  // namespace rw
