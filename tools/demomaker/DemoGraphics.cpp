/*
 * Draws the demo's tile sheet, character sheet, portraits, item icons, title, logo, map, menu
 * pieces, sparkle animation and panorama sides into 24-bit RGB canvases, and saves a canvas as an
 * uncompressed BMP. Canvas24::set is the one write path: it drops pixels outside the canvas and
 * clamps each channel, so the painters can overshoot edges and brightness freely. Most pictures
 * are built from a per-pixel function returning Col, run by Tile (a 16 x 16 cell addressed in
 * tiles) or Picture (any rectangle in pixels). A Col with negative red leaves the pixel untouched.
 * Texture comes from Noise, a pure hash of coordinates and a seed, so each run draws identical
 * pictures.
 */
#include "demomaker/DemoGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rw::demo {

// rgb is row-major with three bytes per pixel in R, G, B order, w * h * 3 bytes in all; the loop
// fills every pixel with the given colour.
Canvas24::Canvas24(int w, int h, uint8_t r, uint8_t g, uint8_t b) : width(w), height(h), rgb(size_t(w) * h * 3) {
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
}

// Pixels outside the canvas are silently ignored, so shapes may run past any edge. Channels are
// clamped to 0..255, so a brightened colour such as 236 * 1.25 = 295 is stored as 255, and a
// negative channel as 0.
void Canvas24::set(int x, int y, int r, int g, int b) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    p[0] = uint8_t(std::clamp(r, 0, 255));
    p[1] = uint8_t(std::clamp(g, 0, 255));
    p[2] = uint8_t(std::clamp(b, 0, 255));
}

// Rows in a BMP are padded to a multiple of 4 bytes, e.g. width 18 gives 54 bytes, rounded up to
// 56. The 54-byte header is the 14-byte file header followed by the 40-byte info header.
bool WriteBmp(const std::string& path, const Canvas24& c, std::string& error) {
    const int row = (c.width * 3 + 3) & ~3;
    const uint32_t dataSize = uint32_t(row) * uint32_t(c.height);
    std::vector<uint8_t> out(54 + dataSize, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
    };
    auto put16 = [&](size_t at, uint16_t v) {
        out[at] = uint8_t(v);
        out[at + 1] = uint8_t(v >> 8);
    };
    out[0] = 'B';
    out[1] = 'M';
    // Offset 2 holds the whole file size, and offset 10 holds where the pixel data starts, right
    // after the header.
    put32(2, uint32_t(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(c.width));
    // A positive height tells readers that the rows are stored bottom-up. The compression field at
    // offset 30 stays zero, meaning uncompressed.
    put32(22, uint32_t(c.height));
    put16(26, 1);
    put16(28, 24);
    put32(34, dataSize);
    // 2835 pixels per metre, about 72 dots per inch, in both directions; only a hint for other
    // programs.
    put32(38, 2835);
    put32(42, 2835);
    for (int y = 0; y < c.height; ++y) {
        // Because the height is positive, canvas row 0 (the top) goes last in the file, at row
        // height - 1.
        uint8_t* dst = &out[54 + size_t(c.height - 1 - y) * row];
        const uint8_t* src = &c.rgb[size_t(y) * c.width * 3];
        for (int x = 0; x < c.width; ++x) {
            // BMP stores each pixel as blue, green, red, so the channels are swapped while
            // copying.
            dst[x * 3 + 0] = src[x * 3 + 2];
            dst[x * 3 + 1] = src[x * 3 + 1];
            dst[x * 3 + 2] = src[x * 3 + 0];
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    // fclose is checked as well, because buffered data may only fail to reach the disk when the
    // file is closed.
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) != 0 || !ok) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace {

// Integer hash of (x, y, seed), mixed by multiplies, xors and shifts, with the low 16 bits scaled
// to 0.0..1.0 inclusive. The same inputs always give the same value. Callers divide a coordinate
// to get blocky noise: Noise(x / 4, y, 7) is equal across each 4-pixel-wide plank.
double Noise(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0;
}

// Channels are int so a colour can carry the negative "clear" marker and can exceed 255 before set
// clamps it.
struct Col {
    int r, g, b;
};
// Scales each channel and truncates, e.g. {156, 156, 166} * 0.85 gives {132, 132, 141}; factors
// above 1 brighten.
Col Shade(Col c, double f) { return Col{int(c.r * f), int(c.g * f), int(c.b * f)}; }

// Paints one 16 x 16 tile at tile (tx, ty) with `f(x, y) -> colour`; a
// negative red leaves the pixel see-through.
template <class F>
void Tile(Canvas24& c, int tx, int ty, F&& f) {
    // Tile (tx, ty) covers pixels tx * 16 .. tx * 16 + 15; on the 2048-pixel sheets the tile
    // coordinates run 0..127.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            Col col = f(x, y);
            if (col.r < 0) continue;
            c.set(tx * 16 + x, ty * 16 + y, col.r, col.g, col.b);
        }
}

// A picture of w x h pixels at pixel (px, py).
template <class F>
void Picture(Canvas24& c, int px, int py, int w, int h, F&& f) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Col col = f(x, y);
            if (col.r < 0) continue;
            c.set(px + x, py + y, col.r, col.g, col.b);
        }
}

// Returned by painters for pixels that must keep whatever lies under them.
constexpr Col kClear{-1, 0, 0};

// Plain grass with scattered lighter pixels where the noise is above 0.85 and darker ones where it
// is below 0.15; the seed lets different tiles use different speckles.
Col Grass(int x, int y, int seed) {
    double n = Noise(x, y, seed);
    Col c{70, 148, 56};
    if (n > 0.85) c = Col{98, 178, 70};
    else if (n < 0.15) c = Col{52, 118, 44};
    return c;
}

}  // namespace

