/*
 * Draws the menu frame, cursor, scroll arrows, title screen, four faces and five item icons as
 * Canvas24 pictures and saves them as BMP files. Small helpers paint rectangles (Fill), ellipses
 * (Disc) and blends (Mix) onto a canvas, and each picture maker builds one canvas from them.
 * WriteMenuPictures creates the folders, builds every picture into a list and only then writes
 * them in order. Pictures meant to be see-through start from Black; Background, CursorBody and
 * Title paint every pixel over the default canvas colour.
 */
#include "demomaker/DemoMenus.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "demomaker/DemoGraphics.h"

namespace rw::demo {

namespace {

// Colour channels as plain ints; neither Mix nor the pickers clamp them before handing them to
// Canvas24::set.
struct C3 {
    int r, g, b;
};

// Pixels never painted on this canvas stay black, the see-through colour of the menu pictures.
Canvas24 Black(int w, int h) { return Canvas24(w, h, 0, 0, 0); }

// Half-open rectangle: columns x0..x1-1 and rows y0..y1-1, so an empty or inverted range paints
// nothing.
void Fill(Canvas24& c, int x0, int y0, int x1, int y1, C3 col) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) c.set(x, y, col.r, col.g, col.b);
}

// Scans the ellipse's bounding box plus one pixel on each side and paints each pixel whose centre
// (x + 0.5, y + 0.5) lies inside the ellipse with radii rx and ry; pixels past the canvas are
// still passed to set.
void Disc(Canvas24& c, double cx, double cy, double rx, double ry, C3 col) {
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) c.set(x, y, col.r, col.g, col.b);
        }
}

// Linear blend from a (t = 0) to b (t = 1), truncated per channel; Mix({28,40,110}, {12,18,64},
// 0.5) gives {20,29,87}.
C3 Mix(C3 a, C3 b, double t) {
    return C3{int(a.r + (b.r - a.r) * t), int(a.g + (b.g - a.g) * t), int(a.b + (b.b - a.b) * t)};
}

// The window frame: three gold stripes from the outer edge inward, then
// see-through so the background shows.
C3 Stripe(int depth) {
    // Indexed by depth from the outer edge; depths outside 0..5 are clamped, so a negative depth
    // takes the outermost colour.
    static const C3 k[6] = {{110, 80, 30}, {235, 205, 120}, {250, 225, 150}, {200, 160, 60}, {150, 110, 40}, {90, 60, 20}};
    return k[std::clamp(depth, 0, 5)];
}

// 8 x 8 border tile. d is the distance from the tile's outer edge, by row for the top and bottom
// edges and by column for the sides; far flips it so border_d and border_r have their outer edge
// at the bottom or right. Depths 6 and 7 stay black, so border_u paints rows 0..5 and leaves rows
// 6..7 see-through.
Canvas24 Edge(bool horizontal, bool far) {
    Canvas24 c = Black(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            int d = horizontal ? y : x;
            if (far) d = 7 - d;
            if (d < 6) {
                C3 s = Stripe(d);
                c.set(x, y, s.r, s.g, s.b);
            }
        }
    return c;
}

Canvas24 Corner(bool right, bool bottom) {
    Canvas24 c = Black(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // dx and dy measure from the two outer edges, flipped for right and bottom corners;
            // the stripe follows the nearer one, so corner stripes line up with the edge tiles.
            const int dx = right ? 7 - x : x, dy = bottom ? 7 - y : y;
            if (dx + dy < 2) continue;   // a cut corner
            // Pixels just inside the cut (dx + dy of 2 or 3) move one stripe outward to bevel it:
            // dx = 2, dy = 0 gives -1, raised to the outer stripe below; dx = dy = 3 gives stripe
            // 3. Pixels with both distances 6 or more stay black.
            const int d = std::min(dx, dy) - (dx + dy < 4 ? 1 : 0);
            if (d < 6) {
                C3 s = Stripe(std::max(0, d));
                c.set(x, y, s.r, s.g, s.b);
            }
        }
    return c;
}

Canvas24 Background() {
    Canvas24 c(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // y / 31.0 runs 0..1, so row 0 is exactly the top colour and row 31 exactly the bottom
            // one; every pixel is painted, nothing is see-through.
            C3 col = Mix(C3{28, 40, 110}, C3{12, 18, 64}, y / 31.0);
            c.set(x, y, col.r, col.g, col.b);
        }
    return c;
}

