/*
 * Removes every event in one cell, lifting each one's light, and keeps each removed event with the
 * index it had at the moment it was removed. The first apply scans and records, and a redo replays
 * the recorded indices in the same order. Revert reinserts the events last to first, so each index
 * is valid again when it is reached.
 */
#include "edit/DeleteEvents.h"

#include "common/Text.h"
#include "edit/MapDocument.h"

namespace rw {

DeleteEvents::DeleteEvents(MapDocument& doc, int z, int x, int y) : doc_(doc), z_(z), x_(x), y_(y) {}

std::string DeleteEvents::name() const { return Hu("Esemény törlése"); }

bool DeleteEvents::apply() {
    auto& events = doc_.world().events;
    WorldGrid& g = doc_.grid();
    if (removed_.empty()) {
        // The scan goes on from the same index after a removal, so the event
        // that moved into it is examined too.
        for (size_t i = 0; i < events.size();) {
            const NPC& e = events[i];
            if (e.x == x_ && e.y == y_ && e.z == z_) {
                // Recorded indices are positions after the earlier removals: events at 2 and 5 are
                // stored as 2 and 4.
                removed_.emplace_back(int(i), e);
                LiftEventLight(g, events[i]);
                events.erase(events.begin() + long(i));
                doc_.notifyEvent(int(i), EventChange::Removed);
            } else {
                ++i;
            }
        }
        if (removed_.empty()) {
            error_ = Hu("Nincs esemény a kurzor alatt.");
            return false;
        }
        return true;
    }
    for (auto& [i, rec] : removed_) {
        // A redo skips an index past the list's end instead of erasing beyond it.
        if (i >= int(events.size())) continue;
        LiftEventLight(g, events[size_t(i)]);
        events.erase(events.begin() + i);
        doc_.notifyEvent(i, EventChange::Removed);
    }
    return true;
}

void DeleteEvents::revert() {
    auto& events = doc_.world().events;
    WorldGrid& g = doc_.grid();
    // Reverse order undoes the removals one by one: reinserting at 4 and then at 2 gives back
    // positions 2 and 5.
    for (size_t k = removed_.size(); k-- > 0;) {
        const auto& [i, rec] = removed_[k];
        // Clamped to the list's end, so the insert position is always valid.
        const int at = std::min(i, int(events.size()));
        NPC& e = *events.insert(events.begin() + at, rec);
        // Only events recorded with their light placed get it back.
        if (e.lightPlaced) PlaceEventLight(g, e);
        doc_.notifyEvent(at, EventChange::Added);
    }
}

size_t DeleteEvents::memoryBytes() const {
    size_t n = sizeof(*this);
    for (auto& [i, r] : removed_) {
        n += sizeof(i) + sizeof(r) + r.setupScript.capacity() + r.name.capacity();
        for (auto& p : r.pages) n += p.capacity();
    }
    return n;
}

}  // namespace rw