// Each tiles:: constant is read as a column and a row in tiles. Tiles are painted in order, so a
// later painter wins where areas overlap.
Canvas24 MakeChipset() {
    Canvas24 c(2048, 2048);
    using namespace tiles;
    Tile(c, kGrass[0], kGrass[1], [](int x, int y) { return Grass(x, y, 1); });
    Tile(c, kGrassFlowers[0], kGrassFlowers[1], [](int x, int y) {
        // The flower pixels are tested before the grass, so they replace it; the white pixels ring
        // the yellow one at (4, 5).
        if ((x == 4 && y == 5) || (x == 11 && y == 10) || (x == 7 && y == 13)) return Col{236, 220, 70};
        if ((x == 3 && y == 5) || (x == 5 && y == 5) || (x == 4 && (y == 4 || y == 6))) return Col{240, 240, 240};
        return Grass(x, y, 2);
    });
    Tile(c, kStone[0], kStone[1], [](int x, int y) {
        // Stone courses are 5 pixels tall, with odd courses shifted 4 pixels so the vertical
        // joints stagger. As 16 is not a multiple of 5, the last course is a single row at y = 15.
        const int row = y / 5, off = (row % 2) * 4;
        if (y % 5 == 4 || (x + off) % 8 == 7) return Col{88, 88, 96};
        double n = Noise(x, y, 3);
        return Shade(Col{156, 156, 166}, 0.85 + 0.25 * n);
    });
    Tile(c, kDirtSide[0], kDirtSide[1], [](int x, int y) {
        // Each column gets its own grass depth of 3 plus int(noise * 3), usually 3 to 5 rows,
        // giving a ragged grass edge over the dirt.
        int edge = 3 + int(Noise(x, 0, 4) * 3);
        if (y < edge) return Grass(x, y, 5);
        return Shade(Col{128, 88, 54}, 0.8 + 0.35 * Noise(x, y, 6));
    });
    Tile(c, kPlanks[0], kPlanks[1], [](int x, int y) {
        if (x % 4 == 3) return Col{92, 58, 30};
        // x / 4 is the plank index, so each plank's cross seam sits 5 rows lower than its
        // neighbour's (mod 16): planks 0..3 have their seams at y = 0, 11, 6 and 1.
        if ((y + x / 4 * 5) % 16 == 0) return Col{100, 64, 34};
        return Shade(Col{170, 118, 66}, 0.9 + 0.15 * Noise(x / 4, y, 7));
    });
    Tile(c, kBrick[0], kBrick[1], [](int x, int y) {
        // Brick courses are 4 pixels tall, so exactly four fit the tile, again with every other
        // course shifted 4 pixels.
        const int row = y / 4, off = (row % 2) * 4;
        if (y % 4 == 3 || (x + off) % 8 == 7) return Col{200, 190, 176};
        return Shade(Col{168, 70, 52}, 0.85 + 0.25 * Noise(x, y, 8));
    });
    Tile(c, kSand[0], kSand[1], [](int x, int y) { return Shade(Col{222, 202, 144}, 0.9 + 0.15 * Noise(x, y, 9)); });
    Tile(c, kRoof[0], kRoof[1], [](int x, int y) {
        if (y % 4 == 3) return Col{96, 32, 26};
        // A darker shingle stripe every 6 pixels, moved 3 pixels along per 4-row course.
        if ((x + (y / 4) * 3) % 6 == 0) return Col{120, 40, 32};
        return Shade(Col{178, 62, 46}, 0.9 + 0.15 * Noise(x, y, 10));
    });
    Tile(c, kDarkStone[0], kDarkStone[1], [](int x, int y) {
        // Halved coordinates make the noise, and so the shading, change in 2 x 2 blocks.
        return Shade(Col{84, 80, 92}, 0.75 + 0.4 * Noise(x / 2, y / 2, 11));
    });
    Tile(c, kDoor[0], kDoor[1], [](int x, int y) {
        if (x == 0 || x == 15 || y == 0) return Col{70, 44, 22};
        if (x == 12 && y == 8) return Col{230, 200, 80};
        if (x % 5 == 0) return Col{96, 60, 30};
        return Col{138, 90, 46};
    });
    Tile(c, kWindow[0], kWindow[1], [](int x, int y) {
        // The outer 2-pixel ring repeats the stone tile's mortar pattern so the window sits inside
        // a stone wall; the inside is lit glass split by a 2-pixel cross.
        if (x < 2 || x > 13 || y < 2 || y > 13) {
            const int row = y / 5, off = (row % 2) * 4;
            if (y % 5 == 4 || (x + off) % 8 == 7) return Col{88, 88, 96};
            return Col{156, 156, 166};
        }
        if (x == 7 || x == 8 || y == 7 || y == 8) return Col{92, 60, 32};
        return Col{250, 220, 120};
    });
    // Water: four frames whose ripples travel.
    for (int f = 0; f < 4; ++f)
        Tile(c, kWater[0] + f, kWater[1], [f](int x, int y) {
            // Both sine terms are shifted by the frame number, so the bright bands move between
            // frames. The sum lies in -2..2; above 1.2 is a highlight, and above 0.6 is mid-blue.
            const double w = std::sin((x + 4 * f) * 0.785) + std::sin((y * 2 + x + 2 * f) * 0.39);
            Col base{40, 96, 190};
            if (w > 1.2) return Col{150, 200, 250};
            if (w > 0.6) return Col{70, 130, 215};
            return base;
        });
    // A glowing crystal block: four frames of brightness.
    for (int f = 0; f < 4; ++f)
        Tile(c, kCrystal[0] + f, kCrystal[1], [f](int x, int y) {
            // For frames 0..3, sin(f * 1.57) is about 0, 1, 0, -1, so the glow runs about 0.6,
            // 1.0, 0.6, 0.2 before up to 0.2 of noise is added.
            const double glow = 0.6 + 0.4 * std::sin(f * 1.57);
            // Light diagonal facet lines every 8 pixels in both directions; the +16 keeps x - y
            // non-negative, so % never sees a negative value.
            const bool facet = (x + y) % 8 == 0 || (x - y + 16) % 8 == 0;
            Col base{90, 60, 200};
            if (facet) base = Col{200, 170, 255};
            return Shade(base, glow + 0.2 * Noise(x, y, 20 + f));
        });
    Tile(c, kFlower[0], kFlower[1], [](int x, int y) {
        // The stem and leaves are tested first. The bloom is centred at (7, 5): a squared distance
        // up to 2 gives the yellow centre, up to 12 the petals, and anything further is clear.
        if (y >= 7 && (x == 7 || x == 8)) return Col{40, 120, 40};
        if (y >= 11 && (x == 5 || x == 10) && y < 14) return Col{60, 150, 50};
        const int dx = x - 7, dy = y - 5;
        if (dx * dx + dy * dy <= 2) return Col{250, 220, 60};
        if (dx * dx + dy * dy <= 12) return Col{220, 60, 90};
        return kClear;
    });
    // A tree of 2 x 2 tiles.
    Picture(c, kTree[0] * 16, kTree[1] * 16, 32, 32, [](int x, int y) {
        if (y >= 20 && x >= 14 && x <= 17) return Shade(Col{110, 72, 40}, 0.85 + 0.2 * Noise(x, y, 30));
        const double dx = x - 15.5, dy = y - 12.0;
        const double r = 11.5 + 2 * Noise(x / 3, y / 3, 31);
        if (dx * dx + dy * dy * 1.2 < r * r) {
            double lit = 0.75 + 0.35 * (1 - (dx + dy) / 30) + 0.15 * Noise(x, y, 32);
            return Shade(Col{52, 128, 50}, lit);
        }
        return kClear;
    });
    Tile(c, kFence[0], kFence[1], [](int x, int y) {
        // Two posts and two rails; everything between them stays clear, so the ground shows
        // through.
        if (x == 1 || x == 2 || x == 13 || x == 14) return Col{150, 104, 60};
        if ((y >= 4 && y <= 5) || (y >= 10 && y <= 11)) return Col{170, 120, 70};
        return kClear;
    });
    Tile(c, kBush[0], kBush[1], [](int x, int y) {
        const int dx = x - 8;
        // A triangle that widens downwards: at y = 4, |dx| * 3 < 8 allows |dx| <= 2. Pixels whose
        // noise is 0.25 or below are skipped, which frays the outline.
        if (y > 3 && std::abs(dx) * 3 < (y - 3) * 2 + 6 && Noise(x, y, 40) > 0.25) return Shade(Col{60, 150, 60}, 0.8 + 0.3 * Noise(x, y, 41));
        return kClear;
    });
    // A lamp post of 1 x 2 tiles.
    Picture(c, kLamp[0] * 16, kLamp[1] * 16, 16, 32, [](int x, int y) {
        // A lantern box at y 2..8 with a dark one-pixel frame, then a 2-pixel post below it and a
        // wider foot in the last three rows.
        if (y >= 2 && y <= 8 && x >= 4 && x <= 11) {
            if (x == 4 || x == 11 || y == 2 || y == 8) return Col{40, 40, 48};
            return Col{255, 226, 130};
        }
        if (y > 8 && x >= 7 && x <= 8) return Col{50, 50, 58};
        if (y >= 29 && x >= 5 && x <= 10) return Col{50, 50, 58};
        return kClear;
    });
    // A signpost seen from its four sides.
    for (int v = 0; v < 4; ++v)
        Tile(c, kSign[0] + v, kSign[1], [v](int x, int y) {
            if (y >= 7 && x >= 7 && x <= 8) return Col{110, 72, 40};
            // Even views show the board face on, 14 pixels wide; odd views show it edge on, 4
            // pixels wide. Only view 2 gets the dark marks on the board.
            const bool board = v % 2 == 0 ? (y >= 1 && y <= 7 && x >= 1 && x <= 14) : (y >= 1 && y <= 7 && x >= 6 && x <= 9);
            if (!board) return kClear;
            if (v == 2 && y >= 3 && y <= 5 && x >= 3 && x <= 12 && (x % 3) != 0) return Col{60, 40, 20};
            return Col{196, 150, 92};
        });
    // A chest: front with a lock, top closed and open.
    Tile(c, kChestFront[0], kChestFront[1], [](int x, int y) {
        // The rim and the band at y = 5 are tested before the lock, so the band runs across the
        // lock's second row.
        if (x == 0 || x == 15 || y == 0 || y == 15 || y == 5) return Col{90, 60, 20};
        if (x >= 6 && x <= 9 && y >= 4 && y <= 8) return Col{230, 200, 70};
        return Shade(Col{150, 96, 44}, 0.9 + 0.15 * Noise(x / 3, y, 60));
    });
    Tile(c, kChestTop[0], kChestTop[1], [](int x, int y) {
        if (x == 0 || x == 15 || y == 0 || y == 15 || x == 5 || x == 10) return Col{90, 60, 20};
        return Shade(Col{160, 104, 50}, 0.9 + 0.15 * Noise(x, y / 3, 61));
    });
    Tile(c, kChestOpen[0], kChestOpen[1], [](int x, int y) {
        // The open chest shows the lid in rows 0..3, coins picked by noise in rows 4..7, and a
        // body that uses the front tile's shading and seed so the two match.
        if (y < 4) return (x == 0 || x == 15 || y == 0) ? Col{90, 60, 20} : Col{150, 96, 44};  // the lid, open
        if (y < 8 && x > 0 && x < 15) return Noise(x, y, 62) > 0.45 ? Col{250, 220, 90} : Col{200, 160, 40};
        if (x == 0 || x == 15 || y == 15 || y == 8) return Col{90, 60, 20};
        return Shade(Col{150, 96, 44}, 0.9 + 0.15 * Noise(x / 3, y, 60));
    });
    // Four identical plank tiles side by side; unlike the planks tile, these have no cross seams,
    // so they join without a break.
    for (int col = 0; col < 4; ++col)
        Tile(c, kRaftTop[0] + col, kRaftTop[1], [](int x, int y) {
            if (x % 4 == 3) return Col{92, 58, 30};
            return Shade(Col{170, 118, 66}, 0.9 + 0.15 * Noise(x / 4, y, 7));
        });
    Tile(c, kBedTop[0], kBedTop[1], [](int x, int y) {
        if (x == 0 || x == 15) return Col{110, 70, 36};
        if (y < 5) return Col{240, 240, 236};
        // The bool adds 0 or 0.1, giving a faint dotted pattern where (x + y) % 4 == 0.
        return Shade(Col{60, 110, 190}, 0.9 + 0.1 * ((x + y) % 4 == 0));
    });
    Tile(c, kMushroom[0], kMushroom[1], [](int x, int y) {
        const int dx = x - 8, dy = y - 7;
        // The stem is tested first. The cap is the upper half (dy <= 0) of an ellipse centred at
        // (8, 7), with three white spots.
        if (y >= 8 && y <= 14 && x >= 6 && x <= 9) return Col{240, 232, 210};
        if (dy <= 0 && dx * dx + dy * dy * 3 <= 40) {
            if ((x == 5 && y == 5) || (x == 10 && y == 4) || (x == 8 && y == 2)) return Col{250, 250, 250};
            return Col{200, 40, 36};
        }
        return kClear;
    });
    Tile(c, kLadder[0], kLadder[1], [](int x, int y) {
        // Two 2-pixel rails and a rung on every row where y % 4 == 1; the rest is clear.
        if (x == 2 || x == 3 || x == 12 || x == 13) return Col{130, 86, 44};
        if (y % 4 == 1) return Col{160, 110, 60};
        return kClear;
    });
    // The editor's event marker: tile (127, 127).
    Tile(c, 127, 127, [](int x, int y) {
        // Only a one-pixel frame is drawn, so whatever is under the marker stays visible.
        if (x == 0 || y == 0 || x == 15 || y == 15) return Col{255, 230, 0};
        return kClear;
    });
    return c;
}

