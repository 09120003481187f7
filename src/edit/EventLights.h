// Keeping the event light sums in step with the events' "light placed" flag
// when the editor replaces the authored record of an event.
#pragma once
#include "world/World.h"

namespace rw {

// Replaces the authored record of event `slot` by `next` and leaves its
// runtime state as it is: a placed light is taken out with the old colour
// and spread again with the new one, so the sums always match the flags.
void ReplaceEventRecord(WorldGrid& g, NPC& slot, const EventRecord& next);

}  // namespace rw
