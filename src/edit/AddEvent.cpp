/*
 * Appends a copy of the stored record to the map's events on apply and remembers its index. On
 * revert it lifts that event's light and erases it, and the document is notified both ways.
 */
#include "edit/AddEvent.h"

#include "common/Text.h"
#include "edit/MapDocument.h"

namespace rw {

AddEvent::AddEvent(MapDocument& doc, EventRecord record, size_t limit)
    : doc_(doc), record_(std::move(record)), limit_(limit) {}

std::string AddEvent::name() const { return Hu("Új esemény"); }

bool AddEvent::apply() {
    auto& events = doc_.world().events;
    if (events.size() >= limit_) {
        error_ = Hu("A térkép nem tárolhat több eseményt (legfeljebb ") + std::to_string(limit_) + ").";
        return false;
    }
    // record_ is copied, not moved, so a redo after an undo appends the same record again.
    events.emplace_back(record_);
    index_ = int(events.size()) - 1;
    doc_.notifyEvent(index_, EventChange::Added);
    return true;
}

void AddEvent::revert() {
    auto& events = doc_.world().events;
    // An index outside the list makes revert do nothing.
    if (index_ < 0 || index_ >= int(events.size())) return;
    // The per-frame event update may have spread its light since.
    LiftEventLight(doc_.grid(), events[size_t(index_)]);
    events.erase(events.begin() + index_);
    doc_.notifyEvent(index_, EventChange::Removed);
}

size_t AddEvent::memoryBytes() const {
    size_t n = sizeof(*this) + record_.setupScript.capacity() + record_.name.capacity();
    for (auto& p : record_.pages) n += p.capacity();
    return n;
}

}  // namespace rw
