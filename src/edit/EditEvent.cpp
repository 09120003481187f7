/*
 * Replaces one event's authored record, and optionally its shown flag, as an undoable step. Each
 * apply() first copies the event's current record and flag into before_ and visibleBefore_, and
 * revert() writes that copy back. Both tell the document's listeners that the event changed.
 */
#include "edit/EditEvent.h"

#include "common/Text.h"
#include "edit/EventLights.h"
#include "edit/MapDocument.h"

namespace rw {

EditEvent::EditEvent(MapDocument& doc, int index, EventRecord after, uint64_t mergeKey, std::optional<bool> visible)
    : doc_(doc), index_(index), after_(std::move(after)), mergeKey_(mergeKey), visible_(visible) {}

std::string EditEvent::name() const { return Hu("Esemény módosítása"); }

bool EditEvent::apply() {
    World& w = doc_.world();
    if (!w.validEvent(index_)) {
        error_ = Hu("Nincs ilyen esemény: ") + std::to_string(index_);
        return false;
    }
    NPC& e = w.events[size_t(index_)];
    before_ = e.record();
    visibleBefore_ = e.visible;
    // The step counts as unchanged only when the records are equal and the flag, if one was given,
    // already has that value; the stack then drops the command.
    unchanged_ = before_ == after_ && (!visible_ || *visible_ == e.visible);
    if (unchanged_) return true;
    ReplaceEventRecord(doc_.grid(), e, after_);
    if (visible_) e.visible = *visible_;
    doc_.notifyEvent(index_, EventChange::Changed);
    return true;
}

void EditEvent::revert() {
    World& w = doc_.world();
    if (!w.validEvent(index_)) return;
    NPC& e = w.events[size_t(index_)];
    ReplaceEventRecord(doc_.grid(), e, before_);
    e.visible = visibleBefore_;
    doc_.notifyEvent(index_, EventChange::Changed);
}

bool EditEvent::mergeWith(const EditCommand& next) {
    auto* n = dynamic_cast<const EditEvent*>(&next);
    // A zero key never merges. Only edits of the same event in the same document with the same
    // nonzero key fold together, and before_ keeps what this command saw before the first edit.
    if (!n || &n->doc_ != &doc_ || n->index_ != index_ || mergeKey_ == 0 || n->mergeKey_ != mergeKey_)
        return false;
    after_ = n->after_;
    if (n->visible_) visible_ = n->visible_;
    return true;
}

size_t EditEvent::memoryBytes() const {
    size_t n = sizeof(*this);
    for (const EventRecord* r : {&before_, &after_}) {
        n += r->setupScript.capacity() + r->name.capacity();
        for (auto& p : r->pages) n += p.capacity();
    }
    return n;
}

}  // namespace rw
