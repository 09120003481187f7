// Maps as JSON text that a person can read, edit, compare and keep under
// version control; and the pieces of it that the database form shares (the
// look of a block or event, short strings with what lies past their text).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Json.h"
#include "common/JsonRead.h"
#include "world/MapFile.h"

namespace rw {

// The JSON form of a map as loading gives it (emitted light and event light
// sums of the cells are 0 by then). Texts become UTF-8.
std::string MapToJson(const MapData& m);
// Reads the JSON form into `out`. On a fault returns false with its path;
// `out` is then unspecified.
bool MapFromJson(std::string_view json, MapData& out, JsonFault& fault);
// Reads the JSON form and writes the map file `path` from it (through a
// temporary file) without holding the grid: the runs of the text are read
// once to check them and once more as they are written, so the memory used
// is about the text's own. A fault in the text gives false with `fault`
// (and writes nothing); a file that cannot be written gives false with an
// empty fault and `writeError`.
bool MapJsonToFile(std::string_view json, const std::string& path, JsonFault& fault, std::string& writeError);

// ---- shared with the database form ------------------------------------------------

// A JSON string literal of Windows-1250 text.
std::string JsonQuote(std::string_view cp1250);

// A look as a JSON object, through the appearance block's field list: shape
// by name, sheet by name, speed, timer, frames, frame, the five flags, the
// side rectangles by side name, then `light` when given; all-zero members
// are left out. Bytes the program never reads go under "unused".
std::string LookJson(const Appearance& a, const Rgb* light);
// Reads a look object; "light" (or "block_light", the same) is allowed only
// when `light` is given.
void ReadLook(const JsonDocument& d, uint32_t node, const std::string& path, Appearance& a, Rgb* light);

// Bytes past the text of short strings and reserved bytes that are not zero,
// gathered for an object's "unused" member: key and hexadecimal bytes.
using UnusedBytes = std::vector<std::pair<std::string, std::string>>;
void WriteUnused(JsonWriter& j, const UnusedBytes& u);

template <size_t N>
void NoteShortString(UnusedBytes& u, const char* key, const ShortStr<N>& s) {
    bool irregular = s.raw[0] > N;
    for (size_t i = s.length() + 1; i <= N && !irregular; ++i) irregular = s.raw[i] != 0;
    if (!irregular) return;
    size_t n = N + 1;
    while (n > 0 && s.raw[n - 1] == 0) --n;
    u.emplace_back(key, HexBytes(s.raw.data(), n));
}
inline void NoteReserved(UnusedBytes& u, const char* key, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) { u.emplace_back(key, HexBytes(p, n)); return; }
}

// The "unused" member of an object being read.
class UnusedReader {
public:
    explicit UnusedReader(JsonObjectReader& owner);
    // The bytes under `key` (at most maxBytes), if present.
    std::optional<std::vector<uint8_t>> take(const char* key, size_t maxBytes);
    void reserved(const char* key, uint8_t* p, size_t n) {
        if (auto b = take(key, n)) { std::fill(p, p + n, 0); std::copy(b->begin(), b->end(), p); }
    }
    template <size_t N>
    void shortString(const char* key, ShortStr<N>& s, const std::string& cpText) {
        if (auto b = take(key, N + 1)) {
            s.raw.fill(0);
            std::copy(b->begin(), b->end(), s.raw.begin());
            if (s.str() == cpText) return;   // the text as it was: keep the bytes exactly
        }
        s.set(cpText);
    }
    void finish() { if (r_) r_->finish(); }

private:
    std::optional<JsonObjectReader> r_;
};

}  // namespace rw
