// Keeping the event light sums in step with the events' "light placed" flag
// when the editor adds, removes or changes event records.
#pragma once
#include "world/World.h"

namespace rw {

// The cell an event's light is spread at: its world position rounded and
// divided by 16 (dropping the remainder).
void EventLightCell(const NPC& e, int& z, int& x, int& y);
// Takes the event's light out of the event sums when it is placed; the
// flag is cleared.
void LiftEventLight(WorldGrid& g, NPC& e);
// Spreads the event's light at its cell and sets the flag.
void PlaceEventLight(WorldGrid& g, NPC& e);
// Replaces event record `slot` by `next`: the light of the record there now
// is taken out when placed, and the light of `next` is spread when its flag
// is set, so the sums always match the flags.
void ReplaceEventRecord(WorldGrid& g, NPC& slot, const NPC& next);

}  // namespace rw
