// A new event appended to the map's event list (a click on an empty cell in
// event mode, or a stamped copy of the copied event): the authored record,
// made a runtime event the way a map load makes one.
#pragma once
#include "edit/EditCommand.h"
#include "world/Event.h"

namespace rw {

class MapDocument;

class AddEvent : public EditCommand {
public:
    AddEvent(MapDocument& doc, EventRecord record);

    bool apply() override;
    void revert() override;
    std::string name() const override;
    size_t memoryBytes() const override;
    int index() const { return index_; }

private:
    MapDocument& doc_;
    EventRecord record_;
    int index_ = -1;
};

}  // namespace rw