namespace {

// One character: 6 x 8 tiles. Columns of 32 pixels: frames -1, 0, +1; rows
// of 32 pixels: views 0 (back), 1 (facing right), 2 (front), 3 (facing left).
void Character(Canvas24& c, int tx, int ty, Col shirt, Col hair, Col legs, bool beard) {
    // Each of the 12 cells runs the same painter with that cell's view and frame. Tests run in the
    // order legs, body, head, and the first match wins, so the body owns the shared row y = 14 and
    // the legs own y = 24 where they are drawn.
    const Col skin{236, 192, 150}, dark{30, 24, 24};
    for (int view = 0; view < 4; ++view)
        for (int frame = 0; frame < 3; ++frame) {
            const int step = frame - 1;  // -1, 0, +1
            Picture(c, tx * 16 + frame * 32, ty * 16 + view * 32, 32, 32, [&](int x, int y) -> Col {
                const bool side = view == 1 || view == 3;
                const int cx = 16;
                // legs
                if (y >= 24 && y <= 30) {
                    if (side) {
                        const int f = (view == 1 ? 1 : -1);
                        // In side views the two legs move apart along the facing direction by the
                        // step: facing right (f = 1), step -1 gives l1 = 12 and l2 = 19, step +1
                        // gives l1 = 16 and l2 = 15.
                        const int l1 = cx - 2 + step * 2 * f, l2 = cx + 1 - step * 2 * f;
                        if ((x >= l1 && x <= l1 + 2) || (x >= l2 && x <= l2 + 1)) return y == 30 ? dark : legs;
                    } else {
                        // In front and back views a step leaves one leg's bottom row (y = 30)
                        // empty, lifting the left leg on +1 and the right leg on -1.
                        const int lo = step > 0 && y > 27 ? 1 : 0, ro = step < 0 && y > 27 ? 1 : 0;
                        if ((x >= cx - 4 && x <= cx - 2 && !(lo && y == 30)) || (x >= cx + 1 && x <= cx + 3 && !(ro && y == 30)))
                            return y >= 29 ? dark : legs;
                    }
                }
                // body
                if (y >= 14 && y <= 24) {
                    const int half = side ? 4 : 6;
                    // The torso is 12 pixels wide facing front or back and 8 from the side, with
                    // its right half shaded to 0.85.
                    if (x >= cx - half && x <= cx + half - 1) return Shade(shirt, x < cx ? 1.0 : 0.85);
                    // arms swing
                    if (!side && y <= 21 && (x == cx - half - 1 || x == cx + half)) return skin;
                }
                // head
                const int hx = x - cx, hy = y - 8;
                // The head is a circle of radius 6 around (16, 8) joined with a 11-pixel-wide
                // block from hy 0 to 5 that squares off the jaw.
                if (hx * hx + hy * hy <= 36 || (hy >= 0 && hy <= 5 && std::abs(hx) <= 5)) {
                    // From behind, the head is all hair except the bottom two rows, which are
                    // shaded skin for the neck.
                    if (view == 0) return hy > 3 ? Shade(skin, 0.9) : hair;
                    if (hy < -2) return hair;
                    if (side) {
                        const int facing = view == 1 ? 1 : -1;
                        // Seen from the side, hair covers the back of the head, and the single eye
                        // sits 3 pixels towards the facing side.
                        if (hx * facing < -2 && hy < 2) return hair;
                        if (hx * facing == 3 && hy == 0) return dark;
                        if (beard && hy >= 3 && hx * facing > -1) return Col{235, 235, 235};
                        return skin;
                    }
                    // Front view: eyes at hx = -2 and 2. The beard test comes before the mouth, so
                    // bearded faces show no mouth.
                    if ((hx == -2 || hx == 2) && hy == 0) return dark;
                    if (beard && hy >= 3) return Col{235, 235, 235};
                    if (hy == 3 && std::abs(hx) <= 1) return Col{180, 90, 80};
                    return skin;
                }
                return kClear;
            });
        }
}

}  // namespace

