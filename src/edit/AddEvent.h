// A new event appended to the map's event list (a click on an empty cell in
// event mode, or a stamped copy of the copied event): the authored record,
// made a runtime event the way a map load makes one.
#pragma once
#include <cstddef>
#include <cstdint>

#include "edit/EditCommand.h"
#include "world/Event.h"

namespace rw {

class MapDocument;

// The most events a map file can hold: it counts them in a signed 32-bit
// number.
constexpr size_t kMaxMapEvents = size_t(INT32_MAX);

class AddEvent : public EditCommand {
public:
    // A map that already holds `limit` events takes no more: apply() refuses
    // and changes nothing.
    AddEvent(MapDocument& doc, EventRecord record, size_t limit = kMaxMapEvents);

    bool apply() override;
    void revert() override;
    std::string name() const override;
    size_t memoryBytes() const override;
    int index() const { return index_; }

private:
    MapDocument& doc_;
    EventRecord record_;
    size_t limit_;
    int index_ = -1;
};

}  // namespace rw
