// Stamping the block template into cells ("PlaceBlock" in block mode): the
// cell's 80 look bytes and its light colour are replaced, and the block
// light sums around it follow (the old colour taken out, the new one
// spread). A held mouse button stamps every frame: all stamps of one stroke
// merge into a single undo step. Stamping a cell with what it already holds
// changes nothing and records nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "edit/EditCommand.h"
#include "world/Cell.h"

namespace rw {

class MapDocument;

class StampCells : public EditCommand {
public:
    // `look` is written as it is (the caller forces a character's frame
    // count); `stroke` numbers the mouse stroke: only stamps of the same
    // stroke merge.
    StampCells(MapDocument& doc, int z, int x, int y, const Appearance& look, Rgb colour, uint64_t stroke);

    bool apply() override;
    void revert() override;
    std::string name() const override;
    bool mergeWith(const EditCommand& next) override;
    size_t memoryBytes() const override;
    bool changedNothing() const override { return cells_.empty(); }

    size_t cellCount() const { return cells_.size(); }

private:
    struct CellChange {
        uint32_t index;   // cell index in the grid
        Appearance oldLook, newLook;
        Rgb oldLight, newLight;
    };
    void put(const CellChange& c, bool forward);

    MapDocument& doc_;
    int z_, x_, y_;
    Appearance look_;
    Rgb colour_;
    uint64_t stroke_;
    uint64_t generation_ = 0;   // the grid the indices belong to
    std::vector<CellChange> cells_;
};

}  // namespace rw
