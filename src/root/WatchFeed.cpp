/*
 * Builds, writes and reads the snapshots a play test sends to the editor's watch list.
 * TakeWatchSnapshot copies the running map, the switches and variables that are not 0, and each
 * event's cell and name from the form. WatchSnapshotText writes one snapshot as lines closed by
 * "end". ParseWatchSnapshots reads such text back from a buffer that may still be growing: it
 * keeps only complete snapshots and leaves an unfinished tail for the next call.
 */
#include "root/WatchFeed.h"

#include <sstream>

#include "common/Numbers.h"
#include "common/Text.h"
#include "root/Unit1.h"

namespace rw {

WatchSnapshot TakeWatchSnapshot(const TForm1& f) {
    WatchSnapshot s;
    s.map = Cp1250ToUtf8(f.maps.running.folder + f.maps.running.file);
    const GameDatabase& db = *f.game.db;
    // Only entries that are not 0 go into the maps, keyed by their index, so a value absent from a
    // snapshot means 0.
    for (int i = 0; i < kSwitchCount; ++i)
        if (db.switches[size_t(i)]) s.switches[i] = db.switches[size_t(i)];
    for (int i = 0; i < kVariableCount; ++i)
        if (db.variables[size_t(i)]) s.variables[i] = db.variables[size_t(i)];
    const auto& events = f.game.world.events;
    for (size_t i = 0; i < events.size(); ++i) {
        const NPC& e = events[i];
        // The id is the event's index in world.events.
        s.events.push_back({int(i), {e.z, e.x, e.y}, Cp1250ToUtf8(e.name)});
    }
    return s;
}

std::string WatchSnapshotText(const WatchSnapshot& s) {
    std::string t = "map " + s.map + "\n";
    for (auto& [n, v] : s.switches) t += "s " + std::to_string(n) + " " + std::to_string(v) + "\n";
    for (auto& [n, v] : s.variables) t += "v " + std::to_string(n) + " " + std::to_string(v) + "\n";
    for (const auto& e : s.events) {
        std::string name = e.name;
        // A line break inside a name would split the "e" line and cut the name when it is read
        // back, so it becomes a space.
        for (char& c : name)
            if (c == '\n' || c == '\r') c = ' ';
        t += "e " + std::to_string(e.id) + " " + std::to_string(e.cell[0]) + " " + std::to_string(e.cell[1]) + " " +
             std::to_string(e.cell[2]) + " " + name + "\n";
    }
    return t + "end\n";
}

int ParseWatchSnapshots(std::string& buffer, WatchSnapshot& last) {
    int read = 0;
    WatchSnapshot cur;
    size_t start = 0, consumed = 0;
    for (size_t nl; (nl = buffer.find('\n', start)) != std::string::npos; start = nl + 1) {
        const std::string line = buffer.substr(start, nl - start);
        if (line == "end") {
            last = std::move(cur);
            cur = WatchSnapshot{};
            ++read;
            // Only text up to a finished "end" counts as consumed. A snapshot cut off mid-way
            // stays in the buffer and is read again whole once the rest arrives; its lines parsed
            // so far in cur are dropped.
            consumed = nl + 1;
            continue;
        }
        if (line.rfind("map ", 0) == 0) {
            cur.map = line.substr(4);
            continue;
        }
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "s" || kind == "v") {
            long long n = 0, v = 0;
            // A line whose numbers do not parse, or whose index falls outside 0 to kSwitchCount-1,
            // is skipped.
            if (in >> n >> v && n >= 0 && n < kSwitchCount) (kind == "s" ? cur.switches : cur.variables)[int(n)] = int32_t(v);
        } else if (kind == "e") {
            WatchSnapshot::Event e;
            if (in >> e.id >> e.cell[0] >> e.cell[1] >> e.cell[2]) {
                // The rest of the line, inner spaces included, is the name; getline keeps the one
                // separating space, which the next line removes.
                std::getline(in, e.name);
                if (!e.name.empty() && e.name[0] == ' ') e.name.erase(0, 1);
                cur.events.push_back(std::move(e));
            }
        }
    }
    buffer.erase(0, consumed);
    return read;
}

}  // namespace rw
