/*
 * Render helpers shared by the window and the device. They cover turning an animation frame into a
 * drawable record, the lit colour of a vertex, and which 16 x 16 tiles of a sheet are fully
 * opaque. QuadOpaque reads that same tile map. Other helpers give a hash that lets a caller skip
 * redrawing an unchanged frame, paint an editor marker into an empty chipset tile, and build the
 * two intro pictures from a tiny block font and iso blocks.
 */
#include "render/Render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "world/Animation.h"

namespace rw {

RenderState::RenderState() { projection = ProjectionMatrix(); }

void FillAnimationRecord(Appearance& rec, const AnimationRecord& anim, int frame) {
    rec.shape = ShapeCameraRect;
    rec.sheet = anim.sheet;
    // Inclusive width of one picture in tiles; left 2 and right 4 give 3, so frame 2 spans tiles 8
    // to 10.
    const int w = std::abs(anim.left - anim.right) + 1;
    rec.sides[0] = TileRect{uint16_t(anim.left + frame * w), uint16_t(anim.top), uint16_t(anim.right + frame * w),
                            uint16_t(anim.bottom)};
}

std::array<float, 3> VertexColour(const SceneVertex& v, const std::array<int, 3>& p) {
    auto c = [](double x) { return float(std::clamp(x, 0.0, 1.0)); };
    if (v.flags & SceneVertex::FlagDirectColour) return {c(v.r), c(v.g), c(v.b)};
    // Light sum plus the global percent, scaled to 0..1; r 20 at 100 percent gives 1.2, clamped to
    // 1.
    return {c((double(v.r) + p[0]) / 100.0), c((double(v.g) + p[1]) / 100.0), c((double(v.b) + p[2]) / 100.0)};
}

std::vector<uint8_t> OpaqueTiles(const Image& sheet) {
    std::vector<uint8_t> t(128 * 128, 0);
    // Any other size leaves every tile marked not opaque, so QuadOpaque rejects every quad on it.
    if (sheet.width != 2048 || sheet.height != 2048) return t;
    for (int ty = 0; ty < 128; ++ty)
        for (int tx = 0; tx < 128; ++tx) {
            bool opaque = true;
            for (int y = 0; y < 16 && opaque; ++y) {
                // Reads 16 RGBA pixels of one tile row; byte 3 of each is alpha.
                const uint8_t* p = sheet.pixel(tx * 16, ty * 16 + y);
                for (int x = 0; x < 16; ++x)
                    if (p[x * 4 + 3] != 255) { opaque = false; break; }
            }
            t[size_t(ty * 128 + tx)] = opaque;
        }
    return t;
}

namespace {

// A fast 64-bit hash of plain bytes, eight at a time.
struct Hasher {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void word(uint64_t w) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
    }
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        // Hashing the length first keeps inputs that differ only by trailing zero bytes apart.
        word(n);
        if (!n) return;   // an empty vector's data may be null
        for (; n >= 8; n -= 8, p += 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            word(w);
        }
        uint64_t tail = 0;
        // The last partial word is zero-padded before mixing.
        if (n) std::memcpy(&tail, p, n);
        word(tail);
    }
    template <class T>
    void vec(const std::vector<T>& v) { bytes(v.data(), v.size() * sizeof(T)); }
};

}  // namespace

uint64_t FrameSignature(const SceneFrame& f) {
    Hasher h;
    h.bytes(&f.viewProj, sizeof f.viewProj);
    h.bytes(f.lightPercent.data(), sizeof f.lightPercent);
    h.bytes(f.skyColour.data(), sizeof f.skyColour);
    h.word(f.sky.size());
    for (const Quad& q : f.sky) h.bytes(&q, sizeof q);
    h.word(f.chunks.size());
    for (const ChunkDraw& c : f.chunks) {
        // Mesh id and version stand in for the cached vertices, which are not hashed; a chunk
        // without a mesh hashes as all ones.
        h.word(c.mesh ? c.mesh->id : ~0ull);
        h.word(c.mesh ? c.mesh->version : 0);
        h.bytes(&c.offsetX, sizeof c.offsetX);
        h.bytes(&c.offsetZ, sizeof c.offsetZ);
        // Packs each index range into one word, with first in the high half and count in the low
        // half.
        h.word((uint64_t(c.opaqueFirst) << 32) | c.opaqueCount);
        h.word((uint64_t(c.keyedFirst) << 32) | c.keyedCount);
    }
    h.vec(f.indices);
    h.vec(f.quads);
    h.vec(f.opaqueQuads);
    // Only how many chunks were freed is hashed, not which ones.
    h.word(f.freedChunks.size());
    return h.h;
}

