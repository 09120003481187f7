/*
 * Builds and writes the starting files of a new game project into an empty or not yet existing
 * folder: the subfolders, an icon, a game database with one hero, generated bitmap pictures, and a
 * title map and a start map. The pictures are drawn in memory from flat colours, gradients and a
 * fixed per-pixel speckle, then saved as bitmaps. The map settings and the database refer to these
 * pictures by file name and by tile column and row, so the names written by MakeNewProject and the
 * layout drawn in Chipset and Charset must stay in step with them. The first failure stops the run
 * and returns its message in `error`, leaving any files already written in place.
 */
#include "runtime/NewProject.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "common/Bytes.h"
#include "common/Text.h"
#include "platform/Image.h"
#include "world/GameData.h"
#include "world/MapFile.h"

namespace rw {

namespace {

namespace fs = std::filesystem;
using namespace newtiles;

// Colour channels are kept as int so Shade and Mix may leave 0..255; Set clamps them when it
// stores a pixel.
struct C3 {
    int r, g, b;
};
// Picture paints every pixel with one of these, so the regions a drawing leaves untouched keep the
// see-through colour.
constexpr C3 kKey{128, 0, 128};   // see-through on sheets
constexpr C3 kBlack{0, 0, 0};     // see-through on menu pictures

Image Picture(int w, int h, C3 c) {
    Image img(w, h);
    // Every byte is set to 255 first so the fourth byte of each pixel stays fully opaque; the loop
    // then overwrites only the three colour bytes.
    std::fill(img.rgba.begin(), img.rgba.end(), uint8_t(255));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.pixel(x, y);
            p[0] = uint8_t(c.r); p[1] = uint8_t(c.g); p[2] = uint8_t(c.b);
        }
    return img;
}
// Pixels outside the picture are dropped, so shapes may be drawn partly off the edge.
void Set(Image& img, int x, int y, C3 c) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t* p = img.pixel(x, y);
    p[0] = uint8_t(std::clamp(c.r, 0, 255));
    p[1] = uint8_t(std::clamp(c.g, 0, 255));
    p[2] = uint8_t(std::clamp(c.b, 0, 255));
}
void Fill(Image& img, int x0, int y0, int x1, int y1, C3 c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Set(img, x, y, c);
}
// Linear blend with t in 0..1, truncated toward zero; for example, t = 0.5 between {30,50,120} and
// {150,190,230} gives {90,120,175}.
C3 Mix(C3 a, C3 b, double t) {
    return C3{int(a.r + (b.r - a.r) * t), int(a.g + (b.g - a.g) * t), int(a.b + (b.b - a.b) * t)};
}
C3 Shade(C3 c, int d) { return C3{c.r + d, c.g + d, c.b + d}; }
// A fixed speckle so the tiles are not flat.
int Noise(int x, int y) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The hash is reduced modulo 21 and shifted down by 10, so the result always lies in -10..10
    // and is the same for the same pixel on every run.
    return int((h ^ (h >> 16)) % 21) - 10;
}

// ---- the chipset: one row of 16 x 16 tiles, column 0 left see-through ----------

void Tile(Image& img, int col, C3 base, int speckle) {
    // The speckle scales the noise: with speckle 12 the offset is between -12 and 12, and with 6
    // it is between -6 and 6.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) Set(img, col * 16 + x, y, Shade(base, Noise(x + col * 16, y) * speckle / 10));
}