Canvas24 CursorBody(bool active) {
    Canvas24 c(568, 30);
    const C3 top = active ? C3{120, 170, 255} : C3{70, 110, 200};
    const C3 bottom = active ? C3{70, 120, 230} : C3{40, 70, 150};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 568; ++x) {
            C3 col = Mix(top, bottom, y / 29.0);
            // Rows 0 and 29 get a lighter line over the blend; the active cursor uses brighter
            // colours throughout.
            if (y == 0 || y == 29) col = active ? C3{200, 225, 255} : C3{130, 160, 220};
            c.set(x, y, col.r, col.g, col.b);
        }
    return c;
}

Canvas24 CursorCap(bool active) {
    Canvas24 c = Black(8, 30);
    const C3 col = active ? C3{255, 240, 150} : C3{235, 205, 120};
    for (int y = 0; y < 30; ++y) {
        // Integer division gives width 8 at row 15 and 1 at rows 0 and 29; max keeps every row at
        // least one pixel. Rows fill from column 0 and the rest stays black.
        const int w = 8 - std::abs(y - 15) / 2;
        Fill(c, 0, y, std::max(1, w), y + 1, col);
    }
    return c;
}

Canvas24 Arrow(bool up) {
    Canvas24 c = Black(18, 14);
    for (int y = 1; y < 13; ++y) {
        // Rows 0 and 13 stay black. half = row * 9 / 12 runs 0..8: the tip row covers columns 8..9
        // and row 11 spans all 18 columns.
        const int row = up ? y - 1 : 12 - y;   // 0 at the tip
        const int half = row * 9 / 12;
        Fill(c, 9 - half - 1, y, 9 + half + 1, y + 1, C3{250, 225, 150});
    }
    return c;
}

// Letters of the title, 5 x 7 cells.
const char* Glyph(char ch) {
    // Title reads each string as rows of five cells, index i at column i % 5 and row i / 5.
    switch (ch) {
    case 'Z': return "#####....#...#...#...#...#....#####";
    case 'I': return "#####..#....#....#....#....#..#####";
    case 'R': return "####.#...##...#####.#.#..#..#.#...#";
    case 'M': return "#...###.###.#.##...##...##...##...#";
    case 'A': return ".###.#...##...#######...##...##...#";
    case 'L': return "#....#....#....#....#....#....#####";
    case 'N': return "#...###..##.#.##..###...##...##...#";
    case 'D': return "####.#...##...##...##...##...#####.";
    // An unknown letter gets an empty string, so Title draws nothing for it but still moves past
    // its place.
    default: return "";
    }
}

Canvas24 Title() {
    // Painted back to front, each layer covering the last: sky and ground, sun, far hills, near
    // hills, tower, then the name.
    Canvas24 c(800, 600);
    for (int y = 0; y < 600; ++y) {
        // Rows 0..329 blend from night blue to orange at the horizon; rows 330..599 blend between
        // two greens.
        C3 col = y < 330 ? Mix(C3{20, 30, 90}, C3{240, 150, 80}, y / 330.0) : Mix(C3{60, 120, 50}, C3{30, 70, 30}, (y - 330) / 270.0);
        Fill(c, 0, y, 800, y + 1, col);
    }
    Disc(c, 600, 300, 60, 60, C3{255, 220, 130});
    // Far and near hills.
    for (int x = 0; x < 800; ++x) {
        const int far = 300 - int(40 * std::sin(x / 90.0) + 25 * std::sin(x / 37.0 + 1));
        // Drawn after the sun, so the far hills hide part of it.
        Fill(c, x, far, x + 1, 340, C3{70, 80, 130});
        const int near = 345 - int(20 * std::sin(x / 60.0 + 2));
        Fill(c, x, near, x + 1, 600, Mix(C3{60, 120, 50}, C3{30, 70, 30}, 0.2));
    }
    // A blocky tower.
    for (int b = 0; b < 4; ++b)
        for (int col = 0; col < 3; ++col) {
            // Four blocks high and three wide, 32 pixels each, standing on row 350; colours
            // alternate like a checkerboard, and each block gets a dark bottom row and left
            // column.
            const int x = 90 + col * 32, y = 350 - 32 * b;
            Fill(c, x, y - 32, x + 32, y, (b + col) % 2 ? C3{150, 140, 130} : C3{170, 160, 150});
            Fill(c, x, y - 1, x + 32, y, C3{90, 80, 70});
            Fill(c, x, y - 32, x + 1, y, C3{90, 80, 70});
        }
    // The name in big blocks.
    const std::string name = "ZIRMALAND";
    const int cell = 10, gap = 12;
    // 9 * (50 + 12) - 12 = 546 pixels, so x0 = (800 - 546) / 2 = 127 centres the name.
    const int total = int(name.size()) * (5 * cell + gap) - gap;
    int x0 = (800 - total) / 2;
    for (char ch : name) {
        const char* g = Glyph(ch);
        for (int i = 0; g[i]; ++i) {
            if (g[i] != '#') continue;
            const int gx = x0 + (i % 5) * cell, gy = 80 + (i / 5) * cell;
            // Each cell: a dark shadow 3 pixels down and right first, then the gold cell over it,
            // then a lighter top two rows.
            Fill(c, gx + 3, gy + 3, gx + cell + 3, gy + cell + 3, C3{40, 20, 10});
            Fill(c, gx, gy, gx + cell, gy + cell, C3{250, 215, 110});
            Fill(c, gx, gy, gx + cell, gy + 2, C3{255, 245, 190});
        }
        x0 += 5 * cell + gap;
    }
    return c;
}

