#include "demomaker/DemoGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rw::demo {

Canvas24::Canvas24(int w, int h, uint8_t r, uint8_t g, uint8_t b) : width(w), height(h), rgb(size_t(w) * h * 3) {
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
}

void Canvas24::set(int x, int y, int r, int g, int b) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    p[0] = uint8_t(std::clamp(r, 0, 255));
    p[1] = uint8_t(std::clamp(g, 0, 255));
    p[2] = uint8_t(std::clamp(b, 0, 255));
}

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
    put32(2, uint32_t(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(c.width));
    put32(22, uint32_t(c.height));
    put16(26, 1);
    put16(28, 24);
    put32(34, dataSize);
    put32(38, 2835);
    put32(42, 2835);
    for (int y = 0; y < c.height; ++y) {
        uint8_t* dst = &out[54 + size_t(c.height - 1 - y) * row];
        const uint8_t* src = &c.rgb[size_t(y) * c.width * 3];
        for (int x = 0; x < c.width; ++x) {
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
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    if (std::fclose(f) != 0 || !ok) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

namespace {

double Noise(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65535.0;
}

struct Col {
    int r, g, b;
};
Col Shade(Col c, double f) { return Col{int(c.r * f), int(c.g * f), int(c.b * f)}; }

// Paints one 16 x 16 tile at tile (tx, ty) with `f(x, y) -> colour`; a
// negative red leaves the pixel see-through.
template <class F>
void Tile(Canvas24& c, int tx, int ty, F&& f) {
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

constexpr Col kClear{-1, 0, 0};

Col Grass(int x, int y, int seed) {
    double n = Noise(x, y, seed);
    Col c{70, 148, 56};
    if (n > 0.85) c = Col{98, 178, 70};
    else if (n < 0.15) c = Col{52, 118, 44};
    return c;
}

}  // namespace

Canvas24 MakeChipset() {
    Canvas24 c(2048, 2048);
    using namespace tiles;
    Tile(c, kGrass[0], kGrass[1], [](int x, int y) { return Grass(x, y, 1); });
    Tile(c, kGrassFlowers[0], kGrassFlowers[1], [](int x, int y) {
        if ((x == 4 && y == 5) || (x == 11 && y == 10) || (x == 7 && y == 13)) return Col{236, 220, 70};
        if ((x == 3 && y == 5) || (x == 5 && y == 5) || (x == 4 && (y == 4 || y == 6))) return Col{240, 240, 240};
        return Grass(x, y, 2);
    });
    Tile(c, kStone[0], kStone[1], [](int x, int y) {
        const int row = y / 5, off = (row % 2) * 4;
        if (y % 5 == 4 || (x + off) % 8 == 7) return Col{88, 88, 96};
        double n = Noise(x, y, 3);
        return Shade(Col{156, 156, 166}, 0.85 + 0.25 * n);
    });
    Tile(c, kDirtSide[0], kDirtSide[1], [](int x, int y) {
        int edge = 3 + int(Noise(x, 0, 4) * 3);
        if (y < edge) return Grass(x, y, 5);
        return Shade(Col{128, 88, 54}, 0.8 + 0.35 * Noise(x, y, 6));
    });
    Tile(c, kPlanks[0], kPlanks[1], [](int x, int y) {
        if (x % 4 == 3) return Col{92, 58, 30};
        if ((y + x / 4 * 5) % 16 == 0) return Col{100, 64, 34};
        return Shade(Col{170, 118, 66}, 0.9 + 0.15 * Noise(x / 4, y, 7));
    });
    Tile(c, kBrick[0], kBrick[1], [](int x, int y) {
        const int row = y / 4, off = (row % 2) * 4;
        if (y % 4 == 3 || (x + off) % 8 == 7) return Col{200, 190, 176};
        return Shade(Col{168, 70, 52}, 0.85 + 0.25 * Noise(x, y, 8));
    });
    Tile(c, kSand[0], kSand[1], [](int x, int y) { return Shade(Col{222, 202, 144}, 0.9 + 0.15 * Noise(x, y, 9)); });
    Tile(c, kRoof[0], kRoof[1], [](int x, int y) {
        if (y % 4 == 3) return Col{96, 32, 26};
        if ((x + (y / 4) * 3) % 6 == 0) return Col{120, 40, 32};
        return Shade(Col{178, 62, 46}, 0.9 + 0.15 * Noise(x, y, 10));
    });
    Tile(c, kDarkStone[0], kDarkStone[1], [](int x, int y) {
        return Shade(Col{84, 80, 92}, 0.75 + 0.4 * Noise(x / 2, y / 2, 11));
    });
    Tile(c, kDoor[0], kDoor[1], [](int x, int y) {
        if (x == 0 || x == 15 || y == 0) return Col{70, 44, 22};
        if (x == 12 && y == 8) return Col{230, 200, 80};
        if (x % 5 == 0) return Col{96, 60, 30};
        return Col{138, 90, 46};
    });
    Tile(c, kWindow[0], kWindow[1], [](int x, int y) {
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
            const double w = std::sin((x + 4 * f) * 0.785) + std::sin((y * 2 + x + 2 * f) * 0.39);
            Col base{40, 96, 190};
            if (w > 1.2) return Col{150, 200, 250};
            if (w > 0.6) return Col{70, 130, 215};
            return base;
        });
    // A glowing crystal block: four frames of brightness.
    for (int f = 0; f < 4; ++f)
        Tile(c, kCrystal[0] + f, kCrystal[1], [f](int x, int y) {
            const double glow = 0.6 + 0.4 * std::sin(f * 1.57);
            const bool facet = (x + y) % 8 == 0 || (x - y + 16) % 8 == 0;
            Col base{90, 60, 200};
            if (facet) base = Col{200, 170, 255};
            return Shade(base, glow + 0.2 * Noise(x, y, 20 + f));
        });
    Tile(c, kFlower[0], kFlower[1], [](int x, int y) {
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
        if (x == 1 || x == 2 || x == 13 || x == 14) return Col{150, 104, 60};
        if ((y >= 4 && y <= 5) || (y >= 10 && y <= 11)) return Col{170, 120, 70};
        return kClear;
    });
    Tile(c, kBush[0], kBush[1], [](int x, int y) {
        const int dx = x - 8;
        if (y > 3 && std::abs(dx) * 3 < (y - 3) * 2 + 6 && Noise(x, y, 40) > 0.25) return Shade(Col{60, 150, 60}, 0.8 + 0.3 * Noise(x, y, 41));
        return kClear;
    });
    // A lamp post of 1 x 2 tiles.
    Picture(c, kLamp[0] * 16, kLamp[1] * 16, 16, 32, [](int x, int y) {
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
            const bool board = v % 2 == 0 ? (y >= 1 && y <= 7 && x >= 1 && x <= 14) : (y >= 1 && y <= 7 && x >= 6 && x <= 9);
            if (!board) return kClear;
            if (v == 2 && y >= 3 && y <= 5 && x >= 3 && x <= 12 && (x % 3) != 0) return Col{60, 40, 20};
            return Col{196, 150, 92};
        });
    // The editor's event marker: tile (127, 127).
    Tile(c, 127, 127, [](int x, int y) {
        if (x == 0 || y == 0 || x == 15 || y == 15) return Col{255, 230, 0};
        return kClear;
    });
    return c;
}

namespace {

// One character: 6 x 8 tiles. Columns of 32 pixels: frames -1, 0, +1; rows
// of 32 pixels: views 0 (back), 1 (facing right), 2 (front), 3 (facing left).
void Character(Canvas24& c, int tx, int ty, Col shirt, Col hair, Col legs, bool beard) {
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
                        const int l1 = cx - 2 + step * 2 * f, l2 = cx + 1 - step * 2 * f;
                        if ((x >= l1 && x <= l1 + 2) || (x >= l2 && x <= l2 + 1)) return y == 30 ? dark : legs;
                    } else {
                        const int lo = step > 0 && y > 27 ? 1 : 0, ro = step < 0 && y > 27 ? 1 : 0;
                        if ((x >= cx - 4 && x <= cx - 2 && !(lo && y == 30)) || (x >= cx + 1 && x <= cx + 3 && !(ro && y == 30)))
                            return y >= 29 ? dark : legs;
                    }
                }
                // body
                if (y >= 14 && y <= 24) {
                    const int half = side ? 4 : 6;
                    if (x >= cx - half && x <= cx + half - 1) return Shade(shirt, x < cx ? 1.0 : 0.85);
                    // arms swing
                    if (!side && y <= 21 && (x == cx - half - 1 || x == cx + half)) return skin;
                }
                // head
                const int hx = x - cx, hy = y - 8;
                if (hx * hx + hy * hy <= 36 || (hy >= 0 && hy <= 5 && std::abs(hx) <= 5)) {
                    if (view == 0) return hy > 3 ? Shade(skin, 0.9) : hair;
                    if (hy < -2) return hair;
                    if (side) {
                        const int facing = view == 1 ? 1 : -1;
                        if (hx * facing < -2 && hy < 2) return hair;
                        if (hx * facing == 3 && hy == 0) return dark;
                        if (beard && hy >= 3 && hx * facing > -1) return Col{235, 235, 235};
                        return skin;
                    }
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

Canvas24 MakeCharset() {
    Canvas24 c(2048, 2048);
    Character(c, tiles::kHero[0], tiles::kHero[1], Col{50, 90, 200}, Col{110, 64, 30}, Col{60, 50, 40}, false);
    Character(c, tiles::kElder[0], tiles::kElder[1], Col{120, 96, 70}, Col{200, 200, 200}, Col{90, 70, 50}, true);
    Character(c, tiles::kGirl[0], tiles::kGirl[1], Col{200, 60, 110}, Col{230, 190, 70}, Col{80, 60, 100}, false);
    return c;
}

Canvas24 MakeAnimationSheet() {
    Canvas24 c(2048, 2048);
    for (int f = 0; f < 4; ++f)
        Picture(c, tiles::kSparkle[0] * 16 + f * 32, tiles::kSparkle[1] * 16, 32, 32, [f](int x, int y) -> Col {
            const double dx = x - 15.5, dy = y - 15.5;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double ang = std::atan2(dy, dx) + f * 0.4;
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
            const double hill = 0.60 + 0.05 * std::sin((x + n * 60) * 0.045) + 0.02 * std::sin((x + n * 17) * 0.17);
            if (t > 0.68) c.set(x, y, 58, 110, 48);
            else if (t > hill) c.set(x, y, 70 + int(20 * Noise(x / 3, y / 3, 54)), 120, 84);
            else {
                const double k = t / 0.62;
                int r = int(96 + 90 * k), g = int(150 + 70 * k), b = int(226 + 20 * k);
                const double cl = Noise(x / 12 + n * 7, y / 6, 55);
                if (t < 0.45 && cl > 0.8) { r = 240; g = 242; b = 250; }
                c.set(x, y, r, g, b);
            }
        }
    return c;
}

}  // namespace rw::demo
