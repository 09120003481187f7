/*
 * Sets all six panorama names of the map settings as one undoable command, keeping the six
 * previous names for revert and reporting the panoramas as changed.
 */
#include "edit/SetSkyBox.h"

#include "common/Text.h"
#include "edit/MapDocument.h"

namespace rw {

SetSkyBox::SetSkyBox(MapDocument& doc, const std::array<std::string, 6>& names) : doc_(doc) {
    for (size_t i = 0; i < 6; ++i) after_[i].set(names[i]);
}

std::string SetSkyBox::name() const { return Hu("Panoráma beállítása"); }

bool SetSkyBox::apply() {
    auto& p = doc_.world().settings.panorama;
    for (size_t i = 0; i < 6; ++i) {
        // Each old name is kept just before it is overwritten.
        before_[i] = p[i];
        p[i] = after_[i];
    }
    doc_.notifySetting(MapSetting::Panoramas);
    return true;
}

void SetSkyBox::revert() {
    auto& p = doc_.world().settings.panorama;
    for (size_t i = 0; i < 6; ++i) p[i] = before_[i];
    doc_.notifySetting(MapSetting::Panoramas);
}

}  // namespace rw
