// Values in statements: query expansion, name-to-number resolution, number
// and comma-list reading, the face query of messages, and script error
// reports. Every command handler reaches the game's values through these.
//
// The language has no expression parser: a value is text in which queries
// («this.x», «var(12)», «event.name(Door)», ...) are replaced by what they
// stand for; the result is then read as a number or used as text. Texts are
// Windows-1250 bytes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Numbers.h"
#include "common/Text.h"
#include "runtime/Pictures.h"   // the picture table as queries see it
#include "script/MoveRoute.h"

namespace rw {

class TScriptRun;

// ---- queries -------------------------------------------------------------------

// Groups of queries ExpandQueries may expand (all of them by default).
enum QueryGroups : unsigned {
    QueryThis = 1u << 0,       // this.x this.y this.z this.id this
    QueryVar = 1u << 1,        // var(
    QueryHeroIds = 1u << 2,    // hero.event_id( hero.id(
    QueryEventXyz = 1u << 3,   // event.x( event.y( event.z(
    QueryEventIds = 1u << 4,   // event.id( event.carry_id(
    QueryPicture = 1u << 5,    // picture.*(
    QueryItems = 1u << 6,      // items.num( items.name( items.desc(
    QueryEventName = 1u << 7,  // event.name(
    QueryHeroTexts = 1u << 8,  // hero.name( hero.faceset(
    QueryAll = 0x1FFu,
    // What a goto move reads: this..., var( and event.x/y/z(.
    QueryGoto = QueryThis | QueryVar | QueryEventXyz,
};

// Replaces every query in `text` by its value, in the fixed order (this,
// var, hero ids, event coordinates and ids, pictures, items, event names,
// hero texts), then trims it. `run` is the run whose event is «this»; its
// current statement's remainder may be rewritten (names to numbers). Failed
// lookups are reported and leave their query in the text. A query without
// its ")" is reported with the text after its prefix and not expanded.
// Texts without "this" and without "(" are only trimmed.
void ExpandQueries(TScriptRun& engine, int run, std::string& text, unsigned groups = QueryAll);

// The numbered tables a bracket argument may name.
enum class IdKind { Switch, Variable, Event };

// Resolves a bracket argument: its «var(» queries are expanded; "this" and
// "this.id" give the run's event; a number gives itself (the caller checks
// the range); otherwise the first entry of the kind's table with exactly
// that name, in which case the run's current remainder has the name replaced
// by the number. No match is reported ("Nincs ilyen event: ", "Nincs ilyen
// változó: ", "Nincs ilyen kapcsoló: " + argument) and gives nothing. An
// empty argument never matches a name.
std::optional<int> ResolveId(TScriptRun& engine, int run, const std::string& arg, IdKind kind);

// Cuts k values off the front of `text` at each ",": with too few commas the
// missing middle values are empty and the leftover lands in the last value.
// Values are trimmed.
std::vector<std::string> ReadCommaList(std::string_view text, int k);

// «setface(file, index)» in a message text: sets the engine's current face
// and removes the query from the text. Without a "," the file is empty and
// the whole text is the index; an index that does not read counts its
// leading digits. A «setface(» without ")" is left in the text.
void ApplySetFace(TScriptRun& engine, std::string& text);

// ---- errors --------------------------------------------------------------------

// Reports a script error of run `run`: the text, then " (EventID: " event,
// ", oldal: " page + 1, ", sor: " line + 1, ")". Shown through the platform's
// modal message (the window front end leaves full screen first; headless it
// is recorded and printed) and kept in TScriptRun::errors. The run goes on.
void ReportScriptError(TScriptRun& engine, int run, const std::string& text);

// ---- small text helpers used by commands ------------------------------------------

// Reads a 32-bit integer exactly as ReadInt does (leading blanks, sign,
// decimal or "$"/"x"/"0x" hexadecimal, nothing after), with a quick path for
// short plain decimals, which is what statements mostly hold.
inline std::optional<int32_t> ReadNumber(std::string_view s) {
    size_t i = 0;
    bool neg = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) { neg = s[0] == '-'; i = 1; }
    const size_t digits = s.size() - i;
    if (digits >= 1 && digits <= 9) {
        int32_t v = 0;
        for (; i < s.size(); ++i) {
            unsigned d = static_cast<unsigned char>(s[i]) - unsigned('0');
            if (d > 9) return ReadInt(s);
            v = v * 10 + static_cast<int32_t>(d);
        }
        return neg ? -v : v;
    }
    return ReadInt(s);
}


}  // namespace rw
