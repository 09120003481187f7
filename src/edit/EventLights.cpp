#include "edit/EventLights.h"

namespace rw {

void ReplaceEventRecord(WorldGrid& g, NPC& slot, const NPC& next) {
    LiftEventLight(g, slot);
    slot = next;
    if (slot.lightPlaced) PlaceEventLight(g, slot);
}

}  // namespace rw
