/*
 * Turns a GameDatabase into JSON text and back. GameDataToJson builds each table's rows as
 * separate strings and skips every record that is empty; Table then joins the rows under the
 * "kind" member. GameDataFromJson parses the text, and ReadTable walks each table's array, checks
 * each "id" and hands the element to that table's reader. Switches and variables are written by
 * hand, and their names go through the shared "unused" helpers. Animations, heroes and items each
 * use one field list for both directions, through Row and ReadRow. Faults are thrown as JsonFault
 * and caught once, at the top of GameDataFromJson.
 */
#include "world/GameDataJson.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "world/MapJson.h"
#include "world/RecordJson.h"

namespace rw {

namespace {

// Writes the record into a scratch ByteWriter and calls it empty only when every stored byte is
// zero, so a record with any single nonzero field is kept.
template <class R>
bool IsEmpty(const R& rec) {
    ByteWriter w;
    rec.write(w);
    return std::all_of(w.buffer().begin(), w.buffer().end(), [](uint8_t b) { return b == 0; });
}
// Looks at all N raw bytes, not just the text, so bytes left after the text's end still make the
// name count as non-empty.
template <size_t N>
bool IsEmpty(const ShortStr<N>& s) {
    return std::all_of(s.raw.begin(), s.raw.end(), [](uint8_t b) { return b == 0; });
}

// An empty text gets no member at all.
void Text(JsonWriter& j, const char* key, const std::string& cp) {
    if (!cp.empty()) j.field(key, Cp1250ToJsonText(cp));
}
// A zero value writes nothing and 1 writes true. Any other value is written as its number, e.g. 2
// gives "on": 2, so no stored value is lost.
void Flag(JsonWriter& j, const char* key, uint8_t v) {
    if (!v) return;
    j.key(key);
    if (v == 1) j.value(true); else j.value(int(v));
}
// A record of a table through its field list: its members after its "id".
template <class R, class List>
std::string Row(int id, const R& rec, List list) {
    // The field list fills `out` with the record's members. A record with none gives {"id":7},
    // with no comma after the id.
    JsonFieldOut out;
    list(out, rec);
    const std::string m = out.members();
    return "{\"id\":" + std::to_string(id) + (m.empty() ? "" : "," + m) + "}";
}
template <class R, class List>
void ReadRow(JsonObjectReader& r, R& rec, List list) {
    // Resets the record first, so any field the JSON leaves out reads as its default rather than
    // as a leftover value.
    rec = R{};
    JsonFieldIn in(r);
    list(in, rec);
    in.finish();
}

// One table: an array of records, each with its "id".
void ReadTable(const JsonDocument& d, JsonObjectReader& top, const char* key, int first, int last,
               const std::function<void(JsonObjectReader&, int)>& read) {
    // A missing table is not a fault: its records keep what db already held.
    uint32_t n = top.take(key);
    if (n == JsonNode::kNone) return;
    JsonExpect(d, n, JsonType::Array, key);
    // One flag per possible id, indexed by the id itself. For tables that start at 1, slot 0 is
    // never set.
    std::vector<bool> seen(size_t(last + 1), false);
    size_t i = 0;
    for (uint32_t e = d.node(n).first; e != JsonNode::kNone; e = d.node(e).next, ++i) {
        JsonObjectReader r(d, e, std::string(key) + "[" + std::to_string(i) + "]");
        // JsonInt keeps the id within [first, last], which also keeps it inside `seen`. A repeated
        // id fails at its own path, e.g. "heroes[1].id".
        int id = int(JsonInt(d, r.need("id"), r.path("id"), first, last));
        if (seen[size_t(id)]) JsonFail(r.path("id"), "a(z) " + std::to_string(id) + ". rekord már szerepelt");
        seen[size_t(id)] = true;
        read(r, id);
        r.finish();
    }
}

// An empty table is written as "key": [] on one line. `last` decides whether the closing line ends
// with a comma, so only the final table may pass true.
void Table(std::string& out, const char* key, const std::vector<std::string>& rows, bool last) {
    if (rows.empty()) {
        out += "  \"" + std::string(key) + "\": []" + (last ? "\n" : ",\n");
        return;
    }
    out += "  \"" + std::string(key) + "\": [\n";
    for (size_t i = 0; i < rows.size(); ++i) out += "    " + rows[i] + (i + 1 == rows.size() ? "\n" : ",\n");
    out += last ? "  ]\n" : "  ],\n";
}

}  // namespace

std::string GameDataToJson(const GameDatabase& db) {
    std::vector<std::string> switches, variables, animations, heroes, items;
    // A switch is written only when it is on or when its name holds any nonzero byte.
    for (int i = 0; i < kSwitchCount; ++i) {
        const auto& name = db.switchNames[size_t(i)];
        uint8_t v = db.switches[size_t(i)];
        if (!v && IsEmpty(name)) continue;
        JsonWriter j;
        j.beginObject().field("id", i);
        Text(j, "name", name.str());
        Flag(j, "on", v);
        // NoteShortString fills u under the key "name". WriteUnused adds an "unused" object only
        // when u is not empty.
        UnusedBytes u;
        NoteShortString(u, "name", name);
        WriteUnused(j, u);
        switches.push_back(j.endObject().str());
    }
    for (int i = 0; i < kVariableCount; ++i) {
        const auto& name = db.variableNames[size_t(i)];
        int32_t v = db.variables[size_t(i)];
        // A variable is skipped only when both its value is zero and its name bytes are all zero.
        if (!v && IsEmpty(name)) continue;
        JsonWriter j;
        j.beginObject().field("id", i);
        Text(j, "name", name.str());
        if (v) j.field("value", int(v));
        UnusedBytes u;
        NoteShortString(u, "name", name);
        WriteUnused(j, u);
        variables.push_back(j.endObject().str());
    }
    // Animations, heroes and items are numbered from 1, so index 0 of these arrays is never
    // written.
    for (int i = 1; i <= kAnimationCount; ++i)
        if (!IsEmpty(db.animations[size_t(i)]))
            animations.push_back(Row(i, db.animations[size_t(i)], [](auto& io, auto& r) { AnimationFields(io, r); }));
    for (int i = 1; i <= kHeroCount; ++i)
        if (!IsEmpty(db.heroes[size_t(i)]))
            heroes.push_back(Row(i, db.heroes[size_t(i)], [](auto& io, auto& r) { HeroFields(io, r); }));
    for (int i = 1; i <= kItemCount; ++i)
        if (!IsEmpty(db.items[size_t(i)]))
            items.push_back(Row(i, db.items[size_t(i)], [](auto& io, auto& r) { ItemFields(io, r); }));
    // The tables are written in a fixed order, with items last so that only it closes without a
    // comma.
    std::string out = "{\n  \"kind\": \"gamedata\",\n";
    Table(out, "switches", switches, false);
    Table(out, "variables", variables, false);
    Table(out, "animations", animations, false);
    Table(out, "heroes", heroes, false);
    Table(out, "items", items, true);
    out += "}\n";
    return out;
}

bool GameDataFromJson(std::string_view json, GameDatabase& db, JsonFault& fault) {
    JsonDocument d;
    std::string error;
    // A text that does not parse gives a fault with an empty path and the parser's message.
    if (!d.parse(json, error)) {
        fault = JsonFault{"", error};
        return false;
    }
    try {
        JsonObjectReader top(d, d.root(), "");
        JsonExpectKind(top, "gamedata");
        // Switch ids run from 0. The text is read before UnusedReader takes "unused" from r, and
        // shortString then sets the stored name from the text and that member.
        ReadTable(d, top, "switches", 0, kSwitchCount - 1, [&](JsonObjectReader& r, int id) {
            std::string name = r.text("name", 25);
            db.switches[size_t(id)] = r.flag("on");
            UnusedReader u(r);
            u.shortString("name", db.switchNames[size_t(id)], name);
            u.finish();
        });
        ReadTable(d, top, "variables", 0, kVariableCount - 1, [&](JsonObjectReader& r, int id) {
            std::string name = r.text("name", 25);
            // Any value in the full int32 range is accepted.
            db.variables[size_t(id)] = int32_t(r.integer("value", INT32_MIN, INT32_MAX));
            UnusedReader u(r);
            u.shortString("name", db.variableNames[size_t(id)], name);
            u.finish();
        });
        // Record tables start at id 1, matching the writer.
        ReadTable(d, top, "animations", 1, kAnimationCount, [&](JsonObjectReader& r, int id) {
            ReadRow(r, db.animations[size_t(id)], [](auto& io, auto& rec) { AnimationFields(io, rec); });
        });
        ReadTable(d, top, "heroes", 1, kHeroCount, [&](JsonObjectReader& r, int id) {
            ReadRow(r, db.heroes[size_t(id)], [](auto& io, auto& rec) { HeroFields(io, rec); });
        });
        ReadTable(d, top, "items", 1, kItemCount, [&](JsonObjectReader& r, int id) {
            ReadRow(r, db.items[size_t(id)], [](auto& io, auto& rec) { ItemFields(io, rec); });
        });
        // Runs only after every table has been taken from top.
        top.finish();
    } catch (const JsonFault& f) {
        fault = f;
        return false;
    }
    return true;
}

}  // namespace rw
