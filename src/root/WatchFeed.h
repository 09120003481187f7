// What a play test tells the editor's watch list a few times a second: the
// running map, the switches and variables that are not 0 and the map's
// events with their cells. One snapshot is a few text lines closed by
// "end"; the editor reads them back with ParseWatchSnapshot.
//
//   map maps/falu.map
//   s 5 1            (switch 5 is on)
//   v 3 42           (variable 3 is 42)
//   e 0 1 2 3 Kapu   (event 0 on level 1, x 2, y 3, its name)
//   end
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rw {

class TForm1;

struct WatchSnapshot {
    std::string map;                      // "maps/...", UTF-8
    std::map<int, int32_t> switches;      // the ones not 0
    std::map<int, int32_t> variables;
    struct Event {
        int id = 0;
        std::array<int, 3> cell{};        // z, x, y
        std::string name;                 // UTF-8
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    bool operator==(const WatchSnapshot&) const = default;
};

WatchSnapshot TakeWatchSnapshot(const TForm1& form);
std::string WatchSnapshotText(const WatchSnapshot& s);
// Reads the snapshots complete in `buffer` (each ending with "end") and
// removes them from it; `last` becomes the newest. Lines it does not know
// are skipped. Returns how many snapshots were read.
int ParseWatchSnapshots(std::string& buffer, WatchSnapshot& last);

}  // namespace rw
