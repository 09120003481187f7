// The six panorama names of the map (the panorama dialog's OK), slot order
// ground, top, south, east, north, west. Names are cut to 200 characters.
#pragma once
#include <array>
#include <string>

#include "edit/EditCommand.h"
#include "world/Cell.h"

namespace rw {

class MapDocument;

class SetSkyBox : public EditCommand {
public:
    // Names in Windows-1250.
    SetSkyBox(MapDocument& doc, const std::array<std::string, 6>& names);

    bool apply() override;
    void revert() override;
    std::string name() const override;

private:
    MapDocument& doc_;
    std::array<ShortStr<200>, 6> before_, after_;
};

}  // namespace rw
