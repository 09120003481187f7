/*
 * Turns map event records into runtime events in record order, each at rest on its cell.
 */
#include "world/Event.h"

namespace rw {

std::vector<NPC> EventsFromRecords(std::vector<EventRecord> records) {
    std::vector<NPC> events;
    events.reserve(records.size());
    for (EventRecord& r : records) events.emplace_back(std::move(r));
    return events;
}

}  // namespace rw