// A face of two 96 x 96 cells: cell 0 calm, cell 1 smiling. The hair is
// parted to one side, so a mirrored face is easy to tell.
Canvas24 Face(C3 backdrop, C3 skin, C3 hair, C3 eyes, bool beard) {
    Canvas24 c(192, 96);
    for (int cellIndex = 0; cellIndex < 2; ++cellIndex) {
        const int ox = 96 * cellIndex;
        // Each row blends from the backdrop at the top to half of it plus 8 at the bottom.
        for (int y = 0; y < 96; ++y) Fill(c, ox, y, ox + 96, y + 1, Mix(backdrop, C3{backdrop.r / 2 + 8, backdrop.g / 2 + 8, backdrop.b / 2 + 8}, y / 95.0));
        // The shoulders are centred below the bottom edge, so only their top shows; the head,
        // hair, eyes, beard and mouth drawn after cover it in turn.
        Disc(c, ox + 48, 100, 40, 22, Mix(hair, C3{60, 60, 60}, 0.5));          // shoulders
        Disc(c, ox + 48, 50, 27, 32, skin);                                       // head
        Disc(c, ox + 40, 24, 30, 14, hair);                                       // hair, parted left
        Fill(c, ox + 18, 24, ox + 26, 60, hair);
        Disc(c, ox + 38, 48, 4, 4, C3{250, 250, 250});
        Disc(c, ox + 58, 48, 4, 4, C3{250, 250, 250});
        // Pupils sit one pixel right of and below the whites' centres.
        Disc(c, ox + 39, 49, 2, 2, eyes);
        Disc(c, ox + 59, 49, 2, 2, eyes);
        if (beard) Disc(c, ox + 48, 72, 18, 12, Mix(hair, C3{230, 230, 230}, 0.6));
        if (cellIndex == 0) {
            Fill(c, ox + 40, 68, ox + 57, 70, C3{150, 60, 60});
        } else {
            for (int x = 38; x <= 58; ++x) {
                // Runs from row 66 at x = 38 down to row 70 at x = 48 and back to 66 at x = 58,
                // lowest in the middle because rows grow downward.
                const int y = 66 + int(4.0 * std::sin((x - 38) / 20.0 * 3.14159));
                Fill(c, ox + x, y, ox + x + 1, y + 2, C3{170, 50, 50});
            }
        }
    }
    return c;
}