// 128 x 32 holds eight 16-pixel columns in two rows; only row 0 is painted, and the sign and
// flower columns keep the see-through colour around their shapes.
Image Chipset() {
    Image img = Picture(128, 32, kKey);
    Tile(img, kGrass, C3{70, 150, 60}, 12);
    Tile(img, kDirt, C3{120, 85, 50}, 10);
    // Three or four rows of grass colour across the top of the dirt tile; the fourth row appears
    // where the noise in row 7 is positive.
    for (int x = 0; x < 16; ++x)   // the grass edge on top of the dirt side
        for (int y = 0; y < 3 + (Noise(x, 7) > 0); ++y) Set(img, kDirt * 16 + x, y, C3{70, 150, 60});
    Tile(img, kStone, C3{135, 135, 140}, 8);
    for (int i = 0; i < 16; ++i) {
        Set(img, kStone * 16 + i, 7, C3{95, 95, 100});
        Set(img, kStone * 16 + i, 15, C3{95, 95, 100});
        Set(img, kStone * 16 + (i < 8 ? 4 : 12), i, C3{95, 95, 100});
    }
    Tile(img, kPlanks, C3{165, 115, 60}, 6);
    for (int x = 0; x < 16; ++x)
        for (int y : {0, 5, 10, 15}) Set(img, kPlanks * 16 + x, y, C3{110, 70, 35});
    Tile(img, kWall, C3{160, 70, 55}, 6);
    for (int x = 0; x < 16; ++x)
        for (int y : {3, 7, 11, 15}) Set(img, kWall * 16 + x, y, C3{210, 200, 185});
    // The vertical joint moves between x 3 and x 11 every four rows, offsetting the brick courses.
    for (int y = 0; y < 16; ++y) Set(img, kWall * 16 + ((y / 4) % 2 ? 3 : 11), y, C3{210, 200, 185});
    // A sign on a post and a flower, on see-through.
    Fill(img, kSign * 16 + 7, 8, kSign * 16 + 9, 16, C3{110, 70, 35});
    Fill(img, kSign * 16 + 1, 2, kSign * 16 + 15, 10, C3{185, 135, 75});
    for (int x = 3; x < 13; x += 2) Set(img, kSign * 16 + x, 5, C3{60, 40, 20});
    Fill(img, kFlower * 16 + 7, 7, kFlower * 16 + 9, 16, C3{40, 120, 40});
    for (int d = -2; d <= 2; ++d) {
        Set(img, kFlower * 16 + 8 + d, 5, C3{230, 80, 120});
        Set(img, kFlower * 16 + 8, 5 + d, C3{230, 80, 120});
    }
    Set(img, kFlower * 16 + 8, 5, C3{250, 220, 60});
    return img;
}

// ---- the charset: the hero, four views of 1 x 2 tiles, three steps each ----------
// View v lies in rows 2v and 2v+1 (view 0 seen from behind, 2 from the
// front); the standing picture in column 1, the two steps in columns 0 and 2.

Image Charset() {
    // Three 16-pixel step columns by four 32-pixel views; Database points each view at column 1,
    // the standing picture.
    Image img = Picture(48, 128, kKey);
    const C3 skin{240, 200, 165}, hair{120, 70, 30}, tunic{50, 90, 170}, legs{90, 60, 40}, eye{30, 30, 40};
    for (int v = 0; v < 4; ++v)
        for (int step = 0; step < 3; ++step) {
            const int x0 = step * 16, y0 = v * 32;
            Fill(img, x0 + 4, y0 + 2, x0 + 12, y0 + 11, skin);
            // From behind (view 0) the hair reaches row 10 and hides the face; the other views
            // show hair only in rows 1..3.
            Fill(img, x0 + 4, y0 + 1, x0 + 12, y0 + (v == 0 ? 10 : 4), hair);
            if (v == 2) { Set(img, x0 + 6, y0 + 7, eye); Set(img, x0 + 9, y0 + 7, eye); }
            if (v == 1) Set(img, x0 + 10, y0 + 7, eye);
            if (v == 3) Set(img, x0 + 5, y0 + 7, eye);
            Fill(img, x0 + 3, y0 + 11, x0 + 13, y0 + 23, tunic);
            // The standing picture (step 1) keeps both legs full length; step 0 shortens the left
            // leg and step 2 the right one by two pixels.
            const int lift = step == 1 ? 0 : 2;
            Fill(img, x0 + 4, y0 + 23, x0 + 7, y0 + 31 - (step == 0 ? lift : 0), legs);
            Fill(img, x0 + 9, y0 + 23, x0 + 12, y0 + 31 - (step == 2 ? lift : 0), legs);
        }
    return img;
}

Image AnimationSheet() {
    Image img = Picture(32, 16, kKey);
    for (int f = 0; f < 2; ++f)
        for (int d = -(5 + f); d <= 5 + f; ++d) {
            Set(img, f * 16 + 8 + d, 8, C3{255, 240, 140});
            Set(img, f * 16 + 8, 8 + d, C3{255, 240, 140});
        }
    return img;
}

// Panorama n: 1 ground, 2 top, 3..6 the four sides.
Image Panorama(int n) {
    Image img = Picture(64, 64, kBlack);
    for (int y = 0; y < 64; ++y) {
        // Ground and top are flat colours; the side panels fade down the picture, and dividing by
        // 63 makes the last row reach the end colour exactly.
        C3 c = n == 1 ? C3{60, 90, 60} : n == 2 ? C3{70, 120, 200} : Mix(C3{70, 120, 200}, C3{200, 225, 245}, y / 63.0);
        Fill(img, 0, y, 64, y + 1, c);
    }
    return img;
}

