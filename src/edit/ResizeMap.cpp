/*
 * Resizes the map grid as one undoable edit command. apply checks the requested counts against the
 * range 1..0xFFFF and against the memory the machine reports. It then copies out, with its old
 * index, every cell that lies outside the new box, and keeps that copy only after the grid has
 * been resized. revert resizes back to the recorded counts and writes the copied cells back by
 * index. Both directions also set the repeat flag and report the size and all cells as changed.
 */
#include "edit/ResizeMap.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "common/Text.h"
#include "edit/MapDocument.h"

namespace rw {

ResizeMap::ResizeMap(MapDocument& doc, int zCount, int xCount, int yCount, bool repeating)
    : doc_(doc), zc_(zCount), xc_(xCount), yc_(yCount), repeat_(repeating) {}

std::string ResizeMap::name() const { return Hu("Térkép átméretezése"); }

// Reads the MemAvailable line of /proc/meminfo, given in kB. When the file cannot be opened or has
// no such line, it falls back to free physical pages times page size, and returns 0 when either
// sysconf value is unavailable.
size_t ResizeMap::AvailableMemory() {
    if (FILE* f = std::fopen("/proc/meminfo", "r")) {
        char line[256];
        unsigned long long kb = 0;
        bool found = false;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) { found = true; break; }
        std::fclose(f);
        if (found) return size_t(kb) * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? size_t(pages) * size_t(size) : 0;
}

std::string ResizeMap::RefuseSize(int zc, int xc, int yc, size_t extraBytes) {
    if (zc < 1 || xc < 1 || yc < 1 || zc > 0xFFFF || xc > 0xFFFF || yc > 0xFFFF)
        return Hu("Érvénytelen térképméret: ") + std::to_string(zc) + " x " + std::to_string(xc) + " x " +
               std::to_string(yc);
    // The product is taken in long double so that counts of up to 0xFFFF each cannot wrap the byte
    // count.
    const long double need = (long double)zc * xc * yc * sizeof(wmap) + (long double)extraBytes;
    const size_t avail = AvailableMemory();
    if (need <= (long double)avail) return {};
    // Rounds up by truncating and adding one: 1.5 MB gives 2, and exactly 1 MB also gives 2.
    const unsigned long long needMb = (unsigned long long)(need / (1024.0L * 1024.0L)) + 1;
    return Hu("A térkép túl nagy: ") + std::to_string(zc) + " x " + std::to_string(xc) + " x " + std::to_string(yc) +
           Hu(" cellához ") + std::to_string(needMb) + Hu(" MB memória kellene, de csak ") +
           std::to_string(avail / (1024 * 1024)) + Hu(" MB szabad. A térkép mérete nem változott.");
}

bool ResizeMap::apply() {
    WorldGrid& g = doc_.grid();
    // Checked here as well, so that out-of-range counts never reach the size products below.
    if (zc_ < 1 || xc_ < 1 || yc_ < 1 || zc_ > 0xFFFF || xc_ > 0xFFFF || yc_ > 0xFFFF) {
        error_ = RefuseSize(zc_, xc_, yc_);
        return false;
    }
    oldZ_ = g.zCount(); oldX_ = g.xCount(); oldY_ = g.yCount();
    oldRepeat_ = g.repeating();
    // Cells in the overlap of the old and new boxes: old 3 x 10 x 10 and new 2 x 12 x 8 keep 2 *
    // 10 * 8 = 160, so 300 - 160 = 140 are cut.
    const size_t kept = size_t(std::min(zc_, oldZ_)) * size_t(std::min(xc_, oldX_)) * size_t(std::min(yc_, oldY_));
    const size_t cut = g.cellCount() - kept;
    // The new grid is made beside the old one; the cells cut off are kept
    // for undo.
    error_ = RefuseSize(zc_, xc_, yc_, cut * sizeof(cut_[0]));
    if (!error_.empty()) return false;
    try {
        std::vector<std::pair<uint32_t, wmap>> saved;
        saved.reserve(cut);
        // Walks the old grid and saves exactly the cells with some coordinate at or past the new
        // count, the same cells that cut counts.
        for (int z = 0; z < oldZ_; ++z)
            for (int x = 0; x < oldX_; ++x)
                for (int y = 0; y < oldY_; ++y)
                    if (z >= zc_ || x >= xc_ || y >= yc_) saved.emplace_back(uint32_t(g.index(z, x, y)), g.at(z, x, y));
        g.resize(zc_, xc_, yc_, false);   // builds the new cells first: throws before changing anything
        // The saved cells replace cut_ only after the resize has succeeded, so a bad_alloc leaves
        // the command's earlier state untouched.
        cut_.swap(saved);
    } catch (const std::bad_alloc&) {
        // Reached from reserve, emplace_back or the resize; the grid has not changed and apply
        // reports failure.
        error_ = Hu("Nincs elég memória a térkép átméretezéséhez. A térkép mérete nem változott.");
        return false;
    }
    g.setRepeating(repeat_);
    doc_.notifySetting(MapSetting::Size);
    // The whole new box is reported, because an index can name a different cell after the resize.
    doc_.notifyCells(CellBox{0, 0, 0, zc_ - 1, xc_ - 1, yc_ - 1});
    return true;
}

void ResizeMap::revert() {
    WorldGrid& g = doc_.grid();
    // Resizing back to the old counts first makes the saved old indices valid again.
    g.resize(oldZ_, oldX_, oldY_, false);
    for (auto& [i, cell] : cut_) g.atIndex(i) = cell;
    g.setRepeating(oldRepeat_);
    // Swapping with an empty vector releases cut_'s buffer, which memoryBytes counts by capacity.
    std::vector<std::pair<uint32_t, wmap>>().swap(cut_);
    doc_.notifySetting(MapSetting::Size);
    doc_.notifyCells(CellBox{0, 0, 0, oldZ_ - 1, oldX_ - 1, oldY_ - 1});
}

// Counts the saved cells by capacity, the memory the vector actually holds.
size_t ResizeMap::memoryBytes() const { return sizeof(*this) + cut_.capacity() * sizeof(cut_[0]); }

}  // namespace rw
