// The map settings dialog's OK on the open map as one step: the new size
// and repeat flag (when they changed) and the sheet names that changed.
// Applied in that order and reverted in the reverse one; when a part cannot
// be applied, the parts already applied are taken back and nothing changes.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "edit/EditCommand.h"

namespace rw {

class MapDocument;

struct MapSettingsChange {
    // The new counts [z, x, y] and repeat flag; none: the size stays.
    std::optional<std::array<int, 3>> size;
    bool repeating = false;
    // The new chipset, charset and animation sheet names; none: unchanged.
    std::array<std::optional<std::string>, 3> sheets;
    // Said after the step's name in the menu (Windows-1250): what went with
    // the step but cannot be undone (the file's new name).
    std::string note;
    bool empty() const { return !size && !sheets[0] && !sheets[1] && !sheets[2]; }
};

class EditMapSettings : public EditCommand {
public:
    EditMapSettings(MapDocument& doc, const MapSettingsChange& change);

    bool apply() override;
    void revert() override;
    std::string name() const override;
    size_t memoryBytes() const override;

private:
    std::vector<std::unique_ptr<EditCommand>> parts_;
    std::string note_;
};

}  // namespace rw
