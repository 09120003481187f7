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

// A parameterised query as ExpandQueries knows it: its prefix, its group
// and the error text (UTF-8) it reports for an argument that names nothing.
struct QueryForm {
    std::string_view prefix;
    const char* errorUtf8;
    unsigned group;
};
// Every parameterised query, in the order of expansion.
std::vector<QueryForm> QueryForms();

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

// ---- lookups shared with the script checker ---------------------------------------
// The argument rules of the queries and of ResolveId, on the tables alone:
// the interpreter reports what they do not find, the checker (script/
// Checker.h) finds the same before the script runs. Each gives -1 for none.

struct GameDatabase;

// «var(»: a number 0..19999, or the first variable named exactly so (letter
// case and blanks count; the empty text names the first unnamed variable).
int QueryVariable(const GameDatabase& db, std::string_view arg);
// «hero.…(»: a number 1..4, or the first hero whose name is the trimmed text.
int QueryHero(const GameDatabase& db, std::string_view arg);
// «items.…(»: a number 1..1000, or the first item whose trimmed name is the
// trimmed text.
int QueryItem(const GameDatabase& db, std::string_view arg);
// «picture.…(»: a number 1..80 (leading blanks allowed, trailing ones not).
int QueryPictureNumber(std::string_view arg);
// «event.…(»: the trimmed text as a number 0..count-1, or the first event
// (in map order) with exactly that name. `events`: the map's events (NPC or
// EventRecord).
template <class Events>
int QueryEvent(const Events& events, std::string_view arg) {
    if (events.size() == 0) return -1;
    const std::string_view t = TrimView(arg);
    if (auto n = ReadNumber(t)) return *n >= 0 && size_t(*n) < events.size() ? *n : -1;
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].name == t) return static_cast<int>(i);
    return -1;
}

// The first switch or variable named exactly `name`; -1 for none and for the
// empty name.
int FindNamed(const GameDatabase& db, IdKind kind, std::string_view name);
template <class Events>
int FindNamedEvent(const Events& events, std::string_view name) {
    if (name.empty()) return -1;
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].name == name) return static_cast<int>(i);
    return -1;
}

// The error text (UTF-8) ResolveId reports for an argument of `kind` that
// names nothing.
const char* IdErrorUtf8(IdKind kind);

// How ResolveId reads an argument once its «var(» queries are expanded:
// "this" or "this.id", a number (unchecked), a name of the kind's table, or
// nothing (reported by the interpreter). `db` may be null for events.
struct IdText {
    enum How { This, Number, Name, None } how = None;
    int value = -1;
};
template <class Events>
IdText ReadIdText(const GameDatabase* db, const Events& events, std::string_view arg, IdKind kind) {
    if (arg == "this" || arg == "this.id") return {IdText::This, -1};
    if (auto n = ReadNumber(arg)) return {IdText::Number, *n};
    const int found = kind == IdKind::Event ? FindNamedEvent(events, arg) : db ? FindNamed(*db, kind, arg) : -1;
    return found < 0 ? IdText{} : IdText{IdText::Name, found};
}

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

}  // namespace rw
