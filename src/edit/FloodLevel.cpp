/*
 * Writes one appearance into every cell of a level. The first apply copies the level's previous
 * looks into old_, and revert() writes them back. After writing, every cell of the level is
 * touched and one box covering the level is reported.
 */
#include "edit/FloodLevel.h"

#include "common/Text.h"
#include "edit/MapDocument.h"

namespace rw {

FloodLevel::FloodLevel(MapDocument& doc, int z, const Appearance& look) : doc_(doc), z_(z), look_(look) {}

std::string FloodLevel::name() const { return Hu("Szint kitöltése"); }

bool FloodLevel::apply() {
    WorldGrid& g = doc_.grid();
    if (z_ < 0 || z_ >= g.zCount() || g.xCount() <= 0 || g.yCount() <= 0) {
        error_ = Hu("A szint a térképen kívül van.");
        return false;
    }
    // A level is one run of xCount × yCount cells starting at index(z, 0, 0); a 20 × 15 level
    // gives n = 300.
    const size_t n = size_t(g.xCount()) * size_t(g.yCount());
    const size_t first = g.index(z_, 0, 0);
    // The copy is taken only on the first apply. A redo after revert reuses it, since the level
    // then holds those same looks again.
    if (old_.empty()) {
        try {
            // If the allocation fails, old_ stays empty and the grid is untouched, so the step
            // changes nothing.
            old_.resize(n);
        } catch (const std::bad_alloc&) {
            old_.clear();
            error_ = Hu("Nincs elég memória a kitöltés visszavonásához.");
            return false;
        }
        for (size_t i = 0; i < n; ++i) old_[i] = g.atIndex(first + i).ap;
    }
    for (size_t i = 0; i < n; ++i) g.atIndex(first + i).ap = look_;
    for (int x = 0; x < g.xCount(); ++x)
        for (int y = 0; y < g.yCount(); ++y) g.touch(z_, x, y);
    doc_.notifyCells(CellBox{z_, 0, 0, z_, g.xCount() - 1, g.yCount() - 1});
    return true;
}

void FloodLevel::revert() {
    WorldGrid& g = doc_.grid();
    const size_t first = g.index(z_, 0, 0);
    for (size_t i = 0; i < old_.size(); ++i) g.atIndex(first + i).ap = old_[i];
    for (int x = 0; x < g.xCount(); ++x)
        for (int y = 0; y < g.yCount(); ++y) g.touch(z_, x, y);
    doc_.notifyCells(CellBox{z_, 0, 0, z_, g.xCount() - 1, g.yCount() - 1});
}

size_t FloodLevel::memoryBytes() const { return sizeof(*this) + old_.capacity() * sizeof(Appearance); }

}  // namespace rw
