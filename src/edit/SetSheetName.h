// One of the map's three sheet names (chipset 0, charset 1, animation
// sheet 2), as the map settings dialog's pickers set it.
#pragma once
#include <string>

#include "edit/EditCommand.h"
#include "world/Cell.h"

namespace rw {

class MapDocument;

class SetSheetName : public EditCommand {
public:
    SetSheetName(MapDocument& doc, int kind, const std::string& name);

    bool apply() override;   // false for a kind other than 0..2
    void revert() override;
    std::string name() const override;
    int kind() const { return kind_; }

private:
    ShortStr<200>* field();
    MapDocument& doc_;
    int kind_;
    ShortStr<200> before_, after_;
};

}  // namespace rw
