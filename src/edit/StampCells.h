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
    void trim() override;

    size_t cellCount() const { return cells_.size(); }

private:
    // One stamped cell: what it held before, and which of the stroke's
    // looks it holds after (a stroke nearly always stamps one look, kept once).
    struct CellChange {
        uint32_t index;   // cell index in the grid
        uint32_t after;   // into afters_
        Appearance oldLook;
        Rgb oldLight;
    };
    struct After {
        Appearance look;
        Rgb light;
    };
    void put(uint32_t index, const Appearance& fromLook, Rgb fromLight, const Appearance& toLook, Rgb toLight);
    uint32_t afterOf(const Appearance& look, Rgb light);

    MapDocument& doc_;
    int z_, x_, y_;
    Appearance look_;
    Rgb colour_;
    uint64_t stroke_;
    bool applied_ = false;
    std::vector<CellChange> cells_;
    std::vector<After> afters_;
};

}  // namespace rw
