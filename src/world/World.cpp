/*
 * Holds the map cells in one flat vector, laid out by layer, then x, then y, with a flag that
 * makes x and y wrap around. Every resize or swap raises a generation number, and noteChange
 * appends to a bounded change log indexed by absolute counts. With these, readChanges lets a
 * reader fetch only what is new, or learn that it must start over. Light is added or removed by
 * SpreadLight over cells within distance factor 5, for lights of events and cells. World keeps
 * per-cell animations, event lists and event flags keyed by flat index, and CellRefresh advances
 * the animations and resets the per-refresh state.
 */
#include "world/World.h"

#include <algorithm>
#include <cmath>

#include "common/Numbers.h"
#include "common/Text.h"

namespace rw {

bool WorldGrid::wrap(int z, int& x, int& y) const {
    // Fails for a layer outside range or an empty grid. On a repeating grid x and y are brought
    // into range: with xc 10, x -3 becomes -3 % 10 = -3, then 7.
    if (z < 0 || z >= zc_ || xc_ <= 0 || yc_ <= 0) return false;
    if (repeating_) {
        x %= xc_; if (x < 0) x += xc_;
        y %= yc_; if (y < 0) y += yc_;
        return true;
    }
    // A non-repeating grid only checks the bounds and leaves x and y unchanged.
    return x >= 0 && x < xc_ && y >= 0 && y < yc_;
}

wmap* WorldGrid::find(int z, int x, int y) {
    // Coordinates are wrapped before indexing, so on a repeating grid any x and y reach a cell.
    if (!wrap(z, x, y)) return nullptr;
    return &at(z, x, y);
}
const wmap* WorldGrid::find(int z, int x, int y) const {
    if (!wrap(z, x, y)) return nullptr;
    return &at(z, x, y);
}

void WorldGrid::resize(int zc, int xc, int yc, bool clear) {
    // Negative counts become zero, which gives an empty grid.
    zc = std::max(zc, 0); xc = std::max(xc, 0); yc = std::max(yc, 0);
    std::vector<wmap> cells(static_cast<size_t>(zc) * static_cast<size_t>(xc) * static_cast<size_t>(yc));
    if (!clear) {
        // Unless clear is set, the overlapping part of the old cells is copied into the new
        // layout.
        int mz = std::min(zc, zc_), mx = std::min(xc, xc_), my = std::min(yc, yc_);
        for (int z = 0; z < mz; ++z)
            for (int x = 0; x < mx; ++x)
                for (int y = 0; y < my; ++y)
                    cells[(static_cast<size_t>(z) * xc + x) * yc + y] = at(z, x, y);
    }
    cells_.swap(cells);
    zc_ = zc; xc_ = xc; yc_ = yc;
    // The new generation, together with the cleared log, makes every earlier reader position fail
    // to match, so those readers start over.
    ++generation_;
    firstChange_ += changes_.size();
    changes_.clear();
}

void WorldGrid::swap(WorldGrid& o) noexcept {
    std::swap(zc_, o.zc_); std::swap(xc_, o.xc_); std::swap(yc_, o.yc_);
    std::swap(repeating_, o.repeating_);
    cells_.swap(o.cells_);
    // Both grids take one generation above either old value, so readers of either grid see a
    // mismatch.
    uint64_t g = std::max(generation_, o.generation_) + 1;
    generation_ = o.generation_ = g;
    firstChange_ += changes_.size();
    o.firstChange_ += o.changes_.size();
    changes_.clear();
    o.changes_.clear();
}

void WorldGrid::noteChange(int z, int x, int y, int radius, bool lightOnly) {
    // The log keeps between kMaxChanges and twice that many of the latest
    // changes; a reader further behind starts over.
    if (changes_.size() >= 2 * kMaxChanges) {
        // With kMaxChanges 100, reaching 200 entries drops the oldest 100 and moves firstChange_
        // up by 100, so reader positions stay absolute.
        changes_.erase(changes_.begin(), changes_.begin() + kMaxChanges);
        firstChange_ += kMaxChanges;
    }
    changes_.push_back(Change{z, x, y, radius, lightOnly});
}

bool WorldGrid::readChanges(ChangeReader& r, std::vector<Change>& out) const {
    const uint64_t end = firstChange_ + changes_.size();
    // A reader is current only for this grid and generation, with its position inside the kept
    // window; only then are its missed changes appended.
    const bool known = r.grid == this && r.generation == generation_ && r.next >= firstChange_ && r.next <= end;
    if (known) out.insert(out.end(), changes_.begin() + std::ptrdiff_t(r.next - firstChange_), changes_.end());
    // Either way the reader moves to the end; a false return means nothing was appended and the
    // caller must start over.
    r.grid = this;
    r.generation = generation_;
    r.next = end;
    return known;
}

void EventLightCell(const NPC& e, int& z, int& x, int& y) {
    // Each cell spans 16 position units in every axis, so a rounded position of 40 lands in cell
    // 2.
    z = Round32(e.pz) / 16;
    x = Round32(e.px) / 16;
    y = Round32(e.py) / 16;
}

void LiftEventLight(WorldGrid& g, NPC& e) {
    // The light is lifted only if it was placed. The flag is cleared even for a zero light, so
    // each place pairs with one lift.
    if (!e.lightPlaced) return;
    e.lightPlaced = false;
    if (e.light.isZero() || g.empty()) return;
    int z, x, y;
    EventLightCell(e, z, x, y);
    // Negating each channel subtracts exactly the shares PlaceEventLight added, because half-even
    // rounding is symmetric, provided the light and the position have not changed since then.
    SpreadLight(g, z, x, y, -e.light.r, -e.light.g, -e.light.b, LightTarget::Event);
}

void PlaceEventLight(WorldGrid& g, NPC& e) {
    e.lightPlaced = true;
    if (e.light.isZero() || g.empty()) return;
    int z, x, y;
    EventLightCell(e, z, x, y);
    SpreadLight(g, z, x, y, e.light.r, e.light.g, e.light.b, LightTarget::Event);
}

wmap GetCellCopy(const WorldGrid& g, int z, int x, int y) {
    const wmap* c = g.find(z, x, y);
    if (c) return *c;
    // A cell outside the grid reads as a blocking default cell.
    wmap blocked{};
    blocked.ap.blocking = 1;
    return blocked;
}

namespace {
// Shares of a light by distance factor d (1..5) for each offset, computed once.
struct LightTable {
    // d for offsets -5..5 in each axis; 0 when beyond reach.
    uint8_t d[11][11][11];
    LightTable() {
        for (int l = -5; l <= 5; ++l)
            for (int a = -5; a <= 5; ++a)
                for (int b = -5; b <= 5; ++b) {
                    // d is the rounded distance plus one. Offset (0,0,0) gives 1, (1,1,1) gives
                    // 1.73+1, rounded to 3, and (3,4,0) gives 6, which is set to 0, out of reach.
                    auto dd = RoundHalfEven(std::sqrt(double(a * a + b * b + l * l)) + 1.0);
                    d[l + 5][a + 5][b + 5] = static_cast<uint8_t>(dd > 5 ? 0 : dd);
                }
    }
};
// The table is built once, on first use.
const LightTable& Lights() { static const LightTable t; return t; }
}  // namespace

void SpreadLight(WorldGrid& g, int z, int x, int y, int red, int green, int blue, LightTarget target) {
    if (g.empty()) return;
    // The change is logged as light-only, with radius 5.
    g.noteChange(z, x, y, 5, true);
    const LightTable& t = Lights();
    int share[6][3];
    for (int d = 1; d <= 5; ++d) {
        // Each share is the value divided by d, rounded half-even. A red of 10 gives 3 at d=3
        // (3.33) and 2 at d=4 (2.5).
        share[d][0] = static_cast<int>(RoundHalfEven(double(red) / d));
        share[d][1] = static_cast<int>(RoundHalfEven(double(green) / d));
        share[d][2] = static_cast<int>(RoundHalfEven(double(blue) / d));
    }
    for (int l = z - 5; l <= z + 5; ++l) {
        // Layers do not wrap. On a repeating grid x and y do, so on a grid narrower than 11 one
        // cell can receive several shares.
        if (l < 0 || l >= g.zCount()) continue;
        for (int xx = x - 5; xx <= x + 5; ++xx) {
            for (int yy = y - 5; yy <= y + 5; ++yy) {
                int d = t.d[l - z + 5][xx - x + 5][yy - y + 5];
                if (d == 0) continue;
                int wx = xx, wy = yy;
                if (!g.wrap(l, wx, wy)) continue;
                wmap& c = g.at(l, wx, wy);
                // The target picks which sum changes: block light or event light.
                Rgb& s = target == LightTarget::Block ? c.blockLight : c.eventLight;
                s.r = WrapAdd(s.r, share[d][0]);
                s.g = WrapAdd(s.g, share[d][1]);
                s.b = WrapAdd(s.b, share[d][2]);
            }
        }
    }
}

void World::StartCellAnimation(const AnimationRecords& table, int z, int x, int y, const std::string& anim,
                               const std::string* next) {
    if (!grid.inside(z, x, y)) return;
    // The text is trimmed and lowercased. A nonzero integer is taken as the number; anything else
    // is looked up by name in 1..kAnimationCount, and no match leaves 0, which returns.
    std::string a = LowerCp1250(Trim(anim));
    int number = 0;
    auto n = ReadInt(a);
    if (n && *n != 0) {
        number = *n;
    } else {
        for (int i = 1; i <= kAnimationCount; ++i)
            if (table[size_t(i)].name.str() == a) { number = i; break; }
    }
    if (number < 1 || number > kAnimationCount) return;
    const AnimationRecord& rec = table[size_t(number)];
    uint32_t idx = static_cast<uint32_t>(grid.index(z, x, y));
    auto found = cells.animations.find(idx);
    if (found != cells.animations.end() && found->second.number != 0) {
        // A new animation replaces the one playing; its light goes with it.
        const AnimationRecord& old = table[found->second.number];
        SpreadLight(grid, z, x, y, -old.lightR, -old.lightG, -old.lightB, LightTarget::Event);
    }
    PlayAnimation& pa = cells.animations[idx];
    pa.number = static_cast<uint16_t>(number);
    pa.currentFrame = 0;
    // The timer counts down from 1000 by a step each refresh.
    pa.timer = 1000;
    // The record's next stays unless `next` is a non-empty non-number or a positive number; "0", a
    // negative or an empty text keeps the record's.
    pa.next = std::to_string(rec.next);
    SpreadLight(grid, z, x, y, rec.lightR, rec.lightG, rec.lightB, LightTarget::Event);
    if (next) {
        std::string nx = LowerCp1250(Trim(*next));
        auto nn = ReadInt(nx);
        if ((!nn && !nx.empty()) || (nn && *nn > 0)) pa.next = nx;
    }
}

void World::CellRefresh(const AnimationRecords* table, int masterTik) {
    for (uint32_t idx : cells.flaggedCells) {
        // The index check skips cells that no longer exist after a resize.
        if (idx < grid.cellCount()) {
            wmap& c = grid.atIndex(idx);
            c.ladderByEvent = 0;
            c.blockedByEvent = 0;
        }
    }
    cells.flaggedCells.clear();
    // Event lists are rebuilt on each refresh, so they are cleared here.
    cells.eventLists.clear();
    if (!table || cells.animations.empty()) return;
    // Advance in cell order so chained starts behave the same on every run.
    std::vector<uint32_t>& order = cells.animationOrder;
    order.clear();
    for (auto& [idx, pa] : cells.animations) if (pa.number != 0) order.push_back(idx);
    std::sort(order.begin(), order.end());
    for (uint32_t idx : order) {
        // Each entry is looked up again by index, because starts made earlier in this loop can add
        // to the map.
        auto it = cells.animations.find(idx);
        if (it == cells.animations.end() || it->second.number == 0) continue;
        PlayAnimation& pa = it->second;
        const AnimationRecord& rec = (*table)[pa.number];
        pa.timer -= AnimationTimerStep(rec, masterTik);
        if (pa.timer > 0) continue;
        // The overshoot carries over: a timer of 30 with a step of 50 goes to -20, then to 980.
        pa.timer += 1000;
        pa.currentFrame = static_cast<uint16_t>(pa.currentFrame + 1);
        // The animation ends once its frame count reaches the record's frames.
        if (pa.currentFrame < rec.frames) continue;
        pa.number = 0;
        // This decodes the flat index. With xCount 4 and yCount 5, idx 27 gives y 2, x 5 % 4 = 1
        // and z 27 / 20 = 1.
        int y = static_cast<int>(idx % static_cast<uint32_t>(grid.yCount()));
        int x = static_cast<int>((idx / static_cast<uint32_t>(grid.yCount())) % static_cast<uint32_t>(grid.xCount()));
        int z = static_cast<int>(idx / (static_cast<uint32_t>(grid.yCount()) * static_cast<uint32_t>(grid.xCount())));
        SpreadLight(grid, z, x, y, -rec.lightR, -rec.lightG, -rec.lightB, LightTarget::Event);
        // next is copied because StartCellAnimation rewrites the entry.
        std::string next = pa.next;
        // "0" ends the chain; otherwise next is read as a number or a name.
        if (next != "0") StartCellAnimation(*table, z, x, y, next);
        auto again = cells.animations.find(idx);
        // The entry is removed only if no new animation started in it.
        if (again != cells.animations.end() && again->second.number == 0) cells.animations.erase(again);
    }
}

void World::AddToCellList(int z, int x, int y, int32_t event) {
    if (!grid.inside(z, x, y)) return;
    auto& list = cells.eventLists[static_cast<uint32_t>(grid.index(z, x, y))];
    // Duplicate events are ignored.
    if (std::find(list.begin(), list.end(), event) == list.end()) list.push_back(event);
}

// Null when the cell is outside the grid or has no list.
const std::vector<int32_t>* World::cellEvents(int z, int x, int y) const {
    if (!grid.inside(z, x, y)) return nullptr;
    auto it = cells.eventLists.find(static_cast<uint32_t>(grid.index(z, x, y)));
    return it == cells.eventLists.end() ? nullptr : &it->second;
}

PlayAnimation* World::cellAnimation(int z, int x, int y) {
    if (!grid.inside(z, x, y)) return nullptr;
    auto it = cells.animations.find(static_cast<uint32_t>(grid.index(z, x, y)));
    return it == cells.animations.end() ? nullptr : &it->second;
}

void World::MarkByEvent(int z, int x, int y, bool blocking, bool ladder) {
    if (!grid.inside(z, x, y) || (!blocking && !ladder)) return;
    size_t idx = grid.index(z, x, y);
    wmap& c = grid.atIndex(idx);
    // A cell is listed only when it is first flagged, so it appears once until CellRefresh clears
    // it.
    if (!c.blockedByEvent && !c.ladderByEvent) cells.flaggedCells.push_back(static_cast<uint32_t>(idx));
    if (blocking) c.blockedByEvent = 1;
    if (ladder) c.ladderByEvent = 1;
}

}  // namespace rw
