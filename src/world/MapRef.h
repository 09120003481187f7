// A map reference: folder relative to the project folder with its trailing
// "/", and the file name.
#pragma once
#include <string>

namespace rw {

struct MapRef {
    std::string folder;
    std::string file;
    bool operator==(const MapRef&) const = default;
};

}  // namespace rw
