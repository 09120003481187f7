/*
 * Makes one undoable stamp of a look and a light into a grid cell; later stamps of the same stroke
 * merge into it. Each change is kept as the cell index, the old look and light, and an index into
 * afters_, a small table of the looks the stroke wrote. put performs every write for apply, redo
 * and revert alike, moving the block light from the old colour to the new one.
 */
#include "edit/StampCells.h"

#include "common/Text.h"
#include "edit/MapDocument.h"

namespace rw {

StampCells::StampCells(MapDocument& doc, int z, int x, int y, const Appearance& look, Rgb colour, uint64_t stroke)
    : doc_(doc), z_(z), x_(x), y_(y), look_(look), colour_(colour), stroke_(stroke) {}

std::string StampCells::name() const { return Hu("Blokk lerakása"); }

uint32_t StampCells::afterOf(const Appearance& look, Rgb light) {
    // A stroke nearly always stamps one or two looks: the recent ones are
    // looked up before a new one is kept.
    const size_t n = afters_.size();
    // Searches only the last eight entries: with n = 10, k runs from 10 down to 3, checking
    // entries 9 to 2; an older equal look gets a new entry.
    for (size_t k = n; k > 0 && k + 8 > n; --k)
        if (afters_[k - 1].look == look && afters_[k - 1].light == light) return uint32_t(k - 1);
    afters_.push_back(After{look, light});
    return uint32_t(afters_.size() - 1);
}

void StampCells::trim() {
    cells_.shrink_to_fit();
    afters_.shrink_to_fit();
}

void StampCells::put(uint32_t index, const Appearance& fromLook, Rgb fromLight, const Appearance& toLook, Rgb toLight) {
    WorldGrid& g = doc_.grid();
    const int yc = g.yCount(), xc = g.xCount();
    // The index layout is (z * xc + x) * yc + y: with yc = 10 and xc = 5, index 123 gives y = 3, x
    // = 12 % 5 = 2 and z = 2.
    const int y = int(index % uint32_t(yc));
    const int x = int(index / uint32_t(yc) % uint32_t(xc));
    const int z = int(index / uint32_t(yc) / uint32_t(xc));
    wmap& cell = g.atIndex(index);
    CellBox box = CellBox::Cell(z, x, y);
    // The old light out of the block sums, the new one in: two plain
    // additions that cancel when the colour stays.
    if (!(fromLight == toLight)) {
        if (!fromLight.isZero()) SpreadLight(g, z, x, y, -fromLight.r, -fromLight.g, -fromLight.b, LightTarget::Block);
        if (!toLight.isZero()) SpreadLight(g, z, x, y, toLight.r, toLight.g, toLight.b, LightTarget::Block);
        // A changed light reaches past the cell, so the reported box grows to what lightBox gives.
        box = doc_.lightBox(z, x, y);
    }
    cell.light = toLight;
    cell.ap = toLook;
    g.touch(z, x, y);
    doc_.notifyCells(box);
}

bool StampCells::apply() {
    WorldGrid& g = doc_.grid();
    // A redo replays the recorded changes in order instead of reading the cursor again.
    if (applied_) {
        for (const CellChange& c : cells_) {
            const After& a = afters_[c.after];
            put(c.index, c.oldLook, c.oldLight, a.look, a.light);
        }
        return true;
    }
    if (!g.inside(z_, x_, y_)) {
        error_ = Hu("A kurzor a térképen kívül van.");
        return false;
    }
    // Set before the no-change return, so a redo of an empty command replays nothing.
    applied_ = true;
    const uint32_t index = uint32_t(g.index(z_, x_, y_));
    const wmap& cell = g.atIndex(index);
    if (cell.ap == look_ && cell.light == colour_) return true;   // nothing to change
    cells_.push_back(CellChange{index, afterOf(look_, colour_), cell.ap, cell.light});
    put(index, cell.ap, cell.light, look_, colour_);
    return true;
}

void StampCells::revert() {
    // Goes backwards so that each put's from-light is the light the cell holds at that moment. A
    // cell that is stamped, left and stamped again returns first to its middle value and then to
    // its first one, and the light sums cancel exactly.
    for (size_t i = cells_.size(); i-- > 0;) {
        const CellChange& c = cells_[i];
        const After& a = afters_[c.after];
        put(c.index, a.look, a.light, c.oldLook, c.oldLight);
    }
}

bool StampCells::mergeWith(const EditCommand& next) {
    auto* n = dynamic_cast<const StampCells*>(&next);
    // Only stamps on the same document from the same stroke merge; anything else stays a separate
    // step.
    if (!n || &n->doc_ != &doc_ || n->stroke_ != stroke_) return false;
    for (const CellChange& c : n->cells_) {
        // The next command's after indices point into its own table, so each look is looked up
        // again in this one.
        const After& a = n->afters_[c.after];
        if (!cells_.empty() && cells_.back().index == c.index) {
            // The cursor stayed on the cell: only what it holds now changes.
            cells_.back().after = afterOf(a.look, a.light);
        } else {
            cells_.push_back(CellChange{c.index, afterOf(a.look, a.light), c.oldLook, c.oldLight});
        }
    }
    return true;
}

size_t StampCells::memoryBytes() const {
    return sizeof(*this) + cells_.capacity() * sizeof(CellChange) + afters_.capacity() * sizeof(After);
}

}  // namespace rw
