/*
 * Draws the script pictures, a name banner and a cloud, and makes dusk panoramas by recolouring
 * the day ones. Text lays out letters looked up by character in a small 5 x 7 table. MakeTitleLogo
 * paints the framed banner, then writes the name twice, shadow first. MakeDuskPanorama takes
 * MakePanorama's picture and changes only its colours.
 */
#include "demomaker/DemoPictures.h"

#include <algorithm>
#include <cmath>

namespace rw::demo {

namespace {

// Letters of 5 x 7 pixels.
struct Glyph {
    char c;
    // Seven rows of five characters, '#' for a lit pixel.
    const char* rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
};

// Linear search; letters missing from the table give nullptr.
const Glyph* Find(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// Writes `text` with pixels of `scale` x `scale`, its top-left at (x, y).
void Text(Canvas24& c, const char* text, int x, int y, int scale, int r, int g, int b) {
    // Letter i starts at x + 6 * i * scale: five columns plus one blank. An unknown letter leaves
    // a gap of that width.
    for (int i = 0; text[i]; ++i) {
        const Glyph* gl = Find(text[i]);
        if (gl)
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (gl->rows[row][col] == '#')
                        for (int dy = 0; dy < scale; ++dy)
                            for (int dx = 0; dx < scale; ++dx) {
                                // A little light from above on each letter.
                                const int shade = 30 - 60 * (row * scale + dy) / (7 * scale);
                                // With scale 4, shade falls from +30 at the top to 30 - 1620 / 28
                                // = -27 at the bottom; it is added to red and green only.
                                c.set(x + (col + 6 * i) * scale + dx, y + row * scale + dy, r + shade, g + shade, b);
                            }
    }
}

}  // namespace

Canvas24 MakeTitleLogo() {
    const int W = 320, H = 96;
    Canvas24 c(W, H, 0, 0, 0);
    // A banner with cut corners: a gold frame around a deep blue field.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Each axis adds its distance to the nearer edge, capped at 12, so a sum below 12
            // happens only near a corner and cuts it diagonally: (0, 0) gives 0 and (5, 6) gives
            // 11, both left black.
            const int corner = std::min(std::min(x, W - 1 - x), 12) + std::min(std::min(y, H - 1 - y), 12);
            if (corner < 12) continue;
            // The frame is a 4-pixel band along every edge plus the diagonal band where the sum is
            // 12..15.
            const bool frame = corner < 16 || x < 4 || y < 4 || x >= W - 4 || y >= H - 4;
            if (frame) c.set(x, y, 214, 170, 60);
            else c.set(x, y, 30 + y / 4, 40 + y / 6, 110 + y / 2);
        }
    // "ZIRMALAND" in letters of 5 x 7 pixels made four times larger, with a shadow.
    const char* name = "ZIRMALAND";
    // (9 * 6 - 1) * 4 = 212 drops the last letter's blank, so x = (320 - 212) / 2 = 54 and y = (96
    // - 28) / 2 = 34.
    const int scale = 4, width = (9 * 6 - 1) * scale, x = (W - width) / 2, y = (H - 7 * scale) / 2;
    Text(c, name, x + 3, y + 3, scale, 20, 20, 50);
    Text(c, name, x, y, scale, 250, 220, 120);
    return c;
}

Canvas24 MakeCloud() {
    const int W = 96, H = 48;
    Canvas24 c(W, H, 0, 0, 0);
    const double blobs[][3] = {{30, 30, 16}, {50, 22, 20}, {70, 30, 15}, {45, 34, 14}, {20, 36, 10}, {80, 36, 9}};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double inside = 0;
            // inside is 1 at a blob's centre, 0 on its rim and negative outside; taking the max
            // joins the blobs.
            for (auto& b : blobs) inside = std::max(inside, 1 - std::hypot(x - b[0], y - b[1]) / b[2]);
            if (inside <= 0) continue;
            // A blob centre gives 215 + 35 = 250 with blue 255; inside = 0.1 gives 222; rows below
            // 36 darken by 3 per row.
            const int v = 215 + int(35 * std::min(1.0, inside * 2)) - (y > 36 ? (y - 36) * 3 : 0);
            c.set(x, y, v, v, std::min(255, v + 8));
        }
    return c;
}

Canvas24 MakeDuskPanorama(int n) {
    Canvas24 c = MakePanorama(n);
    // Three bytes per pixel. Red is raised and clamped at 255; green and blue top out at 188 and
    // 165, so they need no clamp. (100, 150, 200) becomes (155, 115, 135).
    for (size_t i = 0; i < c.rgb.size(); i += 3) {
        const int r = c.rgb[i], g = c.rgb[i + 1], b = c.rgb[i + 2];
        c.rgb[i] = uint8_t(std::min(255, r * 11 / 10 + 45));
        c.rgb[i + 1] = uint8_t(g * 7 / 10 + 10);
        c.rgb[i + 2] = uint8_t(b * 55 / 100 + 25);
    }
    return c;
}

}  // namespace rw::demo