// ---- title and menu pictures (black is see-through) --------------------------------

Image Title() {
    Image img = Picture(800, 600, kBlack);
    // Rows 0..379 are sky and rows 380..599 are grass, each with its own gradient.
    for (int y = 0; y < 600; ++y)
        Fill(img, 0, y, 800, y + 1, y < 380 ? Mix(C3{30, 50, 120}, C3{150, 190, 230}, y / 380.0) : Mix(C3{70, 140, 60}, C3{40, 90, 40}, (y - 380) / 220.0));
    // A few blocks standing on the grass.
    const int blocks[][3] = {{120, 330, 50}, {170, 330, 50}, {145, 280, 50}, {560, 310, 70}, {630, 340, 40}};
    // Each block is {left, top, size}: a brown square with a green top fifth and a two-pixel dark
    // bottom edge.
    for (auto& b : blocks) {
        Fill(img, b[0], b[1], b[0] + b[2], b[1] + b[2], C3{150, 105, 60});
        Fill(img, b[0], b[1], b[0] + b[2], b[1] + b[2] / 5, C3{80, 160, 70});
        Fill(img, b[0], b[1] + b[2] - 2, b[0] + b[2], b[1] + b[2], C3{90, 60, 35});
    }
    return img;
}

Image MenuBackground() {
    Image img = Picture(32, 32, kBlack);
    for (int y = 0; y < 32; ++y) Fill(img, 0, y, 32, y + 1, Mix(C3{30, 45, 110}, C3{12, 18, 64}, y / 31.0));
    return img;
}
Image Border(int w, int h) { return Picture(w, h, C3{220, 190, 110}); }
// A light line along the first and last of the 30 rows frames the bar; `active` only changes the
// fill colour.
Image Cursor(int w, bool active) {
    Image img = Picture(w, 30, active ? C3{110, 140, 230} : C3{80, 100, 190});
    Fill(img, 0, 0, w, 1, C3{200, 210, 250});
    Fill(img, 0, 29, w, 30, C3{200, 210, 250});
    return img;
}
Image Arrow(bool up) {
    Image img = Picture(18, 14, kBlack);
    for (int y = 0; y < 14; ++y) {
        // The half width grows to 8 at the wide end (13 * 9 / 14), filling x 1..16; at the narrow
        // end it is 0 and that row stays empty.
        const int half = (up ? y : 13 - y) * 9 / 14;
        Fill(img, 9 - half, y, 9 + half, y + 1, C3{235, 205, 120});
    }
    return img;
}

// A single 16 x 16, 32-bit icon in the standard icon file layout, built in memory and written as
// raw bytes.
std::vector<uint8_t> Icon() {
    ByteWriter w;
    w.u16(0); w.u16(1); w.u16(1);
    // The image data is the 40-byte bitmap header, 16 * 16 four-byte pixels and a one-bit mask of
    // 16 rows padded to 4 bytes each; it starts at byte 22, right after the 6-byte file header and
    // the single 16-byte directory entry.
    const uint32_t imageSize = 40 + 16 * 16 * 4 + 16 * 4;
    w.u8(16); w.u8(16); w.u8(0); w.u8(0); w.u16(1); w.u16(32); w.u32(imageSize); w.u32(22);
    // The bitmap height is given as 32, twice the icon, because it covers the colour pixels and
    // the mask together.
    w.u32(40); w.i32(16); w.i32(32); w.u16(1); w.u16(32); w.u32(0); w.u32(16 * 16 * 4);
    w.i32(0); w.i32(0); w.u32(0); w.u32(0);
    for (int y = 0; y < 16; ++y)          // bottom row first: dirt below, grass on top
        for (int x = 0; x < 16; ++x) {
            // A one-pixel dark frame around the picture; pixels are stored blue, green, red,
            // alpha.
            const bool edge = x == 0 || y == 0 || x == 15 || y == 15;
            const bool grass = y >= 11;
            C3 c = edge ? C3{40, 30, 20} : grass ? C3{70, 160, 60} : C3{140, 95, 55};
            w.u8(uint8_t(c.b)); w.u8(uint8_t(c.g)); w.u8(uint8_t(c.r)); w.u8(255);
        }
    // An all-zero mask, so no pixel of the icon is masked out.
    w.zeros(16 * 4);
    return std::move(w.buffer());
}

// ---- maps ------------------------------------------------------------------------------

