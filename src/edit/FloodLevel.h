// "Flood": the block template's 80 bytes into every cell of one level. The
// light colours, light sums and frame counts stay as they are.
#pragma once
#include <vector>

#include "edit/EditCommand.h"
#include "world/Cell.h"

namespace rw {

class MapDocument;

class FloodLevel : public EditCommand {
public:
    FloodLevel(MapDocument& doc, int z, const Appearance& look);

    bool apply() override;
    void revert() override;
    std::string name() const override;
    size_t memoryBytes() const override;

private:
    MapDocument& doc_;
    int z_;
    Appearance look_;
    std::vector<Appearance> old_;   // the level's looks before, x-major
};

}  // namespace rw