bool EnsureEditorMarkerTile(Image& sheet) {
    // Pixel origin of tile (127, 127): 127 times 16 is 2032, so the sheet must be at least 2048
    // wide and high.
    constexpr int kTile = 127 * 16;
    if (sheet.width < kTile + 16 || sheet.height < kTile + 16) return false;
    for (int y = 0; y < 16; ++y) {
        const uint8_t* p = sheet.pixel(kTile, kTile + y);
        for (int x = 0; x < 16; ++x)
            if (p[x * 4 + 3] != 0) return false;   // the sheet's own tile
    }
    // A frame: a dark outer line and a light one inside it, see-through in
    // the middle, so the cube reads as an outline over dark and bright blocks.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Distance to the nearest tile edge; rings 0 to 2 are painted and the centre stays
            // see-through.
            const int ring = std::min(std::min(x, y), std::min(15 - x, 15 - y));
            if (ring > 2) continue;
            const uint8_t v = ring == 0 ? 20 : 250;
            uint8_t* p = sheet.pixel(kTile + x, kTile + y);
            p[0] = v, p[1] = v, p[2] = ring == 0 ? 20 : 120, p[3] = 255;
        }
    return true;
}

bool QuadOpaque(const std::vector<uint8_t>& tiles, const Quad& q) {
    // Only sheet kinds 0 to 2 have tile maps; anything else counts as not opaque.
    if (tiles.size() != 128 * 128 || q.texture < 0 || q.texture > 2) return false;
    float u0 = q.v[0].u, u1 = u0, v0 = q.v[0].v, v1 = v0;
    for (const QuadVertex& v : q.v) {
        u0 = std::min(u0, v.u); u1 = std::max(u1, v.u);
        v0 = std::min(v0, v.v); v1 = std::max(v1, v.v);
    }
    // Coordinates outside 0..1 may wrap or repeat, so such quads are never treated as opaque.
    if (u0 < 0 || v0 < 0 || u1 > 1 || v1 > 1) return false;
    // The 1e-4 nudges keep a coordinate lying exactly on a tile border from pulling in the
    // neighbour; u 0.25 to 33/128 gives column 32 only.
    const int c0 = int(std::floor(u0 * 128 + 1e-4)), c1 = int(std::ceil(u1 * 128 - 1e-4)) - 1;
    const int r0 = int(std::floor(v0 * 128 + 1e-4)), r1 = int(std::ceil(v1 * 128 - 1e-4)) - 1;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            if (c < 0 || r < 0 || c > 127 || r > 127 || !tiles[size_t(r * 128 + c)]) return false;
    return true;
}

// ---- the intro pictures -------------------------------------------------------

namespace {

struct Rgb8 {
    uint8_t r, g, b;
};

// 5 x 7 letters for the titles.
struct Glyph {
    char c;
    // Seven rows of five bits each, with bit 0x10 as the leftmost pixel.
    uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x1B, 0x11}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}}, {'3', {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E}},
};

void FillRect(Image& img, int x0, int y0, int w, int h, Rgb8 c) {
    for (int y = std::max(y0, 0); y < std::min(y0 + h, img.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + w, img.width); ++x) img.set(x, y, c.r, c.g, c.b);
}

void DrawTitle(Image& img, const char* text, int cy, int scale, Rgb8 c, Rgb8 shadow) {
    const int n = int(std::strlen(text));
    // Each letter advances six cells (five plus a gap), minus the last gap; "ZIRMALAND" at scale
    // 11 is 583 wide, starting at x 108.
    const int width = n * 6 * scale - scale;
    const int x0 = (img.width - width) / 2;
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 paints the shadow, moved down and right by scale/2 + 1; pass 1 paints the letter
        // over it.
        const int off = pass == 0 ? scale / 2 + 1 : 0;
        const Rgb8 col = pass == 0 ? shadow : c;
        for (int i = 0; i < n; ++i) {
            for (const Glyph& g : kGlyphs) {
                // Characters with no glyph, such as the space, draw nothing but still take their
                // advance.
                if (g.c != text[i]) continue;
                for (int row = 0; row < 7; ++row)
                    for (int bit = 0; bit < 5; ++bit)
                        if (g.rows[row] & (0x10 >> bit))
                            FillRect(img, x0 + (i * 6 + bit) * scale + off, cy + row * scale + off, scale, scale, col);
            }
        }
    }
}

