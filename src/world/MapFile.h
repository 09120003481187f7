// Reading and writing ".map" files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "world/World.h"

namespace rw {

// Everything a map file holds, read into fresh objects.
struct MapData {
    WorldGrid grid;
    MapSettings settings;
    std::vector<NPC> events;
};

struct MapParseResult {
    bool ok = true;
    std::string error;   // Hungarian (Windows-1250), names what and where
    size_t offset = 0;   // byte offset of the damage
};

// Parses a whole file image. Every count and length is checked against what
// is left of the file before anything is allocated for it. Loading rules are
// applied: emitted light and event light sums come back 0, events get their
// load defaults.
MapParseResult ParseMap(const uint8_t* data, size_t size, MapData& out);
inline MapParseResult ParseMap(const std::vector<uint8_t>& bytes, MapData& out) {
    return ParseMap(bytes.data(), bytes.size(), out);
}
// Builds the file image of a world. Returns false (and writes nothing) for a
// grid with no level or no column, which has no size to store.
bool BuildMap(const WorldGrid& grid, const MapSettings& settings, const std::vector<NPC>& events,
              std::vector<uint8_t>& out);

// Writes the map file straight to disk (through a temporary file that
// replaces `path` only when complete). Same bytes as BuildMap.
bool WriteMapFile(const std::string& path, const WorldGrid& grid, const MapSettings& settings,
                  const std::vector<NPC>& events, std::string* error = nullptr);

constexpr size_t kMapHeaderSize = 8;
constexpr size_t kEventBlockSize = 212;

}  // namespace rw
