// Builders for test worlds and project folders: events, floors, pictures,
// maps, the database and the game icon, written by the project's own
// writers (or, for pictures, as plain BMP files).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "world/MapFile.h"

namespace rw {
struct GameDatabase;
}

namespace rwtest {

// An event as a map holds it, built in one expression:
//   NewEvent("sign").At(2, 3).Page("msg Szia;").Trigger(rw::TriggerParallel)
// Texts are UTF-8 and stored in Windows-1250.
class NewEvent {
public:
    explicit NewEvent(const std::string& name = "");
    // Stands on cell (x, y, z), at rest there.
    NewEvent& At(int x, int y, int z = 1);
    NewEvent& Page(const std::string& script, int page = 0);
    NewEvent& Setup(const std::string& script);
    NewEvent& Trigger(uint8_t trigger);
    NewEvent& Speed(int speed);
    NewEvent& Facing(int facing);
    operator rw::NPC() const { return npc; }
    rw::NPC npc;
};

// An empty grid of zc levels of xc x yc cells.
rw::WorldGrid Grid(int zc, int xc, int yc);
// Fills level `z` with blocking cubes, or with cells of look `ap`.
void Floor(rw::WorldGrid& grid, int z = 0);
void Floor(rw::WorldGrid& grid, const rw::Appearance& ap, int z = 0);

// Map settings naming the three sheets.
rw::MapSettings Sheets(const std::string& chipset, const std::string& charset, const std::string& animation);

// A picture of one colour; purple (128, 0, 128) is the sheets' see-through colour.
rw::Image Solid(int width, int height, uint8_t r = 128, uint8_t g = 0, uint8_t b = 128);

// Writers: each makes the missing folders of `path` and returns false when
// something cannot be written.
bool WriteBmp(const std::string& path, const rw::Image& img);   // 24-bit, alpha dropped
bool WriteMap(const std::string& path, const rw::WorldGrid& grid, const rw::MapSettings& settings,
              const std::vector<rw::NPC>& events);
bool WriteDatabase(const std::string& path, const rw::GameDatabase& db);
bool WriteText(const std::string& path, const std::string& text);
// The "gameicon.ico" the start-up asks for, in project folder `dir`.
bool WriteGameIcon(const std::string& dir);
// The smallest game that starts, in project folder `dir`: the game icon, an
// empty database and an empty title map of 1 x 4 x 4 cells.
bool WriteSmallGame(const std::string& dir);

}  // namespace rwtest
