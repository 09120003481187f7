// Export of a map or "gamedata.vx3" as JSON text, and import of that text
// back into the binary file through the program's own writers.
#pragma once
#include <string>

#include "common/JsonRead.h"

namespace rw {

// Reads `file` (".map" or ".vx3") and gives its JSON form. False with a
// reason (UTF-8) when the file cannot be read or is damaged.
bool ExportJson(const std::string& file, std::string& json, std::string& error);
// Reads the JSON text of `jsonFile` and writes `out` (".map" or ".vx3"
// decides the kind). On any fault nothing is written and `error` names it,
// with the JSON path where the fault lies.
bool ImportJson(const std::string& jsonFile, const std::string& out, std::string& error);

}  // namespace rw
