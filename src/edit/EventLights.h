// Keeping the event light sums in step with the events' "light placed" flag
// when the editor replaces event records.
#pragma once
#include "world/World.h"

namespace rw {

// Replaces event record `slot` by `next`: the light of the record there now
// is taken out when placed, and the light of `next` is spread when its flag
// is set, so the sums always match the flags.
void ReplaceEventRecord(WorldGrid& g, NPC& slot, const NPC& next);

}  // namespace rw