TileRect T(int col, int row = 0) { return TileRect{uint16_t(col), uint16_t(row), uint16_t(col), uint16_t(row)}; }

// All four walls get the side tile; top and bottom are then set on their own, and the block always
// blocks movement.
Appearance Cube(int top, int side, int bottom) {
    Appearance a;
    a.shape = ShapeCube;
    a.blocking = 1;
    for (int s = 0; s < 4; ++s) a.sides[s] = T(side);
    a.sides[SideTop] = T(top);
    a.sides[SideBottom] = T(bottom);
    return a;
}

// These names must match the files MakeNewProject writes, and the panorama order matches the
// numbering that Panorama(i + 1) draws.
MapSettings Settings() {
    MapSettings s;
    s.chipset.set("chipset.bmp");
    s.charset.set("charset.bmp");
    s.animation.set("animation.bmp");
    const char* pano[6] = {"sky_ground.bmp", "sky_top.bmp", "sky_south.bmp", "sky_east.bmp", "sky_north.bmp", "sky_west.bmp"};
    for (int i = 0; i < 6; ++i) s.panorama[i].set(pano[i]);
    return s;
}

// A null `page` leaves the first page unset, as for the hero, which runs only its setup script.
EventRecord Event(const char* name, int x, int y, int z, uint8_t trigger, const char* page) {
    EventRecord e;
    e.name = Hu(name);
    e.x = x; e.y = y; e.z = z;
    e.trigger = trigger;
    if (page) e.pages[0] = Hu(page);
    return e;
}

// A failed map build reports the path itself; a failed write takes its message from
// WriteFileAtomic.
bool WriteMap(const std::string& path, const WorldGrid& g, const std::vector<EventRecord>& events, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!BuildMap(g, Settings(), events, bytes)) {
        error = std::string("A térkép nem építhető fel: ") + path;
        return false;
    }
    return WriteFileAtomic(path, bytes, &error);
}

// The title map: a small meadow; its event opens the title screen.
bool TitleMap(const std::string& path, std::string& error) {
    WorldGrid g;
    // Two layers: the floor in layer 0 and the event standing on it in layer 1.
    g.resize(2, 8, 8, true);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) g.at(0, x, y).ap = Cube(kGrass, kDirt, kDirt);
    // The single event starts on its own when the map runs and opens the title screen.
    std::vector<EventRecord> events{Event("cim", 4, 4, 1, TriggerAutostart, "titlescreen;\n")};
    return WriteMap(path, g, events, error);
}

// The start map: grass inside a stone wall, a path, a sign and the hero.
bool StartMap(const std::string& path, std::string& error) {
    const int n = 12;
    WorldGrid g;
    g.resize(4, n, n, true);
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y) {
            // Column 5 is the stone path running the full height of the map.
            const bool path = x == 5;
            g.at(0, x, y).ap = path ? Cube(kStone, kDirt, kDirt) : Cube(kGrass, kDirt, kDirt);
            // The outer ring gets a wall two blocks high, in layers 1 and 2, on top of the floor.
            if (x == 0 || y == 0 || x == n - 1 || y == n - 1) {
                g.at(1, x, y).ap = Cube(kStone, kWall, kStone);
                g.at(2, x, y).ap = Cube(kStone, kWall, kStone);
            }
        }
    // Flowers stand inside the wall ring in layer 1; only the shape and tile are changed, so they
    // do not block.
    for (auto [x, y] : {std::pair{2, 3}, {8, 4}, {3, 8}, {9, 9}}) {
        Appearance& f = g.at(1, x, y).ap;
        f.shape = ShapeCameraRect;
        f.sides[0] = T(kFlower);
    }
    std::vector<EventRecord> events;
    // The hero starts on the path at column 5, standing on the floor in layer 1.
    events.push_back(Event("hos", 5, 7, 1, TriggerPushKey, nullptr));
    events.back().setupScript = Hu("set_hero[this] = 1;\n");
    EventRecord sign = Event("tabla", 6, 4, 1, TriggerPushKey, "msg Üdvözöllek az új játékodban! Ezt a táblát a maps/start.map térképen találod.;\n");
    sign.ap.shape = ShapeCameraRect;
    sign.ap.blocking = 1;
    sign.ap.sides[0] = T(kSign);
    events.push_back(sign);
    return WriteMap(path, g, events, error);
}