// Each call paints a 96 x 128 pixel block at that character's tile position, with shirt, hair and
// leg colours and a beard flag; two of the seven characters get beards.
Canvas24 MakeCharset() {
    Canvas24 c(2048, 2048);
    Character(c, tiles::kHero[0], tiles::kHero[1], Col{50, 90, 200}, Col{110, 64, 30}, Col{60, 50, 40}, false);
    Character(c, tiles::kElder[0], tiles::kElder[1], Col{120, 96, 70}, Col{200, 200, 200}, Col{90, 70, 50}, true);
    Character(c, tiles::kGirl[0], tiles::kGirl[1], Col{200, 60, 110}, Col{230, 190, 70}, Col{80, 60, 100}, false);
    Character(c, tiles::kBence[0], tiles::kBence[1], Col{60, 150, 70}, Col{40, 30, 24}, Col{70, 60, 50}, false);
    Character(c, tiles::kMerchant[0], tiles::kMerchant[1], Col{220, 170, 40}, Col{150, 60, 30}, Col{80, 50, 30}, false);
    Character(c, tiles::kGuard[0], tiles::kGuard[1], Col{150, 150, 164}, Col{70, 70, 80}, Col{50, 50, 70}, true);
    Character(c, tiles::kMother[0], tiles::kMother[1], Col{130, 60, 150}, Col{170, 170, 170}, Col{90, 60, 90}, false);
    return c;
}

