/*
 * Reads the game's database, world and script runs through the form to build display rows in
 * UTF-8, and turns the requested changes into closures. Each setter, Teleport and StartPage checks
 * its arguments first; when they are out of range, it puts the reason in why and queues nothing.
 * ApplyPending runs the queue in order and empties it. RunLine splits a text command and
 * dispatches it to one of these requests, and Dump writes the debugger's state as one JSON object.
 */
#include "root/Debugger.h"

#include <sstream>

#include "common/Bytes.h"
#include "common/Json.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "root/RunnerOptions.h"
#include "root/Unit1.h"
#include "runtime/Functionform.h"
#include "script/ScriptUnit.h"

namespace rw {

namespace {

bool Refuse(std::string& why, const std::string& text) {
    why = text;
    return false;
}

}  // namespace

// ---- what it shows ------------------------------------------------------------------

int GameDebugger::PageCount(bool variables) {
    // This is a ceiling division: with a count of 45, (45+19)/20 gives 3 pages.
    return ((variables ? kVariableCount : kSwitchCount) + kPageSize - 1) / kPageSize;
}

std::vector<GameDebugger::NamedValue> GameDebugger::Page(bool variables, int page) const {
    std::vector<NamedValue> rows;
    const GameDatabase& db = *f_.game.db;
    const int count = variables ? kVariableCount : kSwitchCount;
    // A negative page yields no rows, and the last page may be short; page 2 covers numbers 40
    // through 59.
    for (int n = page * kPageSize; page >= 0 && n < count && n < (page + 1) * kPageSize; ++n) {
        const size_t i = size_t(n);
        // Switches are stored as bytes and widened to int32, so both kinds share one row type.
        rows.push_back({n, Cp1250ToUtf8((variables ? db.variableNames[i] : db.switchNames[i]).str()),
                        variables ? db.variables[i] : int32_t(db.switches[i])});
    }
    return rows;
}

std::vector<GameDebugger::HeroRow> GameDebugger::Heroes() const {
    std::vector<HeroRow> rows;
    // Heroes are numbered from 1, so element 0 of the array is not listed.
    for (int h = 1; h <= kHeroCount; ++h) {
        const HeroRecord& r = f_.game.db->heroes[size_t(h)];
        rows.push_back({h, Cp1250ToUtf8(r.name.str()), r.inParty != 0, r.hp, r.hpMax, r.mp, r.mpMax, r.level, r.exp});
    }
    return rows;
}

std::vector<GameDebugger::NamedValue> GameDebugger::Items() const {
    std::vector<NamedValue> rows;
    for (int n = 1; n <= kItemCount; ++n) {
        const ItemRecord& it = f_.game.db->items[size_t(n)];
        if (it.count) rows.push_back({n, Cp1250ToUtf8(it.name.str()), it.count});
    }
    return rows;
}

std::vector<GameDebugger::EventRow> GameDebugger::Events() const {
    std::vector<EventRow> rows;
    const auto& events = f_.game.world.events;
    for (size_t i = 0; i < events.size(); ++i) {
        const NPC& e = events[i];
        EventRow r{int(i), Cp1250ToUtf8(e.name), e.x, e.y, e.z, int(e.ap.facing()), int(e.trigger),
                   int(e.moveQueue.size()), e.visible, e.erased};
        // Only the first run found for the event fills its page and line; an event with no run
        // keeps -2 and -1.
        for (const EventRun& run : f_.scriptRun().runs)
            if (run.event == int(i)) {
                r.page = run.page;
                r.line = run.line;
                break;
            }
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<std::string> GameDebugger::LastErrors(size_t count) const {
    const auto& all = f_.scriptRun().errors;
    std::vector<std::string> out;
    // With 25 errors and a count of 10, this starts at index 15; with fewer errors than the count,
    // it starts at 0.
    for (size_t i = all.size() > count ? all.size() - count : 0; i < all.size(); ++i) out.push_back(Cp1250ToUtf8(all[i]));
    return out;
}

std::string GameDebugger::MapName() const { return Cp1250ToUtf8(f_.maps.running.folder + f_.maps.running.file); }

int GameDebugger::HeroEvent() const { return f_.hero.event; }

// ---- what it asks for ------------------------------------------------------------

bool GameDebugger::Queue(std::function<void(TForm1&)> change) {
    // Queue always returns true, so each request can return its result directly.
    queue_.push_back(std::move(change));
    return true;
}

bool GameDebugger::SetSwitch(int n, bool on, std::string& why) {
    if (n < 0 || n >= kSwitchCount) return Refuse(why, "Nincs ilyen kapcsoló: " + std::to_string(n));
    return Queue([n, on](TForm1& f) { f.game.db->switches[size_t(n)] = on ? 1 : 0; });
}

bool GameDebugger::SetVariable(int n, int32_t value, std::string& why) {
    if (n < 0 || n >= kVariableCount) return Refuse(why, "Nincs ilyen változó: " + std::to_string(n));
    return Queue([n, value](TForm1& f) { f.game.db->variables[size_t(n)] = value; });
}

bool GameDebugger::SetItem(int n, int count, std::string& why) {
    if (n < 1 || n > kItemCount) return Refuse(why, "Nincs ilyen tárgy: " + std::to_string(n));
    if (count < 0 || count > 99) return Refuse(why, "A darabszám 0 és 99 között lehet.");
    return Queue([n, count](TForm1& f) { f.game.db->items[size_t(n)].count = uint8_t(count); });
}

bool GameDebugger::SetHeroValue(int hero, const std::string& field, int32_t v, std::string& why) {
    if (hero < 1 || hero > kHeroCount) return Refuse(why, "Nincs ilyen hős: " + std::to_string(hero));
    // exp accepts any value. Any other unknown field, or a value outside the field's range, is
    // refused.
    auto in = [&](int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    std::function<void(HeroRecord&)> set;
    if (field == "in_party" && in(0, 1)) set = [v](HeroRecord& h) { h.inParty = uint8_t(v); };
    else if (field == "hp" && in(0, 65535)) set = [v](HeroRecord& h) { h.hp = uint16_t(v); };
    else if (field == "hp_max" && in(0, 65535)) set = [v](HeroRecord& h) { h.hpMax = uint16_t(v); };
    else if (field == "mp" && in(0, 65535)) set = [v](HeroRecord& h) { h.mp = uint16_t(v); };
    else if (field == "mp_max" && in(0, 65535)) set = [v](HeroRecord& h) { h.mpMax = uint16_t(v); };
    else if (field == "level" && in(0, 255)) set = [v](HeroRecord& h) { h.level = uint8_t(v); };
    else if (field == "exp") set = [v](HeroRecord& h) { h.exp = v; };
    else return Refuse(why, "Hibás hősérték: " + field + " = " + std::to_string(v));
    // The hero number was checked when the request was made; the closure carries its own copy of
    // the setter.
    return Queue([hero, set](TForm1& f) { set(f.game.db->heroes[size_t(hero)]); });
}

bool GameDebugger::Teleport(const std::string& map, int z, int x, int y, std::string& why) {
    const std::string utf = map;
    // The map must start with "maps/", contain no "..", and name something after the prefix.
    if (map.rfind("maps/", 0) != 0 || map.find("..") != std::string::npos || map.size() <= 5)
        return Refuse(why, "A térkép a maps/ mappában legyen: " + utf);
    // "maps/town/inn.map" gives rel "town/inn.map", folder "maps/town/" and file "inn.map". The
    // script path is then "town\inn.map".
    const std::string rel = Utf8ToCp1250(map.substr(5));
    const size_t slash = rel.rfind('/');
    const MapRef ref{"maps/" + (slash == std::string::npos ? "" : rel.substr(0, slash + 1)),
                     slash == std::string::npos ? rel : rel.substr(slash + 1)};
    const std::string path = f_.MapFilePath(ref);
    // The map file must exist when the request is made; the cell is only checked for negative
    // numbers.
    if (path.empty() || !FileExists(path)) return Refuse(why, "Nincs ilyen térkép: " + utf);
    if (z < 0 || x < 0 || y < 0) return Refuse(why, "Hibás mező.");
    // A script's teleport names the map with "\" between its folders.
    std::string scriptPath = rel;
    for (char& c : scriptPath)
        if (c == '/') c = '\\';
    return Queue([scriptPath, x, y, z](TForm1& f) {
        f.functions().Teleport(scriptPath, x, y, z, "");
    });
}

bool GameDebugger::StartPage(int event, int page, std::string& why) {
    if (!f_.game.world.validEvent(event)) return Refuse(why, "Nincs ilyen esemény: " + std::to_string(event));
    if (page < 0 || page > 19) return Refuse(why, "A lap 0 és 19 között lehet.");
    const int id = event;
    // The event is checked again then: a map change may have come between.
    return Queue([id, page](TForm1& f) {
        if (f.game.world.validEvent(id)) f.scriptRun().StartRun(id, page);
    });
}

void GameDebugger::ApplyPending() {
    // The queue is moved out before running, so a change queued while others are applied waits for
    // the next call.
    auto q = std::move(queue_);
    queue_.clear();
    for (auto& change : q) change(f_);
}

// ---- the runner's lines and the dump -------------------------------------------------

bool GameDebugger::RunLine(const std::string& line, std::string& why) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    // Reads word i as an integer into v; returns false when the word is missing or is not a
    // number.
    auto num = [&](size_t i, long& v) {
        if (i >= w.size()) return false;
        auto n = ReadInt(w[i]);
        if (!n) return false;
        v = *n;
        return true;
    };
    long a = 0, b = 0;
    const std::string verb = w.empty() ? "" : w[0];
    // open and close take no arguments; they set the flag at once instead of queuing.
    if (verb == "open" && w.size() == 1) { open = true; return true; }
    if (verb == "close" && w.size() == 1) { open = false; return true; }
    if (verb == "switch" && w.size() == 3 && num(1, a) && (w[2] == "on" || w[2] == "off"))
        return SetSwitch(int(a), w[2] == "on", why);
    if (verb == "var" && w.size() == 3 && num(1, a) && num(2, b)) return SetVariable(int(a), int32_t(b), why);
    if (verb == "item" && w.size() == 3 && num(1, a) && num(2, b)) return SetItem(int(a), int(b), why);
    // Word 2 is the field name, passed through unchecked; SetHeroValue refuses unknown fields.
    if (verb == "hero" && w.size() == 4 && num(1, a) && num(3, b)) return SetHeroValue(int(a), w[2], int32_t(b), why);
    if (verb == "start" && w.size() == 3 && num(1, a) && num(2, b)) return StartPage(int(a), int(b), why);
    if (verb == "teleport" && w.size() == 3) {
        std::array<int, 3> c{};
        // ParseStartCell fills c in Z, X, Y order, which is the order Teleport takes them.
        if (!ParseStartCell(w[2], c)) return Refuse(why, "teleport wants Z,X,Y, got '" + w[2] + "'");
        return Teleport(w[1], c[0], c[1], c[2], why);
    }
    // An unknown verb, a wrong word count or a word that is not a number all end here, quoting the
    // whole line.
    return Refuse(why, "unknown debugger line '" + line + "'");
}

void GameDebugger::Dump(JsonWriter& j) const {
    j.beginObject();
    j.field("open", open);
    j.field("pending", static_cast<unsigned long>(queue_.size()));
    j.field("map", MapName());
    j.field("hero_event", HeroEvent());
    j.key("events").beginArray();
    for (const EventRow& e : Events()) {
        j.beginObject().field("id", e.id).field("name", e.name);
        // The cell is written as [z, x, y], level first.
        j.key("cell").beginArray().value(e.z).value(e.x).value(e.y).endArray();
        j.field("facing", e.facing).field("trigger", e.trigger).field("queue", e.queue);
        j.field("visible", e.visible).field("erased", e.erased);
        j.field("run_page", e.page).field("run_line", e.line);
        j.endObject();
    }
    j.endArray();
    j.key("errors").beginArray();
    for (const std::string& t : LastErrors()) j.value(t);
    j.endArray();
    j.endObject();
}

}  // namespace rw
