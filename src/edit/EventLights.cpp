#include "edit/EventLights.h"

namespace rw {

// Lifting before the swap takes out the old colour; placing again spreads the new one.
void ReplaceEventRecord(WorldGrid& g, NPC& slot, const EventRecord& next) {
    const bool placed = slot.lightPlaced;
    LiftEventLight(g, slot);
    slot.record() = next;
    if (placed) PlaceEventLight(g, slot);
}

}  // namespace rw