namespace {

// A 5 x 7 pixel font for the few capitals the pictures spell.
const char* Glyph(char ch) {
    switch (ch) {
    case 'Z': return "11111" "00001" "00010" "00100" "01000" "10000" "11111";
    case 'I': return "01110" "00100" "00100" "00100" "00100" "00100" "01110";
    case 'R': return "11110" "10001" "10001" "11110" "10100" "10010" "10001";
    case 'M': return "10001" "11011" "10101" "10101" "10001" "10001" "10001";
    case 'A': return "01110" "10001" "10001" "11111" "10001" "10001" "10001";
    case 'L': return "10000" "10000" "10000" "10000" "10000" "10000" "11111";
    case 'N': return "10001" "11001" "10101" "10011" "10001" "10001" "10001";
    case 'D': return "11110" "10001" "10001" "10001" "10001" "10001" "11110";
    case 'F': return "11111" "10000" "10000" "11110" "10000" "10000" "10000";
    case 'U': return "10001" "10001" "10001" "10001" "10001" "10001" "01110";
    case 'T': return "11111" "00100" "00100" "00100" "00100" "00100" "00100";
    case 'E': return "11111" "10000" "10000" "11110" "10000" "10000" "11111";
    case 'G': return "01111" "10000" "10000" "10011" "10001" "10001" "01111";
    default: return nullptr;
    }
}

// Writes `text` with pixels of `scale`, a dark shadow under it.
void Text(Canvas24& c, int x, int y, int scale, const std::string& text, Col col) {
    // Two passes over the text: the first draws a dark shadow offset down and right by max(1,
    // scale / 3), e.g. 4 pixels at scale 12; the second draws the colour at no offset, over the
    // shadow.
    for (int pass = 0; pass < 2; ++pass) {
        const int off = pass == 0 ? std::max(1, scale / 3) : 0;
        const Col ink = pass == 0 ? Col{40, 24, 10} : col;
        int cx = x;
        for (char ch : text) {
            const char* g = Glyph(ch);
            if (g)
                for (int gy = 0; gy < 7; ++gy)
                    for (int gx = 0; gx < 5; ++gx)
                        if (g[gy * 5 + gx] == '1')
                            for (int py = 0; py < scale; ++py)
                                for (int px = 0; px < scale; ++px) {
                                    // Only the second pass brightens the top three glyph rows by
                                    // 1.25, for a shine; set clamps any overflow.
                                    const double shine = 1.0 + 0.25 * (gy < 3 && pass == 1);
                                    const Col k = Shade(ink, shine);
                                    c.set(cx + gx * scale + px + off, y + gy * scale + py + off, k.r, k.g, k.b);
                                }
            // Each character advances 6 cells, 5 of glyph plus a gap.
            cx += 6 * scale;
        }
    }
}

// Drops the trailing gap: 9 characters at scale 12 give 9 * 72 - 12 = 636, which centres at x =
// (800 - 636) / 2 = 82. The shadow offset is not counted.
int TextWidth(const std::string& text, int scale) { return int(text.size()) * 6 * scale - scale; }

// A Swiss pine (the "zirma") at its foot (x, y), h pixels tall.
void Pine(Canvas24& c, int x, int y, int h, int seed) {
    // Rows run from the top (y - h) down to the foot. The half-width grows from 0.08 h to 0.42 h,
    // times a noise factor of 0.85..1.15 that stays fixed over 6-row bands, so the outline steps
    // like branch tiers. At h = 120 the top row is about 9 pixels wide on each side.
    for (int yy = 0; yy < h; ++yy) {
        const double t = yy / double(h);
        const int half = int((0.08 + 0.34 * t) * h * (0.85 + 0.3 * Noise(yy / 6, seed, 70)));
        for (int xx = -half; xx <= half; ++xx) {
            // The left side gets 0.35 more light.
            const double lit = 0.75 + 0.35 * (xx < 0) + 0.15 * Noise(xx, yy, seed);
            c.set(x + xx, y - h + yy, int(34 * lit), int(96 * lit), int(52 * lit));
        }
    }
    // The trunk is h / 8 rows tall and 2 * (h / 30 + 1) + 1 wide, starting 2 rows above the foot,
    // so it covers the crown's last two rows. For h = 120 that is 15 rows by 11 pixels.
    for (int yy = 0; yy < h / 8; ++yy)
        for (int xx = -h / 30 - 1; xx <= h / 30 + 1; ++xx) c.set(x + xx, y + yy - 2, 96, 62, 36);
}

}  // namespace

