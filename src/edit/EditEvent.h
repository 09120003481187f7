// An event's authored record edited as a whole (the event window's OK, the
// tools written into the event being edited): the record before and after.
// The runtime state stays: the event keeps its position (MoveEvent moves it)
// and a placed light follows the new colour. The event window's "ON" box
// sets the shown flag, which is not part of the record (a map load shows
// every event) but undoes with it.
#pragma once
#include <cstdint>
#include <optional>

#include "edit/EditCommand.h"
#include "world/Event.h"

namespace rw {

class MapDocument;

class EditEvent : public EditCommand {
public:
    // `mergeKey` != 0: consecutive edits of the same event with the same key
    // are one step (the look changing while the author drags on the sheet).
    EditEvent(MapDocument& doc, int index, EventRecord after, uint64_t mergeKey = 0,
              std::optional<bool> visible = std::nullopt);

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
    std::optional<bool> visible_;
    bool visibleBefore_ = true;
    bool unchanged_ = false;
};

}  // namespace rw
