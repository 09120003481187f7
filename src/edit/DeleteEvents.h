// The Delete key in event mode: every event standing in one cell is
// removed, and the light of each that had its light placed is taken out of
// the event sums. Undo puts them back at their numbers with their lights.
#pragma once
#include <vector>

#include "edit/EditCommand.h"
#include "world/Event.h"

namespace rw {

class MapDocument;

class DeleteEvents : public EditCommand {
public:
    DeleteEvents(MapDocument& doc, int z, int x, int y);

    bool apply() override;   // false when no event stands there
    void revert() override;
    std::string name() const override;
    size_t memoryBytes() const override;
    size_t removedCount() const { return removed_.size(); }

private:
    MapDocument& doc_;
    int z_, x_, y_;
    std::vector<std::pair<int, NPC>> removed_;   // index at removal, record, in removal order
};

}  // namespace rw