Canvas24 MakePortrait(Portrait who) {
    // Per-portrait colours plus flags for a beard, long hair and a helmet; the switch picks one
    // set.
    struct Look { Col bg, skin, hair, eyes, shirt; bool beard, longHair, helmet; };
    Look l{};
    switch (who) {
    case Portrait::Aliz: l = {{120, 160, 220}, {240, 200, 160}, {120, 66, 30}, {40, 90, 160}, {50, 90, 200}, false, true, false}; break;
    case Portrait::Bence: l = {{140, 200, 140}, {226, 184, 140}, {40, 30, 24}, {60, 40, 20}, {60, 150, 70}, false, false, false}; break;
    case Portrait::Elder: l = {{200, 180, 140}, {230, 190, 156}, {210, 210, 210}, {50, 50, 60}, {120, 96, 70}, true, false, false}; break;
    case Portrait::Girl: l = {{230, 170, 200}, {244, 206, 170}, {232, 192, 70}, {60, 120, 60}, {200, 60, 110}, false, true, false}; break;
    case Portrait::Merchant: l = {{230, 210, 130}, {220, 170, 120}, {150, 60, 30}, {50, 40, 30}, {220, 170, 40}, false, false, false}; break;
    case Portrait::Guard: l = {{160, 170, 190}, {226, 186, 150}, {70, 70, 80}, {40, 40, 50}, {150, 150, 164}, true, false, true}; break;
    case Portrait::Mother: l = {{200, 170, 220}, {236, 196, 160}, {170, 170, 170}, {80, 60, 40}, {130, 60, 150}, false, true, false}; break;
    }
    Canvas24 c(192, 96);
    // Two 96 x 96 cells side by side. Cell 1 differs only by skin over the bottom row of each eye
    // and a curved mouth.
    for (int cell = 0; cell < 2; ++cell) {
        Picture(c, cell * 96, 0, 96, 96, [&](int x, int y) -> Col {
            const double dx = x - 48, dy = y - 44;
            // shoulders
            if (y > 78 && std::abs(dx) < 40 - (96 - y) * 0.4) return Shade(l.shirt, 0.9 + 0.1 * (dx < 0));
            if (y > 70 && std::abs(dx) < 8) return Shade(l.skin, 0.85);
            // The head is an ellipse with half-axes 22 by 27 around (48, 44). Helmet, hair, long
            // hair and background are all decided before any facial feature.
            const bool head = dx * dx / (22.0 * 22.0) + dy * dy / (27.0 * 27.0) <= 1.0;
            // The helmet is a circle of radius 27 centred 6 pixels above the head centre, used
            // only above dy = -8, with its left part lit.
            if (l.helmet && dy < -8 && dx * dx + (dy + 6) * (dy + 6) < 27 * 27) return Shade(Col{170, 170, 184}, 0.8 + 0.4 * (dx < -6));
            if (!l.helmet && dy < -14 && dx * dx / (25.0 * 25.0) + (dy + 4) * (dy + 4) / (30.0 * 30.0) <= 1.0) return l.hair;
            if (l.longHair && !head && std::abs(dx) < 28 && dy > -20 && dy < 30) return Shade(l.hair, 0.85);
            if (!head) {
                const double v = 0.8 + 0.2 * (y / 96.0);
                return Shade(l.bg, v);
            }
            // eyes, brows, nose, mouth, beard
            if ((std::abs(dx + 9) <= 3 || std::abs(dx - 9) <= 3) && dy >= -6 && dy <= -2) return cell == 1 && dy == -2 ? l.skin : (dy >= -4 ? l.eyes : Col{250, 250, 250});
            if ((std::abs(dx + 9) <= 4 || std::abs(dx - 9) <= 4) && dy >= -11 && dy <= -10) return Shade(l.hair, 0.7);
            if (std::abs(dx) <= 1 && dy >= 0 && dy <= 6) return Shade(l.skin, 0.8);
            // The beard is tested before the mouth, so it hides the mouth on bearded faces.
            if (l.beard && dy > 8) return Col{236, 236, 236};
            // In cell 1 the mouth curves: mouthY is 15 at dx = 0 and int(15 - 49 / 25.0) = 13 at
            // dx = 7, so the corners sit higher than the middle. Cell 0 keeps it flat at 13.
            const int mouthY = cell == 1 ? int(15 - dx * dx / 25.0) : 13;
            if (std::abs(dx) <= 7 && dy >= mouthY && dy <= mouthY + 1) return Col{170, 70, 70};
            return Shade(l.skin, 0.92 + 0.1 * (dx < 0));
        });
    }
    return c;
}

Canvas24 MakeItemIcon(ItemIcon what) {
    // The canvas starts black, and clear pixels leave that black showing around the icon.
    Canvas24 c(32, 32, 0, 0, 0);
    Picture(c, 0, 0, 32, 32, [what](int x, int y) -> Col {
        const double dx = x - 15.5, dy = y - 15.5;
        switch (what) {
        case ItemIcon::Herb:
            if (std::abs(dx) < 1.2 && y > 12) return Col{60, 120, 40};
            for (int leaf = 0; leaf < 3; ++leaf) {
                // Three leaf ellipses centred at x = 9, 16 and 23, alternating between y = 10 and
                // y = 16, each with its left half lit.
                const double lx = x - (9 + leaf * 7), ly = y - (10 + (leaf % 2) * 6);
                if (lx * lx / 20 + ly * ly / 60 < 1) return Shade(Col{80, 190, 70}, 0.8 + 0.3 * (lx < 0));
            }
            return kClear;
        case ItemIcon::Mushroom:
            if (y >= 16 && y <= 28 && std::abs(dx) <= 4) return Col{240, 232, 210};
            // The cap is the part of an ellipse above y = 18, overlapping the stem's top two rows
            // and covering them.
            if (y < 18 && dx * dx + (y - 18) * (y - 18) * 2.2 < 190) {
                if ((x == 9 && y == 10) || (x == 20 && y == 8) || (x == 15 && y == 12) || (x == 24 && y == 13)) return Col{255, 255, 255};
                return Col{210, 40, 36};
            }
            return kClear;
        case ItemIcon::Map:
            // A parchment rectangle with a green oval island and blue diagonal lines where (x + y)
            // % 7 == 0.
            if (x < 3 || x > 28 || y < 5 || y > 26) return kClear;
            if (dx * dx + dy * dy * 1.6 < 60) return Col{90, 160, 70};
            if ((x + y) % 7 == 0 && x > 6 && x < 25) return Col{80, 120, 200};
            return Col{230, 214, 170};
        }
        // Reached for any icon value not handled above, which leaves the canvas black.
        return kClear;
    });
    return c;
}

