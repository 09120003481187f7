// The demo project's pictures, drawn by code: the chipset, charset and
// animation sheets (2048 x 2048, purple (128, 0, 128) see-through) and the
// six sky box panoramas.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rw::demo {

struct Canvas24 {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top row first
    Canvas24(int w, int h, uint8_t r = 128, uint8_t g = 0, uint8_t b = 128);
    void set(int x, int y, int r, int g, int b);
};

// Writes an uncompressed 24-bit BMP.
bool WriteBmp(const std::string& path, const Canvas24& c, std::string& error);

// Tile positions (column, row) on the demo sheets.
namespace tiles {
constexpr int kGrass[2] = {1, 1};
constexpr int kGrassFlowers[2] = {2, 1};
constexpr int kStone[2] = {3, 1};
constexpr int kDirtSide[2] = {4, 1};
constexpr int kPlanks[2] = {5, 1};
constexpr int kBrick[2] = {6, 1};
constexpr int kSand[2] = {7, 1};
constexpr int kRoof[2] = {8, 1};
constexpr int kDarkStone[2] = {9, 1};
constexpr int kDoor[2] = {10, 1};
constexpr int kWater[2] = {1, 3};      // four frames to the right
constexpr int kCrystal[2] = {1, 4};    // four frames to the right
constexpr int kFlower[2] = {1, 5};
constexpr int kTree[2] = {2, 5};       // 2 x 2 tiles
constexpr int kFence[2] = {4, 5};
constexpr int kBush[2] = {5, 5};
constexpr int kLamp[2] = {6, 5};       // 1 x 2 tiles
constexpr int kSign[2] = {8, 5};       // four views side by side
constexpr int kWindow[2] = {11, 1};
constexpr int kChestFront[2] = {12, 1};
constexpr int kChestTop[2] = {13, 1};
constexpr int kChestOpen[2] = {14, 1};
// Planks in columns 0..3: the top of a cube event, whose top picture's left
// column doubles as the event's facing (0..3).
constexpr int kRaftTop[2] = {0, 7};
constexpr int kBedTop[2] = {15, 1};
constexpr int kMushroom[2] = {12, 5};
constexpr int kLadder[2] = {13, 5};
// Characters on the charset: 6 x 8 tiles each.
constexpr int kHero[2] = {0, 0};
constexpr int kElder[2] = {6, 0};
constexpr int kGirl[2] = {12, 0};
constexpr int kBence[2] = {18, 0};
constexpr int kMerchant[2] = {24, 0};
constexpr int kGuard[2] = {30, 0};
constexpr int kMother[2] = {36, 0};
// Animation sheet: a 2 x 2 sparkle of four frames.
constexpr int kSparkle[2] = {0, 0};
}  // namespace tiles

Canvas24 MakeChipset();
Canvas24 MakeCharset();
Canvas24 MakeAnimationSheet();
// Panorama n (1 ground, 2 top, 3 south, 4 east, 5 north, 6 west).
Canvas24 MakePanorama(int n);

// Face pictures: two 96 x 96 cells side by side (cell 1 smiles).
enum class Portrait { Aliz, Bence, Elder, Girl, Merchant, Guard, Mother };
Canvas24 MakePortrait(Portrait who);
// Item icons, 32 x 32 on black (black is see-through).
enum class ItemIcon { Herb, Mushroom, Map };
Canvas24 MakeItemIcon(ItemIcon what);
// The title screen picture, 800 x 600.
Canvas24 MakeTitlePicture();
// Pictures shown by scripts: the game's name on a banner and the island map.
Canvas24 MakeLogoPicture();
Canvas24 MakeMapPicture();
// Menu frame pictures by file name ("menu_bg.bmp", "border_ul.bmp", ...).
Canvas24 MakeMenuPicture(const std::string& name);

}  // namespace rw::demo
