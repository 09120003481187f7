// The map settings dialog's OK on the open map: the grid takes new counts
// and the repeat flag; cells inside both boxes keep their contents, new
// cells are zero. Undo gives back the cells the smaller box cut off.
// A size whose cells the machine cannot hold is refused with a message and
// nothing changes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "edit/EditCommand.h"
#include "world/Cell.h"

namespace rw {

class MapDocument;

class ResizeMap : public EditCommand {
public:
    ResizeMap(MapDocument& doc, int zCount, int xCount, int yCount, bool repeating);

    bool apply() override;
    void revert() override;
    std::string name() const override;
    size_t memoryBytes() const override;

    // Bytes of memory the machine can still give (what the check uses).
    static size_t AvailableMemory();
    // Empty when a grid of the counts (and `extraBytes` beside it) fits in
    // the memory the machine has; else the Hungarian message that refuses it.
    static std::string RefuseSize(int zc, int xc, int yc, size_t extraBytes = 0);

private:
    bool setSize(int zc, int xc, int yc, bool repeating, const std::vector<std::pair<uint32_t, wmap>>* restore);

    MapDocument& doc_;
    int zc_, xc_, yc_;
    bool repeat_;
    int oldZ_ = 0, oldX_ = 0, oldY_ = 0;
    bool oldRepeat_ = false;
    // Cells outside the new box, by their index in the old grid.
    std::vector<std::pair<uint32_t, wmap>> cut_;
};

}  // namespace rw
