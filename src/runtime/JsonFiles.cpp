/*
 * Converts between the binary map and game database files and their JSON text. Export picks the
 * format by the file's extension, maps the file, parses it with the binary readers and turns the
 * result into JSON. Import maps the JSON file, checks its size, reads the document's "kind" and
 * hands the text either to the map writer or to the database reader, followed by BuildGameData and
 * an atomic file write. Every failure returns false with a message that starts with the file it
 * concerns.
 */
#include "runtime/JsonFiles.h"

#include <memory>

#include "common/Bytes.h"
#include "common/Text.h"
#include "world/GameData.h"
#include "world/GameDataJson.h"
#include "world/MapJson.h"

namespace rw {

namespace {
enum class Kind { Map, GameData, Unknown };

// The suffix test runs on the lowered path, so "Level.MAP" counts as a map; any other ending is
// Unknown.
Kind KindOf(const std::string& path) {
    std::string low = LowerAscii(path);
    auto ends = [&](const std::string& e) { return low.size() >= e.size() && low.compare(low.size() - e.size(), e.size(), e) == 0; };
    if (ends(".map")) return Kind::Map;
    if (ends(".vx3")) return Kind::GameData;
    return Kind::Unknown;
}
}  // namespace

bool ExportJson(const std::string& file, std::string& json, std::string& error) {
    Kind kind = KindOf(file);
    if (kind == Kind::Unknown) {
        error = file + ": ismeretlen fájlfajta (.map vagy .vx3 lehet)";
        return false;
    }
    // A map is read straight from the mapped file: no copy of its bytes.
    MappedFile mapped;
    if (!mapped.open(file)) {
        error = file + ": a fájl nem olvasható";
        return false;
    }
    if (kind == Kind::Map) {
        MapData m;
        MapParseResult r = ParseMap(mapped.data(), mapped.size(), m);
        if (!r.ok) {
            error = file + ": " + Cp1250ToUtf8(r.error);
            return false;
        }
        json = MapToJson(m);
        return true;
    }
    // The database parser takes a vector, so the mapped bytes are copied here, unlike the map path
    // above.
    std::vector<uint8_t> bytes(mapped.data(), mapped.data() + mapped.size());
    auto db = std::make_unique<GameDatabase>();
    GameDataParse r = ParseGameData(bytes, *db);
    if (r.status != GameDataParse::Ok) {
        error = file + ": " + Cp1250ToUtf8(r.error);
        return false;
    }
    json = GameDataToJson(*db);
    return true;
}

bool ImportJson(const std::string& jsonFile, const std::string& out, std::string& error) {
    // The file is mapped, not copied: the reader's nodes are what it costs.
    MappedFile mapped;
    if (!mapped.open(jsonFile)) {
        error = jsonFile + ": a fájl nem olvasható";
        return false;
    }
    // This bound applies to both kinds and is checked before any parsing; the sizes in the message
    // are in whole megabytes, rounded down by the shift.
    if (mapped.size() > kMaxImportBytes) {
        error = jsonFile + ": " + std::to_string(mapped.size() >> 20) + " MB, legfeljebb " +
                std::to_string(kMaxImportBytes >> 20) + " MB JSON olvasható be (ekkora térkép nem készül)";
        return false;
    }
    std::string_view json(reinterpret_cast<const char*>(mapped.data()), mapped.size());
    // The document says what it is; the output's name does not matter.
    const std::string kindText = JsonPeekKind(json);
    // Only the document's own "kind" is used: "map" or "gamedata", anything else is refused, and
    // the message says whether the field was missing or held another value.
    Kind kind = kindText == "map" ? Kind::Map : kindText == "gamedata" ? Kind::GameData : Kind::Unknown;
    if (kind == Kind::Unknown) {
        error = jsonFile + ": kind: \"map\" vagy \"gamedata\" kell ide" +
                (kindText.empty() ? std::string(", nincs megadva") : ", nem \"" + kindText + "\"");
        return false;
    }
    JsonFault fault;
    if (kind == Kind::Map) {
        std::string why;
        if (!MapJsonToFile(json, out, fault, why)) {
            // An empty reason means the fault lies in the JSON text, so it is reported against
            // jsonFile with its JSON path; otherwise the reason concerns writing out.
            error = why.empty() ? jsonFile + ": " + fault.text() : out + ": " + why;
            return false;
        }
        return true;
    }
    // The tighter bound is checked only once the kind is known, so a 100 MB map text passes here
    // while a 100 MB database text is refused.
    if (mapped.size() > kMaxGameDataImportBytes) {
        error = jsonFile + ": " + std::to_string(mapped.size() >> 20) + " MB, legfeljebb " +
                std::to_string(kMaxGameDataImportBytes >> 20) + " MB adatbázis-JSON olvasható be (ekkora adatbázis nem készül)";
        return false;
    }
    auto db = std::make_unique<GameDatabase>();
    if (!GameDataFromJson(json, *db, fault)) {
        error = jsonFile + ": " + fault.text();
        return false;
    }
    std::string why;
    // The file is built and written only after the whole document has been read without a fault,
    // so a bad document leaves out untouched.
    if (!WriteFileAtomic(out, BuildGameData(*db), &why)) {
        error = out + ": " + why;
        return false;
    }
    return true;
}

}  // namespace rw
