// The world: the grid of map cells, the map settings, the events of the
// loaded map and the runtime state beside the cells.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/Animation.h"
#include "world/Cell.h"
#include "world/Event.h"

namespace rw {


enum class LightTarget { Block, Event };

// The grid of cells, indexed [z][x][y], stored flat.
class WorldGrid {
public:
    int zCount() const { return zc_; }
    int xCount() const { return xc_; }
    int yCount() const { return yc_; }
    bool repeating() const { return repeating_; }
    void setRepeating(bool r) { repeating_ = r; }
    bool empty() const { return cells_.empty(); }
    size_t cellCount() const { return cells_.size(); }

    bool inside(int z, int x, int y) const {
        return z >= 0 && z < zc_ && x >= 0 && x < xc_ && y >= 0 && y < yc_;
    }
    size_t index(int z, int x, int y) const {
        return (static_cast<size_t>(z) * static_cast<size_t>(xc_) + static_cast<size_t>(x)) * static_cast<size_t>(yc_) + static_cast<size_t>(y);
    }
    wmap& at(int z, int x, int y) { return cells_[index(z, x, y)]; }
    const wmap& at(int z, int x, int y) const { return cells_[index(z, x, y)]; }
    wmap& atIndex(size_t i) { return cells_[i]; }
    const wmap& atIndex(size_t i) const { return cells_[i]; }
    // Cell for (z, x, y) after the wrap rule: wraps x and y on a repeating
    // map; nullptr when outside the grid.
    wmap* find(int z, int x, int y);
    const wmap* find(int z, int x, int y) const;
    // Wraps x and y on a repeating map; returns false when outside the grid.
    bool wrap(int z, int& x, int& y) const;

    // Sizes the grid. Cells covered by the new box keep their contents;
    // new cells are zero; with `clear` every cell becomes zero.
    void resize(int zc, int xc, int yc, bool clear);
    // Takes over cells laid out [z][x][y] (cells.size() == zc * xc * yc).
    void adopt(int zc, int xc, int yc, std::vector<wmap>&& cells) {
        zc_ = zc; xc_ = xc; yc_ = yc;
        cells_ = std::move(cells);
    }
    // Replaces the whole grid at once (the map loader's swap).
    void swap(WorldGrid& other) noexcept;

    // Change log for views that keep something per cell (cached geometry,
    // animation progress). The grid notes what its own operations change
    // (sizing, swapping, light spreading); code that writes a cell's
    // appearance or light sums in place calls touch() for that cell. A change
    // covers the cells within `radius` of (z, x, y); `lightOnly` when only
    // light sums changed. Any number of readers follow the log, each with its
    // own place in it, so reading never takes a change from another reader.
    struct Change {
        int32_t z = 0, x = 0, y = 0;
        int32_t radius = 0;
        bool lightOnly = false;
    };
    struct ChangeReader {
        const WorldGrid* grid = nullptr;       // the grid last read
        uint64_t generation = ~uint64_t(0);    // its generation then
        uint64_t next = 0;                     // number of the first change not read yet
    };
    void touch(int z, int x, int y, bool lightOnly = false) { noteChange(z, x, y, 0, lightOnly); }
    void noteChange(int z, int x, int y, int radius, bool lightOnly);
    // Appends the changes the reader has not read yet to `out`. False when the
    // reader has not read this grid before, the grid was resized or replaced
    // since, or more changes passed than the log keeps: the reader then
    // treats every cell as changed.
    bool readChanges(ChangeReader& reader, std::vector<Change>& out) const;
    // Grows whenever the grid is resized or replaced.
    uint64_t generation() const { return generation_; }

private:
    static constexpr size_t kMaxChanges = 8192;
    int zc_ = 0, xc_ = 0, yc_ = 0;
    bool repeating_ = false;
    std::vector<wmap> cells_;
    std::vector<Change> changes_;  // the latest changes, oldest first
    uint64_t firstChange_ = 0;     // number of changes_[0]
    uint64_t generation_ = 0;
};

// A copy of one cell under the lookup rules: outside levels, and positions
// outside a grid that does not repeat, give an empty blocking cell.
wmap GetCellCopy(const WorldGrid& g, int z, int x, int y);

// Spreads a light colour into the block or event light sums of the cells
// around (z, x, y); the negated colour removes it exactly.
void SpreadLight(WorldGrid& g, int z, int x, int y, int red, int green, int blue, LightTarget target);

// An event's light in the event light sums: the cell it is spread at is the
// event's world position rounded and divided by 16 (dropping the remainder).
// Lift takes a placed light out and clears the flag; Place spreads it and
// sets the flag.
void EventLightCell(const NPC& e, int& z, int& x, int& y);
void LiftEventLight(WorldGrid& g, NPC& e);
void PlaceEventLight(WorldGrid& g, NPC& e);

// Runtime state of cells that is rarely set: the events standing in a cell
// and the animation playing on it. Kept beside the grid so a cell stays small
// and the per-frame refresh touches only the cells that have such state.
struct CellRuntime {
    std::unordered_map<uint32_t, std::vector<int32_t>> eventLists;   // cell index -> event numbers
    std::unordered_map<uint32_t, PlayAnimation> animations;          // cell index -> playing animation
    std::vector<uint32_t> flaggedCells;                              // cells with a by-event flag set
    std::vector<uint32_t> animationOrder;                            // scratch of the refresh, kept to reuse its memory

    void clear() { eventLists.clear(); animations.clear(); flaggedCells.clear(); }
};

struct World {
    WorldGrid grid;
    MapSettings settings;
    std::vector<NPC> events;
    CellRuntime cells;

    bool validEvent(int n) const { return n >= 0 && n < static_cast<int>(events.size()); }

    // Starts an animation on cell (z, x, y): `anim` is a number or a name of
    // the animation table; `next` optionally replaces what follows it.
    void StartCellAnimation(const AnimationRecords& table, int z, int x, int y, const std::string& anim,
                            const std::string* next = nullptr);
    // The per-frame cell refresh: clears the by-event flags, advances every
    // playing cell animation by `masterTik` milliseconds and empties the cell
    // event lists. Touches only cells that carry such state.
    void CellRefresh(const AnimationRecords* table, int masterTik);
    // Adds an event to the list of its cell (once per list).
    void AddToCellList(int z, int x, int y, int32_t event);
    const std::vector<int32_t>* cellEvents(int z, int x, int y) const;
    PlayAnimation* cellAnimation(int z, int x, int y);
    // Sets the by-event flags of a cell and remembers it for the refresh.
    void MarkByEvent(int z, int x, int y, bool blocking, bool ladder);
};

}  // namespace rw