Canvas24 MakeTitlePicture() {
    Canvas24 c(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            // The sky brightens and warms downwards: at y = 0 it is (130, 150, 230), near y = 600
            // about (250, 190, 140).
            const double t = y / 600.0;
            // sky
            int r = int(250 - 120 * (1 - t)), g = int(190 - 40 * (1 - t)), b = int(140 + 90 * (1 - t));
            // far mountains with snow, near hills
            const double m1 = 300 + 60 * std::sin(x * 0.012) + 30 * std::sin(x * 0.031 + 1);
            const double m2 = 390 + 25 * std::sin(x * 0.02 + 2) + 12 * std::sin(x * 0.07);
            // The near hills are tested first, so they cover the far mountains where both apply.
            // The far range gets a snow band up to 18 pixels deep below its ridge.
            if (y > m2) {
                const double k = 0.8 + 0.2 * Noise(x / 6, y / 6, 80);
                r = int(70 * k); g = int(132 * k); b = int(64 * k);
            } else if (y > m1) {
                const bool snow = y < m1 + 18 - 10 * Noise(x / 4, 0, 81);
                const double k = 0.85 + 0.15 * Noise(x / 5, y / 5, 82);
                if (snow) { r = 236; g = 240; b = 250; }
                else { r = int(110 * k); g = int(110 * k); b = int(140 * k); }
            }
            // the sun
            const double sx = x - 620, sy = y - 180;
            // The sun is drawn only where y <= m1, so the mountains hide its lower part.
            if (sx * sx + sy * sy < 50 * 50 && y <= m1) { r = 255; g = 236; b = 170; }
            c.set(x, y, r, g, b);
        }
    // a lake
    for (int y = 470; y < 540; ++y)
        for (int x = 60; x < 420; ++x) {
            // The lake is an ellipse with half-axes 180 by 35 around (240, 505), with scattered
            // lighter pixels.
            const double e = (x - 240) / 180.0, f = (y - 505) / 35.0;
            if (e * e + f * f < 1) c.set(x, y, 70 + int(40 * ((x + y * 3) % 23 == 0)), 130, 210);
        }
    for (int i = 0; i < 14; ++i) {
        const int x = int(30 + i * 57 + 20 * Noise(i, 1, 83));
        const int foot = 560 + int(30 * Noise(i, 2, 84));
        // Pines whose x falls between 300 and 520 are skipped, keeping the middle clear; the rest
        // are 120 to 210 pixels tall.
        if (x > 300 && x < 520) continue;
        Pine(c, x, foot, 120 + int(90 * Noise(i, 3, 85)), i);
    }
    const std::string name = "ZIRMALAND";
    const int scale = 12;
    Text(c, (800 - TextWidth(name, scale)) / 2, 90, scale, name, Col{250, 214, 90});
    return c;
}

Canvas24 MakeLogoPicture() {
    // A 6-pixel brown frame around parchment, with the title centred at scale 7: 9 * 42 - 7 = 371
    // pixels wide, so it starts at x = 14.
    Canvas24 c(400, 150, 0, 0, 0);
    Picture(c, 0, 0, 400, 150, [](int x, int y) -> Col {
        const bool edge = x < 6 || x > 393 || y < 6 || y > 143;
        if (edge) return Col{120, 76, 30};
        return Shade(Col{236, 214, 160}, 0.9 + 0.1 * Noise(x / 8, y / 8, 90));
    });
    Text(c, (400 - TextWidth("ZIRMALAND", 7)) / 2, 50, 7, "ZIRMALAND", Col{60, 120, 60});
    return c;
}

Canvas24 MakeMapPicture() {
    Canvas24 c(400, 400, 0, 0, 0);
    Picture(c, 0, 0, 400, 400, [](int x, int y) -> Col {
        if (x < 8 || x > 391 || y < 8 || y > 391) return Col{120, 76, 30};
        const double dx = x - 200, dy = y - 190;
        // The distance from the island centre is increased by up to 40 through noise in 40-pixel
        // blocks, so the coast is irregular. Below 130 is land, 130..140 a beach ring, and beyond
        // that sea.
        const double r = std::sqrt(dx * dx + dy * dy) + 40 * Noise(x / 40, y / 40, 91);
        if (r < 130) {
            // Tested in order, so the cave hills win over the river, and the river over the
            // village, where they overlap.
            if (x > 250 && x < 320 && y > 150 && y < 220) return Col{120, 120, 130};   // the hills of the cave
            // (x - 200) / 8 is integer division, so the river's centre line rises one pixel per 8
            // pixels to the right of x = 200 and falls to the left.
            if (std::abs(y - 300 + (x - 200) / 8) < 6) return Col{70, 130, 220};     // the river
            if (x > 140 && x < 220 && y > 110 && y < 170) return Col{170, 70, 52};    // the village
            return Shade(Col{110, 170, 80}, 0.9 + 0.1 * Noise(x / 6, y / 6, 92));
        }
        if (r < 140) return Col{226, 206, 150};
        return Shade(Col{80, 130, 210}, 0.9 + 0.1 * Noise(x / 10, y / 10, 93));
    });
    return c;
}

