// Reading and writing ".map" files.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "world/World.h"

namespace rw {

// Everything a map file holds, read into fresh objects. The events are the
// authored records; EventsFromRecords makes the runtime events of them.
struct MapData {
    WorldGrid grid;
    MapSettings settings;
    std::vector<EventRecord> events;
};

struct MapParseResult {
    bool ok = true;
    std::string error;   // Hungarian (Windows-1250), names what and where
    size_t offset = 0;   // byte offset of the damage
};

// Parses a whole file image. Every count and length is checked against what
// is left of the file before anything is allocated for it. Loading rules are
// applied: emitted light and event light sums come back 0.
MapParseResult ParseMap(const uint8_t* data, size_t size, MapData& out);
inline MapParseResult ParseMap(const std::vector<uint8_t>& bytes, MapData& out) {
    return ParseMap(bytes.data(), bytes.size(), out);
}
// The events a writer stores: authored records, or runtime events of which
// only the authored record is stored.
class EventRecords {
public:
    EventRecords() = default;
    EventRecords(const std::vector<EventRecord>& v) : data_(v.data()), size_(v.size()), at_(&At<EventRecord>) {}
    EventRecords(const std::vector<NPC>& v) : data_(v.data()), size_(v.size()), at_(&At<NPC>) {}
    size_t size() const { return size_; }
    const EventRecord& operator[](size_t i) const { return at_(data_, i); }

private:
    template <class E>
    static const EventRecord& At(const void* data, size_t i) { return static_cast<const E*>(data)[i]; }
    const void* data_ = nullptr;
    size_t size_ = 0;
    const EventRecord& (*at_)(const void*, size_t) = nullptr;
};

// Builds the file image of a world. Returns false (and writes nothing) for a
// grid with no level or no column, which has no size to store.
bool BuildMap(const WorldGrid& grid, const MapSettings& settings, EventRecords events, std::vector<uint8_t>& out);

// Writes the map file straight to disk (through a temporary file that
// replaces `path` only when complete). Same bytes as BuildMap. `check`
// (optional) is the writer's test of the file on disk (AtomicFileWriter).
bool WriteMapFile(const std::string& path, const WorldGrid& grid, const MapSettings& settings, EventRecords events,
                  std::string* error = nullptr, WriteCheck* check = nullptr);

// A grid that is written as it is made, never held whole: its size and the
// cells in file order (level by level, column by column), given as runs of
// one stored cell (wmap::kStoredSize bytes).
class CellRunSink {
public:
    virtual ~CellRunSink() = default;
    virtual void run(const uint8_t* stored, size_t count) = 0;
};
struct StreamedGrid {
    int zCount = 0, xCount = 0, yCount = 0;
    bool repeating = false;
    // Puts exactly zCount * xCount * yCount cells through the sink.
    std::function<void(CellRunSink&)> cells;
};
// WriteMapFile with the grid's cells made while they are written.
bool WriteMapFile(const std::string& path, const StreamedGrid& grid, const MapSettings& settings, EventRecords events,
                  std::string* error = nullptr);

// The 212-byte fixed part of an event, listed once in file order (see
// common/Fields.h) with its JSON names and places (common/JsonFields.h). An
// event's 21 script lengths and its short name travel in the block (the
// extras); the script texts follow it. The JSON form shows the name and the
// texts themselves, so the extras have no JSON name.
constexpr size_t kScriptCount = 21;   // the setup script and 20 pages
// An event's name keeps this many characters in the file; a longer one comes
// back cut.
constexpr size_t kStoredEventNameSize = 15;
constexpr size_t kStoredNameSize = kStoredEventNameSize;
struct EventBlockExtras {
    int32_t lengths[kScriptCount] = {};
    uint8_t nameLength = 0;
    uint8_t name[kStoredNameSize] = {};
};
inline constexpr const char* kTriggerJsonNames[5] = {"push_key", "hero_touch", "event_touch", "parallel", "autostart"};
template <class IO, class E, class X>
void EventBlockFields(IO& io, E& e, X& x) {
    using J = JsonName;
    JsonGroup(io, J{.key = "look", .kind = J::Object, .order = 6, .always = true}, [&] { AppearanceFields(io, e.ap); });
    JsonGroup(io, RgbJson("light", 7, -kEmittedLightLimit, kEmittedLightLimit), [&] { RgbFields(io, e.light); });
    io.u8(e.fixedFacing, J{.key = "fixed_facing", .kind = J::Flag, .order = 8});
    io.u8(e.alwaysAnimate, J{.key = "always_animate", .kind = J::Flag, .order = 9});
    io.u8(e.fly, J{.key = "fly", .kind = J::Flag, .order = 10});
    io.u8(e.skipBlockedStep, J{.key = "skip_blocked_step", .kind = J::Flag, .order = 11});
    for (auto& n : x.lengths) io.i32(n, J{});
    io.i32(e.x, J{.key = "x", .order = 2, .always = true});
    io.i32(e.y, J{.key = "y", .order = 3, .always = true});
    io.i32(e.z, J{.key = "z", .order = 4, .always = true});
    io.u8(e.trigger, J{.key = "trigger", .kind = J::Named, .order = 5, .always = true, .names = kTriggerJsonNames, .nameCount = 5});
    io.u8(x.nameLength, J{});
    io.raw(x.name, kStoredNameSize, J{});
    io.pad(3);
}

constexpr size_t kMapHeaderSize = 8;
constexpr size_t kEventBlockSize = 212;

}  // namespace rw
