// Panorama settings: the six sky box pictures of the current map, kept in
// the map settings record as names of files in "panorama/".
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "world/Cell.h"

namespace rw {

constexpr int kPanoramaSlots = 6;
constexpr size_t kPanoramaNameCapacity = 200;

// Slot order of the names: bottom, top, south, east, north, west.
enum PanoramaSlot { PanoBottom = 0, PanoTop, PanoSouth, PanoEast, PanoNorth, PanoWest };

// The group captions of the panorama dialog, UTF-8 (convert with Hu()).
extern const std::array<const char*, kPanoramaSlots> kPanoramaCaptions;

// Cuts "a,b,c,d,e,f" into six names: each name is the text before the next
// ",", or all that is left when no "," remains, after which the names are
// empty. Names are not trimmed.
std::array<std::string, kPanoramaSlots> SplitPanoramaNames(std::string_view text);

// Puts the six names (cut to 200 characters) into the map settings, then
// calls `loadSkyBox` to load the sky box from them.
void SetPanorama(MapSettings& settings, const std::array<std::string, kPanoramaSlots>& names,
                 const std::function<void()>& loadSkyBox);

}  // namespace rw