Canvas24 MakeMenuPicture(const std::string& name) {
    const Col edge{214, 190, 120}, dark{40, 34, 60}, gold{250, 214, 90};
    // The picture is chosen by its file name; a name that matches none of the cases gets an 8 x 8
    // black canvas.
    if (name == "menu_bg.bmp") {
        Canvas24 c(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) c.set(x, y, 26 + y / 4, 36 + y / 3, 92 + y);
        return c;
    }
    if (name.rfind("border_", 0) == 0) {
        // Strips "border_" (7 characters) and the 4-character extension, e.g. "border_ul.bmp"
        // becomes "ul". Two letters mean an 8 x 8 corner; u and d edges are 16 x 8, l and r edges
        // 8 x 16.
        const std::string part = name.substr(7, name.size() - 11);
        const bool corner = part.size() == 2;
        const int w = (part == "u" || part == "d") ? 16 : 8, h = (part == "l" || part == "r") ? 16 : 8;
        Canvas24 c(corner ? 8 : w, corner ? 8 : h, 0, 0, 0);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // distance from the outer edge of the window
                int d = 8;
                // d is the distance to the nearest window edge named in the part, capped at 8.
                if (part.find('u') != std::string::npos) d = std::min(d, y);
                if (part.find('d') != std::string::npos) d = std::min(d, c.height - 1 - y);
                if (part.find('l') != std::string::npos) d = std::min(d, x);
                if (part.find('r') != std::string::npos) d = std::min(d, c.width - 1 - x);
                // In corners, pixels 4 or more from both outer edges are left black, so a corner
                // has no inner dark line at d = 4.
                if (corner && d >= 4 && (part[0] == 'u' ? y : c.height - 1 - y) >= 4 &&
                    (part[1] == 'l' ? x : c.width - 1 - x) >= 4) continue;
                // Bands: d 0..1 dark, 2..3 gold edge, 4 dark; deeper pixels keep the black fill.
                if (d <= 1) c.set(x, y, dark.r, dark.g, dark.b);
                else if (d <= 3) c.set(x, y, edge.r, edge.g, edge.b);
                else if (d == 4) c.set(x, y, dark.r, dark.g, dark.b);
            }
        return c;
    }
    if (name == "cursor.bmp" || name == "cursor_active.bmp") {
        const bool active = name == "cursor_active.bmp";
        // Wider than any menu, so the body always spans the whole row.
        Canvas24 c(640, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 640; ++x) {
                // The rim is the top and bottom 2 rows and the right 2 columns; the inactive
                // cursor is dimmed to 0.8.
                const bool rim = y < 2 || y > 27 || x > 637;
                const double k = active ? 1.0 : 0.8;
                if (rim) c.set(x, y, int(gold.r * k), int(gold.g * k), int(gold.b * k));
                else c.set(x, y, int((70 + y * 2) * k), int((80 + y * 2) * k), int(150 * k));
            }
        return c;
    }
    if (name == "cursor_left.bmp" || name == "cursor_active_left.bmp") {
        const bool active = name == "cursor_active_left.bmp";
        Canvas24 c(8, 30);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 8; ++x) {
                const double k = active ? 1.0 : 0.8;
                // The left cap has a 2-pixel gold rim on its left, top and bottom, with the same
                // body gradient as the wide cursor.
                if (x < 2 || y < 2 || y > 27) c.set(x, y, int(gold.r * k), int(gold.g * k), int(gold.b * k));
                else c.set(x, y, int((70 + y * 2) * k), int((80 + y * 2) * k), int(150 * k));
            }
        return c;
    }
    if (name == "arrow_up.bmp" || name == "arrow_down.bmp") {
        Canvas24 c(18, 14, 0, 0, 0);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 18; ++x) {
                const int yy = name == "arrow_up.bmp" ? y : 13 - y;
                // yy counts rows from the tip: at yy = 0 only x = 9 passes, and at yy = 13 |x - 9|
                // <= 8 gives x = 1..17. The down arrow flips yy.
                if (std::abs(x - 9) * 14 <= yy * 9 + 4) c.set(x, y, gold.r, gold.g, gold.b);
            }
        return c;
    }
    return Canvas24(8, 8, 0, 0, 0);
}

Canvas24 MakeAnimationSheet() {
    Canvas24 c(2048, 2048);
    for (int f = 0; f < 4; ++f)
        Picture(c, tiles::kSparkle[0] * 16 + f * 32, tiles::kSparkle[1] * 16, 32, 32, [f](int x, int y) -> Col {
            const double dx = x - 15.5, dy = y - 15.5;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double ang = std::atan2(dy, dx) + f * 0.4;
            // Raising |cos(2 * ang)| to the 8th power gives four narrow rays. Each frame turns
            // them by 0.4 rad and makes them 30% longer. The colour fades with the radius, and set
            // clamps the negative blue at the ray tips to 0.
            const double ray = 6 + 8 * std::pow(std::fabs(std::cos(ang * 2)), 8) * (1 + 0.3 * f);
            if (r < ray) return Col{255, 250 - int(r * 6), 160 - int(r * 8)};
            return kClear;
        });
    return c;
}

Canvas24 MakePanorama(int n) {
    const int S = 256;
    Canvas24 c(S, S, 0, 0, 0);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // n = 1 is the ground and n = 2 the top of the sky; any other n is a side view, and n
            // shifts its hills and clouds so the sides differ.
            if (n == 1) {  // ground
                c.set(x, y, 46 + int(20 * Noise(x / 4, y / 4, 50)), 92 + int(24 * Noise(x / 4, y / 4, 51)), 40);
                continue;
            }
            if (n == 2) {  // the top of the sky
                const double cl = Noise(x / 16, y / 16, 52) * 0.6 + Noise(x / 5, y / 5, 53) * 0.4;
                if (cl > 0.72) c.set(x, y, 236, 240, 250);
                else c.set(x, y, 96, 150, 226);
                continue;
            }
            // The sides: sky above the horizon (the eye sits 5/8 down), hills below.
            const double t = y / double(S);
            // The hill line wobbles between 0.53 and 0.67 of the height; below 0.68 it is dark
            // foreground grass.
            const double hill = 0.60 + 0.05 * std::sin((x + n * 60) * 0.045) + 0.02 * std::sin((x + n * 17) * 0.17);
            if (t > 0.68) c.set(x, y, 58, 110, 48);
            else if (t > hill) c.set(x, y, 70 + int(20 * Noise(x / 3, y / 3, 54)), 120, 84);
            else {
                const double k = t / 0.62;
                int r = int(96 + 90 * k), g = int(150 + 70 * k), b = int(226 + 20 * k);
                const double cl = Noise(x / 12 + n * 7, y / 6, 55);
                // Clouds appear only in the upper sky (t < 0.45) where the noise is above 0.8; k
                // brightens the sky towards the horizon.
                if (t < 0.45 && cl > 0.8) { r = 240; g = 242; b = 250; }
                c.set(x, y, r, g, b);
            }
        }
    return c;
}

}  // namespace rw::demo
