/*
 * Turns a settings change into an ordered list of smaller commands, a resize first and then one
 * rename per changed sheet, and runs them as one all-or-nothing step.
 */
#include "edit/EditMapSettings.h"

#include "common/Text.h"
#include "edit/ResizeMap.h"
#include "edit/SetSheetName.h"

namespace rw {

EditMapSettings::EditMapSettings(MapDocument& doc, const MapSettingsChange& c) : note_(c.note) {
    if (c.size) parts_.push_back(std::make_unique<ResizeMap>(doc, (*c.size)[0], (*c.size)[1], (*c.size)[2], c.repeating));
    for (int k = 0; k < 3; ++k)
        if (c.sheets[size_t(k)]) parts_.push_back(std::make_unique<SetSheetName>(doc, k, *c.sheets[size_t(k)]));
}

std::string EditMapSettings::name() const {
    // One part goes by its own name.
    return (parts_.size() == 1 ? parts_[0]->name() : Hu("Térkép beállításai")) + note_;
}

bool EditMapSettings::apply() {
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (parts_[i]->apply()) continue;
        error_ = parts_[i]->error();
        while (i-- > 0) parts_[i]->revert();
        return false;
    }
    return true;
}

void EditMapSettings::revert() {
    // Reverse order, so each part is undone against the state it produced.
    for (size_t i = parts_.size(); i-- > 0;) parts_[i]->revert();
}

size_t EditMapSettings::memoryBytes() const {
    size_t n = sizeof(*this);
    for (const auto& p : parts_) n += p->memoryBytes();
    return n;
}

}  // namespace rw
