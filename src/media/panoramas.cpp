/*
 * Holds the panorama dialog's captions in slot order, cuts a comma list into the six slot names
 * and stores them in the map settings.
 */
#include "media/panoramas.h"


namespace rw {

const std::array<const char*, kPanoramaSlots> kPanoramaCaptions = {
    "Talaj", "Tető", "Dél", "Kelet", "Észak", "Nyugat"};

std::array<std::string, kPanoramaSlots> SplitPanoramaNames(std::string_view text) {
    std::array<std::string, kPanoramaSlots> names;
    size_t pos = 0;
    bool done = false;
    // "a,,b" gives "a", "", "b" and three empty names; with seven parts, the seventh is dropped.
    for (auto& n : names) {
        if (done) break;
        size_t comma = text.find(',', pos);
        if (comma == std::string_view::npos) {
            n = std::string(text.substr(pos));
            done = true;
        } else {
            n = std::string(text.substr(pos, comma - pos));
            pos = comma + 1;
        }
    }
    return names;
}

void SetPanorama(MapSettings& settings, const std::array<std::string, kPanoramaSlots>& names,
                 const std::function<void()>& loadSkyBox) {
    // loadSkyBox runs only after all six names are stored.
    for (int i = 0; i < kPanoramaSlots; ++i) settings.panorama[i].set(names[size_t(i)]);
    if (loadSkyBox) loadSkyBox();
}

}  // namespace rw