// kind follows the order of kItemIcons (herb, potion, key, bread, gem); any other value also draws
// the gem.
Canvas24 Icon(int kind) {
    Canvas24 c = Black(32, 32);
    switch (kind) {
    case 0:   // herb: three leaves on a stem
        Fill(c, 15, 10, 17, 30, C3{60, 120, 40});
        Disc(c, 11, 14, 6, 4, C3{80, 190, 70});
        Disc(c, 21, 12, 6, 4, C3{90, 200, 80});
        Disc(c, 16, 6, 4, 5, C3{110, 220, 90});
        break;
    case 1:   // potion: a red flask
        Fill(c, 13, 3, 19, 11, C3{180, 200, 220});
        Fill(c, 12, 2, 20, 4, C3{140, 100, 60});
        Disc(c, 16, 20, 10, 10, C3{200, 40, 60});
        Disc(c, 13, 17, 3, 3, C3{255, 160, 170});
        break;
    case 2:   // key
        Disc(c, 9, 16, 7, 7, C3{230, 190, 60});
        // A black disc inside the ring leaves a see-through hole.
        Disc(c, 9, 16, 3, 3, C3{0, 0, 0});
        Fill(c, 15, 14, 30, 18, C3{230, 190, 60});
        Fill(c, 24, 18, 27, 23, C3{230, 190, 60});
        break;
    case 3:   // bread
        Disc(c, 16, 18, 14, 9, C3{190, 130, 60});
        Disc(c, 16, 15, 12, 6, C3{220, 170, 90});
        break;
    default:  // gem
        for (int y = 4; y < 28; ++y) {
            // Rows 4..11 are light with half-width y; rows 12..27 are darker and narrow by one per
            // row to a half-width of 1 at row 27.
            const int half = y < 12 ? (y - 4) + 4 : 28 - y;
            Fill(c, 16 - half, y, 16 + half, y + 1, y < 12 ? C3{120, 220, 255} : C3{60, 150, 230});
        }
        break;
    }
    return c;
}

// EEXIST counts as success, so an existing folder is reused.
bool MakeDir(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

}  // namespace

bool WriteMenuPictures(const std::string& dirIn, std::string& error) {
    // An empty dir becomes "./" and a trailing "/" is added; only the four subfolders are created,
    // not dir itself.
    std::string dir = dirIn.empty() ? "./" : dirIn;
    if (dir.back() != '/') dir += '/';
    for (const char* sub : {"menu", "title", "faceset", "items"})
        if (!MakeDir(dir + sub)) {
            error = "cannot create folder " + dir + sub;
            return false;
        }
    struct File {
        std::string name;
        Canvas24 pic;
    };
    // Every picture is built before the first write; the first failing WriteBmp returns with its
    // error, and files already written stay on disk.
    std::vector<File> files;
    files.push_back({"menu/menu_bg.bmp", Background()});
    files.push_back({"menu/border_u.bmp", Edge(true, false)});
    files.push_back({"menu/border_d.bmp", Edge(true, true)});
    files.push_back({"menu/border_l.bmp", Edge(false, false)});
    files.push_back({"menu/border_r.bmp", Edge(false, true)});
    files.push_back({"menu/border_ul.bmp", Corner(false, false)});
    files.push_back({"menu/border_ur.bmp", Corner(true, false)});
    files.push_back({"menu/border_dl.bmp", Corner(false, true)});
    files.push_back({"menu/border_dr.bmp", Corner(true, true)});
    files.push_back({"menu/cursor.bmp", CursorBody(false)});
    files.push_back({"menu/cursor_active.bmp", CursorBody(true)});
    files.push_back({"menu/cursor_left.bmp", CursorCap(false)});
    files.push_back({"menu/cursor_active_left.bmp", CursorCap(true)});
    files.push_back({"menu/arrow_up.bmp", Arrow(true)});
    files.push_back({"menu/arrow_down.bmp", Arrow(false)});
    files.push_back({"title/titlescreen.bmp", Title()});
    // Faces in kFaceFiles order; only bolt and oreg get a beard.
    files.push_back({"faceset/aliz.bmp", Face({90, 60, 120}, {245, 205, 175}, {200, 90, 40}, {40, 120, 60}, false)});
    files.push_back({"faceset/bence.bmp", Face({50, 90, 120}, {225, 180, 150}, {60, 40, 30}, {60, 80, 160}, false)});
    files.push_back({"faceset/bolt.bmp", Face({120, 90, 50}, {235, 190, 160}, {110, 110, 110}, {70, 50, 30}, true)});
    files.push_back({"faceset/oreg.bmp", Face({70, 100, 70}, {230, 195, 170}, {220, 220, 220}, {60, 60, 90}, true)});
    // kItemIcons[i] and Icon(i) share the index, so each file name matches its picture.
    for (int i = 0; i < 5; ++i) files.push_back({std::string("items/") + kItemIcons[i], Icon(i)});
    for (const File& f : files)
        if (!WriteBmp(dir + f.name, f.pic, error)) return false;
    return true;
}

}  // namespace rw::demo
