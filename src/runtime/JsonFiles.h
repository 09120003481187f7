// Export of a map or "gamedata.vx3" as JSON text, and import of that text
// back into the binary file through the program's own writers.
#pragma once
#include <string>

#include "common/JsonRead.h"

namespace rw {

// Reads `file` (".map" or ".vx3") and gives its JSON form. False with a
// reason (UTF-8) when the file cannot be read or is damaged.
bool ExportJson(const std::string& file, std::string& json, std::string& error);
// The largest JSON text ImportJson reads: far above any map an author
// makes. A map's grid is read from the text as it is written, so a map
// costs about its text in memory; a database is read whole (about ten times
// its text), and its text is far smaller than this even with every record
// full and every letter escaped, so it has a bound of its own.
inline constexpr size_t kMaxImportBytes = size_t(256) << 20;
inline constexpr size_t kMaxGameDataImportBytes = size_t(32) << 20;
// Reads the JSON text of `jsonFile` and writes `out`; the document's "kind"
// ("map" or "gamedata") decides what is written. On any fault nothing is
// written and `error` names it, with the JSON path where the fault lies.
bool ImportJson(const std::string& jsonFile, const std::string& out, std::string& error);

}  // namespace rw