// Fills the convex quadrilateral a-b-c-d (in order).
void FillQuad(Image& img, const double (&p)[4][2], Rgb8 c) {
    double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
    for (auto& q : p) {
        minx = std::min(minx, q[0]); maxx = std::max(maxx, q[0]);
        miny = std::min(miny, q[1]); maxy = std::max(maxy, q[1]);
    }
    for (int y = std::max(int(miny), 0); y <= std::min(int(maxy), img.height - 1); ++y)
        for (int x = std::max(int(minx), 0); x <= std::min(int(maxx), img.width - 1); ++x) {
            bool pos = false, neg = false;
            for (int i = 0; i < 4; ++i) {
                const auto& a = p[i];
                const auto& b = p[(i + 1) % 4];
                // Cross product of the edge with the pixel centre, which says which side of the
                // edge the centre lies on.
                double cr = (b[0] - a[0]) * (y + 0.5 - a[1]) - (b[1] - a[1]) * (x + 0.5 - a[0]);
                if (cr > 0) pos = true;
                if (cr < 0) neg = true;
            }
            // Inside when no two edges disagree in sign, which works for either winding and
            // includes centres lying on an edge.
            if (!(pos && neg)) img.set(x, y, c.r, c.g, c.b);
        }
}

// An upright block seen from above at an angle, its top centred at (x, y).
void Block(Image& img, double x, double y, double s, Rgb8 top, Rgb8 left, Rgb8 right) {
    const double h = s * 0.5;
    // The top face is a diamond 2s wide and s tall; the side faces hang s below its lower edges.
    const double t[4][2] = {{x, y - h}, {x + s, y}, {x, y + h}, {x - s, y}};
    const double l[4][2] = {{x - s, y}, {x, y + h}, {x, y + h + s}, {x - s, y + s}};
    const double r[4][2] = {{x, y + h}, {x + s, y}, {x + s, y + s}, {x, y + h + s}};
    FillQuad(img, t, top);
    FillQuad(img, l, left);
    FillQuad(img, r, right);
}

}  // namespace

Image MakeIntroPicture(int index) {
    Image img(800, 600);
    for (int y = 0; y < 600; ++y) {
        // Vertical gradient from t 0 at the top row to 1 at the bottom row.
        const double t = y / 599.0;
        Rgb8 c = index == 0 ? Rgb8{uint8_t(8 + 20 * t), uint8_t(14 + 40 * t), uint8_t(40 + 70 * t)}
                            : Rgb8{uint8_t(70 + 150 * t), uint8_t(30 + 70 * t), uint8_t(60 - 30 * t)};
        for (int x = 0; x < 800; ++x) img.set(x, y, c.r, c.g, c.b);
    }
    if (index == 0) {
        // A small island of blocks under the title.
        const Rgb8 grassT{96, 176, 72}, grassL{60, 120, 44}, grassR{44, 96, 34};
        const Rgb8 stoneT{170, 170, 180}, stoneL{120, 120, 132}, stoneR{92, 92, 104};
        const double s = 36;
        for (int gy = 0; gy < 4; ++gy)
            for (int gx = 0; gx < 4; ++gx)
                Block(img, 400 + (gx - gy) * s, 300 + (gx + gy) * s * 0.5, s, grassT, grassL, grassR);
        // Stone block on grid cell (3, 3), raised one block height.
        Block(img, 400 + (3 - 3) * s, 300 + 6 * s * 0.5 - s, s, stoneT, stoneL, stoneR);
        // Grid cell (1, 3) gets two stacked stones; the lower one is drawn first so the upper one
        // overlaps it.
        Block(img, 400 + (1 - 3) * s, 300 + 4 * s * 0.5 - s, s, stoneT, stoneL, stoneR);
        Block(img, 400 + (1 - 3) * s, 300 + 4 * s * 0.5 - 2 * s, s, stoneT, stoneL, stoneR);
        DrawTitle(img, "REALMWRIGHT 3D", 120, 7, Rgb8{240, 226, 170}, Rgb8{10, 10, 30});
    } else {
        // Mountains against the evening sky.
        for (int x = 0; x < 800; ++x) {
            const double hFar = 360 + 50 * std::sin(x / 70.0) + 25 * std::sin(x / 23.0);
            const double hNear = 440 + 35 * std::sin(x / 45.0 + 1.3) + 12 * std::sin(x / 11.0);
            for (int y = 0; y < 600; ++y) {
                // Screen y grows downward, so rows below the near ridge get the dark near colour
                // and rows between the ridges the far colour.
                if (y >= hNear) img.set(x, y, 28, 18, 34);
                else if (y >= hFar) img.set(x, y, 70, 40, 70);
            }
        }
        DrawTitle(img, "ZIRMALAND", 150, 11, Rgb8{255, 236, 190}, Rgb8{60, 20, 30});
    }
    return img;
}

}  // namespace rw
