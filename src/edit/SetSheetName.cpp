/*
 * Changes one of the map settings' three sheet names as an undoable command. field picks the name
 * by kind; apply keeps the old value in before_ and writes the new one, and revert writes before_
 * back. Both report the sheets as changed.
 */
#include "edit/SetSheetName.h"

#include "common/Text.h"
#include "edit/MapDocument.h"

namespace rw {

SetSheetName::SetSheetName(MapDocument& doc, int kind, const std::string& name) : doc_(doc), kind_(kind) {
    after_.set(name);
}

std::string SetSheetName::name() const {
    static const char* names[3] = {"Chipset választása", "Charset választása", "Animációs lap választása"};
    // An out-of-range kind still gets the first label instead of indexing past the array.
    return Hu(kind_ >= 0 && kind_ <= 2 ? names[kind_] : names[0]);
}

ShortStr<200>* SetSheetName::field() {
    MapSettings& s = doc_.world().settings;
    switch (kind_) {
        case 0: return &s.chipset;
        case 1: return &s.charset;
        case 2: return &s.animation;
        default: return nullptr;
    }
}

bool SetSheetName::apply() {
    ShortStr<200>* f = field();
    if (!f) {
        error_ = Hu("Ismeretlen lap: ") + std::to_string(kind_);
        return false;
    }
    before_ = *f;
    *f = after_;
    doc_.notifySetting(MapSetting::Sheets);
    return true;
}

void SetSheetName::revert() {
    if (ShortStr<200>* f = field()) *f = before_;
    doc_.notifySetting(MapSetting::Sheets);
}

}  // namespace rw
