// The big map the file benches read and write: 10 x 300 x 300 cells and 500
// events, written as "maps/big.map" of a temporary project folder.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Builders.h"
#include "world/MapFile.h"

namespace rwbench {

// A grid where every cell differs from its neighbours: the runs of like
// cells are all one cell long.
inline rw::WorldGrid VariedGrid() {
    rw::WorldGrid g = rwtest::Grid(10, 300, 300);
    for (size_t i = 0; i < g.cellCount(); ++i) {
        rw::wmap& c = g.atIndex(i);
        c.ap.shape = uint8_t(i % 8);
        c.ap.sides[0] = {uint16_t(i % 13), 1, uint16_t(i % 13), 1};
        c.blockLight = {int32_t(i % 50), 3, 4};
    }
    return g;
}

// 500 events along the first row, each with a setup script and a page of
// 200 letters.
inline std::vector<rw::NPC> BigMapEvents() {
    std::vector<rw::NPC> events(500);
    for (size_t i = 0; i < events.size(); ++i) {
        events[i].name = "event_" + std::to_string(i);
        events[i].x = int(i % 300);
        events[i].setupScript = "var[1] = var(1) + 1;\r\n";
        events[i].pages[0] = std::string(200, 'm');
    }
    return events;
}

// Writes `grid` with the 500 events as "maps/big.map" in `dir`; returns the
// path, and the file's size in `bytes` (0 when it could not be written).
inline std::string WriteBigMap(const std::string& dir, const rw::WorldGrid& grid, size_t& bytes) {
    const std::string path = dir + "/maps/big.map";
    bytes = 0;
    if (rwtest::WriteMap(path, grid, rw::MapSettings{}, BigMapEvents())) bytes = size_t(std::filesystem::file_size(path));
    return path;
}

}  // namespace rwbench
