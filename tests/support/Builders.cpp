/*
 * Builds test events in one chained expression and writes project files (maps, the database, text,
 * BMP pictures, the game icon) with the project's own map and database builders. NewEvent edits
 * the NPC it holds and converts to it, so a chain ends as a map event. Every writer goes through
 * WriteBytes, which first makes the parent folders and then writes the whole buffer with the
 * atomic file write. WriteSmallGame chains three writers into the smallest project that starts.
 */
#include "support/Builders.h"

#include <filesystem>
#include <memory>

#include "common/Bytes.h"
#include "common/Text.h"
#include "world/GameData.h"

namespace rwtest {

NewEvent::NewEvent(const std::string& name) { npc.name = rw::Hu(name); }

NewEvent& NewEvent::At(int x, int y, int z) {
    npc.x = x; npc.y = y; npc.z = z;
    // The pixel position is 16 per cell, so At(6, 2) with the default z of 1 rests at 96, 32, 16.
    npc.px = 16.0f * float(x); npc.py = 16.0f * float(y); npc.pz = 16.0f * float(z);
    return *this;
}
NewEvent& NewEvent::Page(const std::string& script, int page) {
    npc.pages[size_t(page)] = rw::Hu(script);
    return *this;
}
NewEvent& NewEvent::Setup(const std::string& script) {
    npc.setupScript = rw::Hu(script);
    return *this;
}
NewEvent& NewEvent::Trigger(uint8_t trigger) {
    npc.trigger = trigger;
    return *this;
}
NewEvent& NewEvent::Speed(int speed) {
    npc.ap.speed = uint8_t(speed);
    return *this;
}
NewEvent& NewEvent::Facing(int facing) {
    npc.ap.setFacing(uint16_t(facing));
    return *this;
}

rw::WorldGrid Grid(int zc, int xc, int yc) {
    rw::WorldGrid g;
    g.resize(zc, xc, yc, true);
    return g;
}

// Only shape and blocking change, so the cells keep the rest of their appearance, unlike the
// overload below, which copies all of `ap`.
void Floor(rw::WorldGrid& grid, int z) {
    for (int x = 0; x < grid.xCount(); ++x)
        for (int y = 0; y < grid.yCount(); ++y) {
            rw::wmap& c = grid.at(z, x, y);
            c.ap.shape = rw::ShapeCube;
            c.ap.blocking = 1;
        }
}

void Floor(rw::WorldGrid& grid, const rw::Appearance& ap, int z) {
    for (int x = 0; x < grid.xCount(); ++x)
        for (int y = 0; y < grid.yCount(); ++y) grid.at(z, x, y).ap = ap;
}

rw::MapSettings Sheets(const std::string& chipset, const std::string& charset, const std::string& animation) {
    rw::MapSettings s;
    s.chipset.set(chipset);
    s.charset.set(charset);
    s.animation.set(animation);
    return s;
}

rw::Image Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    rw::Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.set(x, y, r, g, b);
    return img;
}

namespace {
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    // A failure to make the folders is not reported here; only the write's result is returned.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return rw::WriteFileAtomic(path, bytes);
}
}  // namespace

bool WriteBmp(const std::string& path, const rw::Image& img) {
    // Each pixel row is padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up
    // to 16.
    const uint32_t row = (uint32_t(img.width) * 3 + 3) & ~3u;
    const uint32_t data = row * uint32_t(img.height);
    rw::ByteWriter w;
    // The 14-byte file header plus the 40-byte info header put the pixels at offset 54.
    w.u8('B'); w.u8('M'); w.u32(54 + data); w.u32(0); w.u32(54);
    // A positive height marks rows stored bottom up; then 1 plane, 24 bits and no compression.
    w.u32(40); w.i32(img.width); w.i32(img.height); w.u16(1); w.u16(24); w.u32(0); w.u32(data);
    w.i32(2835); w.i32(2835); w.u32(0); w.u32(0);
    for (int y = img.height - 1; y >= 0; --y) {   // bottom row first
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.pixel(x, y);
            // BMP keeps each pixel in blue, green, red order.
            w.u8(p[2]); w.u8(p[1]); w.u8(p[0]);
        }
        for (uint32_t pad = uint32_t(img.width) * 3; pad < row; ++pad) w.u8(0);
    }
    return WriteBytes(path, w.buffer());
}

bool WriteMap(const std::string& path, const rw::WorldGrid& grid, const rw::MapSettings& settings,
              const std::vector<rw::NPC>& events) {
    std::vector<uint8_t> bytes;
    // Nothing is written when building the map fails.
    return rw::BuildMap(grid, settings, events, bytes) && WriteBytes(path, bytes);
}

bool WriteDatabase(const std::string& path, const rw::GameDatabase& db) {
    return WriteBytes(path, rw::BuildGameData(db));
}

bool WriteText(const std::string& path, const std::string& text) {
    return WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool WriteGameIcon(const std::string& dir) {
    // One 1 x 1 picture of 32 bits: the header, its directory entry, and the
    // bitmap with its colour and mask rows.
    rw::ByteWriter w;
    w.u16(0); w.u16(1); w.u16(1);
    // The bitmap header, one 32-bit pixel, and one mask row of 1 bit padded to 4 bytes.
    const uint32_t imageSize = 40 + 4 + 4;
    // The directory entry for a 1 x 1 picture of 32 bits; its data starts at 22, after the 6-byte
    // header and this 16-byte entry.
    w.u8(1); w.u8(1); w.u8(0); w.u8(0); w.u16(1); w.u16(32); w.u32(imageSize); w.u32(22);
    // The height is 2 because an icon's bitmap counts its colour rows and its mask rows together.
    w.u32(40); w.i32(1); w.i32(2); w.u16(1); w.u16(32); w.u32(0); w.u32(4);
    w.i32(0); w.i32(0); w.u32(0); w.u32(0);
    w.u8(60); w.u8(160); w.u8(70); w.u8(255);
    // The mask row, all zero.
    w.u32(0);
    return WriteBytes(dir + "/gameicon.ico", w.buffer());
}

bool WriteSmallGame(const std::string& dir) {
    const auto db = std::make_unique<rw::GameDatabase>();
    // The writers run in order and stop at the first failure.
    return WriteGameIcon(dir) && WriteDatabase(dir + "/gamedata.vx3", *db) &&
           WriteMap(dir + "/maps/titlescreen.map", Grid(1, 4, 4), rw::MapSettings{}, {});
}

}  // namespace rwtest
