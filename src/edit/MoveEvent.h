// A held event dropped on another cell: its placed light is taken out, its
// cell and position become the new cell's (the per-frame event update
// spreads the light again there).
#pragma once
#include "edit/EditCommand.h"
#include "world/Event.h"

namespace rw {

class MapDocument;

class MoveEvent : public EditCommand {
public:
    MoveEvent(MapDocument& doc, int index, int z, int x, int y);

    bool apply() override;
    void revert() override;
    std::string name() const override;
    // Moves of the same held event while the button stays down are one step.
    bool mergeWith(const EditCommand& next) override;
    size_t memoryBytes() const override { return sizeof(*this); }

private:
    MapDocument& doc_;
    int index_;
    int z_, x_, y_;
    struct Place {
        int32_t x = 0, y = 0, z = 0;
        float px = 0, py = 0, pz = 0;
        bool lightPlaced = false;
    } before_;
};

}  // namespace rw
