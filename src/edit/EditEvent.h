// An event's authored record edited as a whole (the event window's OK, the
// tools written into the event being edited): the record before and after.
// The runtime state stays: the event keeps its position (MoveEvent moves it)
// and a placed light follows the new colour.
#pragma once
#include <cstdint>

#include "edit/EditCommand.h"
#include "world/Event.h"

namespace rw {

class MapDocument;

class EditEvent : public EditCommand {
public:
    // `mergeKey` != 0: consecutive edits of the same event with the same key
    // are one step (the look changing while the author drags on the sheet).
    EditEvent(MapDocument& doc, int index, EventRecord after, uint64_t mergeKey = 0);

    bool apply() override;
    void revert() override;
    std::string name() const override;
    bool mergeWith(const EditCommand& next) override;
    size_t memoryBytes() const override;
    bool changedNothing() const override { return unchanged_; }

private:
    MapDocument& doc_;
    int index_;
    EventRecord before_, after_;
    uint64_t mergeKey_;
    bool unchanged_ = false;
};

}  // namespace rw