// The hero's view v uses column 1, rows 2v and 2v + 1 of the charset, which is where Charset draws
// the standing picture of that view.
bool Database(const std::string& path, std::string& error) {
    auto db = std::make_unique<GameDatabase>();
    HeroRecord& h = db->heroes[1];
    h.name.set(Hu("Hős"));
    h.inParty = 1;
    h.hp = h.hpMax = 30;
    h.mp = h.mpMax = 10;
    h.level = 1;
    h.ap.shape = ShapeCharacter;
    h.ap.sheet = 1;
    h.ap.speed = 3;
    h.ap.frameCount = 4;
    for (int v = 0; v < 4; ++v) h.ap.sides[v] = TileRect{1, uint16_t(2 * v), 1, uint16_t(2 * v + 1)};
    h.ap.setFacing(0);
    return WriteFileAtomic(path, BuildGameData(*db), &error);
}

bool WritePicture(const std::string& path, const Image& img, std::string& error) {
    if (WriteBmpFile(path, img)) return true;
    error = std::string("Nem írható: ") + path;
    return false;
}

}  // namespace

bool MakeNewProject(const std::string& dirIn, std::string& error) {
    std::error_code ec;
    // An empty argument means the current folder; a folder that does not exist yet is created
    // below.
    fs::path root(dirIn.empty() ? "." : dirIn);
    if (fs::exists(root, ec)) {
        if (!fs::is_directory(root, ec)) {
            error = std::string("Nem mappa: ") + root.string();
            return false;
        }
        // An error while checking emptiness counts as not empty, so files are only ever written
        // into a folder known to be empty or newly made.
        if (!fs::is_empty(root, ec) || ec) {
            error = std::string("A mappa nem üres, új projekt csak üres mappába kerülhet: ") + root.string();
            return false;
        }
    }
    std::string dir = root.string();
    // `dir` is never empty here, since an empty argument became ".", so reading its last character
    // is defined.
    if (dir.back() != '/') dir += '/';
    // The empty entry creates the project folder itself before its subfolders.
    for (const char* sub : {"", "maps", "chipset", "charset", "animation", "panorama", "music", "sound", "items",
                            "faceset", "picture", "menu", "title", "save"}) {
        fs::create_directories(dir + sub, ec);
        if (ec) {
            error = std::string("A mappa nem hozható létre: ") + dir + sub;
            return false;
        }
    }
    // Files are written in a fixed order, and the first failure returns at once.
    if (!WriteFileAtomic(dir + "gameicon.ico", Icon(), &error)) return false;
    if (!Database(dir + "gamedata.vx3", error)) return false;
    if (!WritePicture(dir + "chipset/chipset.bmp", Chipset(), error)) return false;
    if (!WritePicture(dir + "charset/charset.bmp", Charset(), error)) return false;
    if (!WritePicture(dir + "animation/animation.bmp", AnimationSheet(), error)) return false;
    const char* pano[6] = {"sky_ground.bmp", "sky_top.bmp", "sky_south.bmp", "sky_east.bmp", "sky_north.bmp", "sky_west.bmp"};
    for (int i = 0; i < 6; ++i)
        if (!WritePicture(dir + "panorama/" + pano[i], Panorama(i + 1), error)) return false;
    if (!WritePicture(dir + "title/titlescreen.bmp", Title(), error)) return false;
    // The cursor bars are 568 pixels wide; the left caps and the borders are a few pixels each.
    const std::pair<const char*, Image> menu[] = {
        {"menu_bg.bmp", MenuBackground()},      {"border_u.bmp", Border(8, 2)},         {"border_d.bmp", Border(8, 2)},
        {"border_l.bmp", Border(2, 8)},         {"border_r.bmp", Border(2, 8)},         {"border_ul.bmp", Border(2, 2)},
        {"border_ur.bmp", Border(2, 2)},        {"border_dl.bmp", Border(2, 2)},        {"border_dr.bmp", Border(2, 2)},
        {"cursor.bmp", Cursor(568, false)},     {"cursor_active.bmp", Cursor(568, true)},
        {"cursor_left.bmp", Cursor(8, false)},  {"cursor_active_left.bmp", Cursor(8, true)},
        {"arrow_up.bmp", Arrow(true)},          {"arrow_down.bmp", Arrow(false)}};
    for (auto& [name, img] : menu)
        if (!WritePicture(dir + "menu/" + name, img, error)) return false;
    // The maps come last, after every picture they name has been written.
    if (!TitleMap(dir + "maps/titlescreen.map", error)) return false;
    if (!StartMap(dir + "maps/start.map", error)) return false;
    return true;
}

}  // namespace rw
