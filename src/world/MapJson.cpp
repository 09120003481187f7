/*
 * Converts a MapData to and from its JSON form. MapToJson keeps each distinct cell look once, in
 * "looks", and writes each column of the grid as pairs of look index and run length, beside the
 * settings and the events. Cell looks and event blocks are written and read through the same field
 * lists. Reading parses the whole text with "levels" kept as text. ReadMapJson checks every other
 * part in order and hands a GridRuns over that text to a step given by the caller. MapFromJson
 * builds the grid in memory from the runs; MapJsonToFile checks the runs once, then reads them
 * again while streaming the cells into WriteMapFile.
 */
#include "world/MapJson.h"

#include <array>
#include <charconv>
#include <cstring>
#include <new>
#include <optional>
#include <unordered_map>

#include "common/Text.h"
#include "world/RecordJson.h"

namespace rw {

namespace {

// Keys under "unused" for the six panorama names, in index order, shared by the writer and the
// reader.
const char* const kPanoramaKeys[6] = {"panorama1", "panorama2", "panorama3", "panorama4", "panorama5", "panorama6"};

// A 24-byte buffer fits any int64, sign included.
void AppendInt(std::string& out, int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The bytes that make a cell's look: the appearance block and the light sum
// the blocks around it spread onto it.
constexpr size_t kLookKey = Appearance::kSize + 12;
struct LookKey {
    uint8_t b[kLookKey];
};
// The key takes the appearance bytes and the 12 bytes that start 12 bytes after them, skipping the
// 12 in between. Two cells that differ only in the skipped bytes therefore share one look.
LookKey KeyOf(const wmap& c) {
    uint8_t cell[wmap::kStoredSize];
    RawOut o{cell};
    c.write(o);
    LookKey k;
    std::memcpy(k.b, cell, Appearance::kSize);
    std::memcpy(k.b + Appearance::kSize, cell + Appearance::kSize + 12, 12);
    return k;
}
// Every stored byte outside the key is zero, so a cell rebuilt from a look has those bytes
// cleared.
wmap CellOf(const LookKey& k) {
    uint8_t cell[wmap::kStoredSize] = {};
    std::memcpy(cell, k.b, Appearance::kSize);
    std::memcpy(cell + Appearance::kSize + 12, k.b + Appearance::kSize, 12);
    RawIn in{cell};
    wmap c;
    c.read(in);
    return c;
}

// Pretty printing: members of the outer objects one a line, small records inline.
struct Out {
    std::string s;
    // Indents two blanks per level, e.g. line(1, "\"repeat\": true", false) appends two blanks,
    // the text, a comma and a newline.
    void line(int indent, std::string_view text, bool last) {
        s.append(size_t(indent) * 2, ' ');
        s += text;
        if (!last) s += ',';
        s += '\n';
    }
};
// The key is quoted through JsonWriter; the value must already be JSON.
std::string Member(std::string_view key, std::string_view value) {
    JsonWriter k;
    k.value(key);
    return k.str() + ": " + std::string(value);
}

std::string EventJson(const EventRecord& e, int indent) {
    Out o;
    std::vector<std::string> m;
    // The name is always written, even when it is empty.
    m.push_back(Member("name", JsonQuote(e.name)));
    // The block's members; an array of numbers directly in an event is
    // written with blanks, as a person lays it out.
    EventBlockExtras x;
    JsonFieldOut block;
    EventBlockFields(block, e, x);
    for (auto& [key, value] : block.list()) {
        std::string v = value;
        // Adds a blank after each comma of an array value, so [1,2,3] becomes [1, 2, 3]. The step
        // of 2 moves past the comma and the blank just inserted.
        if (!v.empty() && v[0] == '[')
            for (size_t i = 0; (i = v.find(',', i)) != std::string::npos; i += 2) v.insert(i + 1, " ");
        m.push_back(Member(key, v));
    }
    if (!e.setupScript.empty()) m.push_back(Member("setup", JsonQuote(e.setupScript)));
    // Trailing empty pages are dropped. Pages before the last non-empty one are all written, empty
    // ones as "", so each keeps its index.
    size_t pages = e.pages.size();
    while (pages > 0 && e.pages[pages - 1].empty()) --pages;
    o.line(indent, "{", true);
    // The last member goes without a comma only when no "pages" member follows.
    for (size_t i = 0; i < m.size(); ++i) o.line(indent + 1, m[i], i + 1 == m.size() && pages == 0);
    if (pages) {
        o.line(indent + 1, "\"pages\": [", true);
        for (size_t p = 0; p < pages; ++p) o.line(indent + 2, JsonQuote(e.pages[p]), p + 1 == pages);
        o.line(indent + 1, "]", true);
    }
    o.s.append(size_t(indent) * 2, ' ');
    o.s += '}';
    return o.s;
}

void ReadEvent(const JsonDocument& d, uint32_t node, const std::string& path, EventRecord& e) {
    JsonObjectReader r(d, node, path);
    // At most 15 characters, the size an event name keeps in the file.
    e.name = r.text("name", 15);
    EventBlockExtras x;
    JsonFieldIn block(r);
    EventBlockFields(block, e, x);
    block.finish();
    e.setupScript = r.text("setup", size_t(INT32_MAX));
    if (uint32_t p = r.take("pages"); p != JsonNode::kNone) {
        const std::string pp = r.path("pages");
        JsonExpect(d, p, JsonType::Array, pp);
        // More than 20 pages fail before any is read, which keeps i within the 20 pages.
        if (d.node(p).count > 20) JsonFail(pp, std::to_string(d.node(p).count) + " oldal, legfeljebb 20");
        size_t i = 0;
        for (uint32_t c = d.node(p).first; c != JsonNode::kNone; c = d.node(c).next, ++i)
            e.pages[i] = JsonCpText(d, c, pp + "[" + std::to_string(i) + "]", size_t(INT32_MAX));
    }
    r.finish();
}

}  // namespace

std::string JsonQuote(std::string_view cp1250) {
    JsonWriter j;
    j.value(Cp1250ToJsonText(cp1250));
    return j.str();
}

std::string LookJson(const Appearance& a, const Rgb* light) {
    JsonFieldOut out;
    AppearanceFields(out, a);
    // The light group is written only when the caller passes a light.
    if (light) JsonGroup(out, RgbJson("light"), [&] { RgbFields(out, *light); });
    return out.object();
}

void ReadLook(const JsonDocument& d, uint32_t node, const std::string& path, Appearance& a, Rgb* light) {
    JsonObjectReader r(d, node, path);
    // Cleared first, so that members the JSON leaves out read as defaults.
    a = Appearance{};
    JsonFieldIn in(r);
    AppearanceFields(in, a);
    if (light) {
        // A cell's look writes its block light sum as "light", the name an
        // event gives its emitted light; "block_light" names it apart.
        const bool apart = r.take("block_light") != JsonNode::kNone;
        if (apart && r.take("light") != JsonNode::kNone)
            JsonFail(r.path("light"), "a \"light\" és a \"block_light\" ugyanaz: csak az egyik állhat itt");
        JsonGroup(in, RgbJson(apart ? "block_light" : "light"), [&] { RgbFields(in, *light); });
    }
    in.finish();
    r.finish();
}

void WriteUnused(JsonWriter& j, const UnusedBytes& u) {
    if (u.empty()) return;
    j.key("unused").beginObject();
    for (auto& [k, v] : u) j.field(k, v);
    j.endObject();
}

// Taking "unused" from the owner here means the owner's own later checks no longer see it. r_
// stays empty when the member is missing.
UnusedReader::UnusedReader(JsonObjectReader& owner) {
    uint32_t n = owner.take("unused");
    if (n != JsonNode::kNone) r_.emplace(owner.doc(), n, owner.path("unused"));
}

// A missing "unused" object and a missing key both give nullopt. Otherwise the value is read as
// hex of at most maxBytes bytes.
std::optional<std::vector<uint8_t>> UnusedReader::take(const char* key, size_t maxBytes) {
    if (!r_) return std::nullopt;
    uint32_t n = r_->take(key);
    if (n == JsonNode::kNone) return std::nullopt;
    return JsonHex(r_->doc(), n, r_->path(key), maxBytes);
}

std::string MapToJson(const MapData& m) {
    const WorldGrid& g = m.grid;
    Out o;
    o.line(0, "{", true);
    o.line(1, "\"kind\": \"map\"", false);
    o.line(1, "\"size\": [" + std::to_string(g.zCount()) + ", " + std::to_string(g.xCount()) + ", " + std::to_string(g.yCount()) + "]", false);
    o.line(1, std::string("\"repeat\": ") + (g.repeating() ? "true" : "false"), false);
    o.line(1, Member("chipset", JsonQuote(m.settings.chipset.str())), false);
    o.line(1, Member("charset", JsonQuote(m.settings.charset.str())), false);
    o.line(1, Member("animation", JsonQuote(m.settings.animation.str())), false);
    {
        std::string p = "\"panorama\": [";
        // All six panoramas are always written, empty ones as "".
        for (int i = 0; i < 6; ++i) p += (i ? ", " : "") + JsonQuote(m.settings.panorama[i].str());
        o.line(1, p + "]", false);
    }
    UnusedBytes unused;
    for (int i = 0; i < 6; ++i) NoteShortString(unused, kPanoramaKeys[i], m.settings.panorama[i]);
    NoteShortString(unused, "chipset", m.settings.chipset);
    NoteShortString(unused, "charset", m.settings.charset);
    NoteShortString(unused, "animation", m.settings.animation);
    if (!unused.empty()) {
        JsonWriter j;
        j.beginObject();
        WriteUnused(j, unused);
        j.endObject();
        // The unused object is built inside a whole object whose outer braces are then cut off.
        // This leaves "unused": {...} as one member line of the map.
        o.line(1, j.str().substr(1, j.str().size() - 2), false);
    }

    // The distinct looks, the empty cell first, then the grid as runs.
    struct KeyHash {
        size_t operator()(const std::string& s) const noexcept { return std::hash<std::string>{}(s); }
    };
    std::unordered_map<std::string, uint32_t, KeyHash> index;
    std::vector<LookKey> looks;
    // The empty look takes index 0 before any cell is seen, so it is listed even when no cell uses
    // it.
    looks.push_back(LookKey{});
    index.emplace(std::string(kLookKey, '\0'), 0);
    std::string levels;
    levels.reserve(size_t(g.zCount()) * size_t(g.xCount()) * 16);
    // prev starts as that empty key with look 0, so a leading run of such cells needs no lookup.
    LookKey prev{};
    uint32_t prevLook = 0;
    for (int z = 0; z < g.zCount(); ++z) {
        levels += "    [\n";
        for (int x = 0; x < g.xCount(); ++x) {
            levels += "      [";
            uint32_t runLook = 0, runLen = 0;
            bool firstRun = true;
            // Writes the pending run as "look, length", with a comma before every run but the
            // first. A column whose looks are 0, 0, 3 gives [0, 2, 3, 1]; a column with no cells
            // gives [].
            auto flush = [&] {
                if (!runLen) return;
                if (!firstRun) levels += ", ";
                firstRun = false;
                AppendInt(levels, runLook);
                levels += ", ";
                AppendInt(levels, runLen);
            };
            for (int y = 0; y < g.yCount(); ++y) {
                LookKey k = KeyOf(g.at(z, x, y));
                uint32_t look;
                // A cell equal to the one before reuses its index without hashing.
                if (std::memcmp(k.b, prev.b, kLookKey) == 0) {
                    look = prevLook;
                } else {
                    // A new key gets the next index, so looks are numbered in order of first
                    // appearance, scanning z, then x, then y.
                    auto [it, added] = index.emplace(std::string(reinterpret_cast<const char*>(k.b), kLookKey), uint32_t(looks.size()));
                    if (added) looks.push_back(k);
                    look = it->second;
                    prev = k;
                    prevLook = look;
                }
                // The same look as the open run only lengthens it.
                if (look == runLook && runLen) { ++runLen; continue; }
                flush();
                runLook = look;
                runLen = 1;
            }
            flush();
            levels += x + 1 == g.xCount() ? "]\n" : "],\n";
        }
        levels += z + 1 == g.zCount() ? "    ]\n" : "    ],\n";
    }
    o.line(1, "\"looks\": [", true);
    for (size_t i = 0; i < looks.size(); ++i) {
        wmap c = CellOf(looks[i]);
        // Each look is written with its block light sum as "light".
        o.line(2, LookJson(c.ap, &c.blockLight), i + 1 == looks.size());
    }
    o.line(1, "]", false);
    o.line(1, "\"levels\": [", true);
    o.s += levels;
    o.line(1, "]", false);
    if (m.events.empty()) {
        o.line(1, "\"events\": []", true);
    } else {
        o.line(1, "\"events\": [", true);
        for (size_t i = 0; i < m.events.size(); ++i) {
            o.s += EventJson(m.events[i], 2);
            o.s += i + 1 == m.events.size() ? "\n" : ",\n";
        }
        o.line(1, "]", true);
    }
    o.s += "}\n";
    return o.s;
}

namespace {

// Takes the type from the first character only; an empty text counts as null.
JsonType TypeOfText(std::string_view v) {
    switch (v.empty() ? 'n' : v[0]) {
        case '[': return JsonType::Array;
        case '{': return JsonType::Object;
        case '"': return JsonType::String;
        case 't': case 'f': return JsonType::Bool;
        case 'n': return JsonType::Null;
        default: return JsonType::Number;
    }
}

// The grid's levels, kept as text by the document: each column is read when
// it is needed, so the grid costs no nodes. A column of plain runs is read
// the quick way; anything else goes through a document of its own, which
// reads what is sound and names the fault in what is not.
class GridRuns {
public:
    // zc is not kept, because the level count is checked against the document before this object
    // is made.
    GridRuns(std::string_view levels, int zc, int xc, int yc, size_t looks)
        : levels_(levels), xc_(xc), yc_(yc), looks_(looks) {
        (void)zc;
    }

    // Every level an array of xc columns; checked before any run is read.
    void checkShape() const {
        uint32_t z = 0;
        JsonElements(levels_, [&](std::string_view level) {
            const std::string lp = "levels[" + std::to_string(z++) + "]";
            if (TypeOfText(level) != JsonType::Array)
                JsonFail(lp, JsonTypeName(JsonType::Array) + " kell ide, nem " + JsonTypeName(TypeOfText(level)));
            // JsonElements returns the element count; the callback does nothing.
            const size_t columns = JsonElements(level, [](std::string_view) {});
            if (columns != size_t(xc_))
                JsonFail(lp, std::to_string(columns) + " oszlop, a méret szerint " + std::to_string(xc_));
        });
    }

    // Calls run(look, count) for every run in file order.
    template <class F>
    void each(F&& run) {
        uint32_t z = 0;
        // x restarts at 0 in each level. runs_ holds only the current column, so `run` sees all of
        // one column's runs before the next column is read.
        JsonElements(levels_, [&](std::string_view level) {
            uint32_t x = 0;
            JsonElements(level, [&](std::string_view column) {
                // quick returns false instead of failing, so any column it cannot take goes to
                // full, which names the fault.
                if (!quick(column)) full(column, z, x);
                for (auto& [look, count] : runs_) run(look, count);
                ++x;
            });
            ++z;
        });
    }

private:
    static bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // Plain decimal integers in range that fill the column exactly.
    bool quick(std::string_view t) {
        runs_.clear();
        // Starts after the column's opening '['.
        size_t i = 1;
        auto blanks = [&] { while (i < t.size() && Blank(t[i])) ++i; };
        // Accepts at most 9 digits, and the number must be followed by a character that is not a
        // digit, '.', 'e' or 'E'. So 12 passes, while 1.5, 1e3, -1 or a 10-digit number fall to
        // full.
        auto number = [&](int64_t& v) {
            const size_t s = i;
            v = 0;
            while (i < t.size() && t[i] >= '0' && t[i] <= '9' && i - s < 10) v = v * 10 + (t[i++] - '0');
            return i > s && i - s < 10 && i < t.size() && t[i] != '.' && t[i] != 'e' && t[i] != 'E' &&
                   !(t[i] >= '0' && t[i] <= '9');
        };
        int64_t filled = 0;
        blanks();
        // A column with no runs is valid only when yc is 0.
        if (i < t.size() && t[i] == ']') return yc_ == 0;
        for (;;) {
            int64_t look, count;
            if (!number(look)) return false;
            blanks();
            if (i >= t.size() || t[i] != ',') return false;
            ++i;
            blanks();
            if (!number(count)) return false;
            // Each look must index looks_, and each count must fit in what is left of the column.
            // With yc 5, [0, 2, 1, 3] fills the column, while [0, 6] is too long.
            if (look >= int64_t(looks_) || count < 1 || count > yc_ - filled) return false;
            filled += count;
            runs_.emplace_back(uint32_t(look), uint32_t(count));
            blanks();
            if (i < t.size() && t[i] == ',') { ++i; blanks(); continue; }
            if (i < t.size() && t[i] == ']') break;
            return false;
        }
        // A column that ends short falls through to full.
        return filled == yc_;
    }

    void full(std::string_view column, uint32_t z, uint32_t x) {
        runs_.clear();
        std::string error;
        // scratch_ is reused for every column that needs it.
        if (!scratch_.parse(column, error)) JsonFail("levels", error);   // checked with the document already
        const JsonDocument& d = scratch_;
        const uint32_t col = d.root();
        const JsonNode& cn = d.node(col);
        auto cp = [&] { return "levels[" + std::to_string(z) + "][" + std::to_string(x) + "]"; };
        if (cn.type != JsonType::Array) JsonExpect(d, col, JsonType::Array, cp());
        if (cn.count % 2) JsonFail(cp(), "[nézet, darab, nézet, darab, ...] kell ide: páros számú szám");
        int64_t filled = 0;
        uint32_t k = 0;
        for (uint32_t e = cn.first; e != JsonNode::kNone; k += 2) {
            const JsonNode& a = d.node(e);
            const JsonNode& b = d.node(a.next);
            // The test matches the range JsonInt is given, so JsonInt is reached only for a bad
            // value and throws with the allowed range.
            if (!(a.type == JsonType::Number && a.integral && a.integer >= 0 && a.integer < int64_t(looks_)))
                JsonInt(d, e, cp() + "[" + std::to_string(k) + "]", 0, int64_t(looks_) - 1);
            if (!(b.type == JsonType::Number && b.integral && b.integer >= 1 && b.integer <= yc_ - filled)) {
                // A run past the column's end: the column is full already.
                if (filled >= yc_) JsonFail(cp(), "több cella, mint a méret szerint " + std::to_string(yc_));
                JsonInt(d, a.next, cp() + "[" + std::to_string(k + 1) + "]", 1, yc_ - filled);
            }
            runs_.emplace_back(uint32_t(a.integer), uint32_t(b.integer));
            filled += b.integer;
            e = b.next;
        }
        if (filled != yc_) JsonFail(cp(), std::to_string(filled) + " cella, a méret szerint " + std::to_string(yc_));
    }

    // levels_ views the document's text, so the document must outlive this object and any copy of
    // it.
    std::string_view levels_;
    int xc_, yc_;
    size_t looks_;
    std::vector<std::pair<uint32_t, uint32_t>> runs_;
    JsonDocument scratch_;
};

// Reads the JSON form in order: the size and settings, the looks, the shape
// of the grid, then `grid` reads the runs, then the events. Throws JsonFault.
template <class Grid>
void ReadMapJson(const JsonDocument& d, MapData& out, std::vector<wmap>& looks, int (&counts)[3], bool& repeat,
                 Grid&& grid) {
    JsonObjectReader r(d, d.root(), "");
    JsonExpectKind(r, "map");
    uint32_t size = r.need("size");
    JsonExpect(d, size, JsonType::Array, "size");
    if (d.node(size).count != 3) JsonFail("size", "[szintek, x, y] kell ide: 3 szám");
    // size is read as [levels, x, y]. Levels and columns range from 1 to 65535 and the cells per
    // column from 0.
    uint32_t c = d.node(size).first;
    // A map needs a level and a column to be saved; columns may be empty.
    for (int i = 0; i < 3; ++i, c = d.node(c).next)
        counts[i] = int(JsonInt(d, c, "size[" + std::to_string(i) + "]", i < 2 ? 1 : 0, 65535));
    const int zc = counts[0], xc = counts[1], yc = counts[2];
    // repeat is false when the member is absent.
    repeat = false;
    if (uint32_t n = r.take("repeat"); n != JsonNode::kNone) {
        JsonExpect(d, n, JsonType::Bool, "repeat");
        repeat = d.node(n).boolean;
    }
    MapSettings& s = out.settings;
    s = MapSettings{};
    // Slots 0 to 5 hold the panoramas and 6 to 8 hold the chipset, charset and animation, each at
    // most 200 characters.
    std::string names[9];
    names[6] = r.text("chipset", 200);
    names[7] = r.text("charset", 200);
    names[8] = r.text("animation", 200);
    if (uint32_t n = r.take("panorama"); n != JsonNode::kNone) {
        JsonExpect(d, n, JsonType::Array, "panorama");
        // More than 6 panoramas fail; fewer leave the remaining names empty.
        if (d.node(n).count > 6) JsonFail("panorama", std::to_string(d.node(n).count) + " kép, legfeljebb 6");
        size_t i = 0;
        for (uint32_t e = d.node(n).first; e != JsonNode::kNone; e = d.node(e).next, ++i)
            names[i] = JsonCpText(d, e, "panorama[" + std::to_string(i) + "]", 200);
    }
    {
        // Scoped so that UnusedReader finishes its checks before the looks are read.
        UnusedReader u(r);
        for (int i = 0; i < 6; ++i) u.shortString(kPanoramaKeys[i], s.panorama[i], names[i]);
        u.shortString("chipset", s.chipset, names[6]);
        u.shortString("charset", s.charset, names[7]);
        u.shortString("animation", s.animation, names[8]);
        u.finish();
    }

    looks.clear();
    uint32_t lk = r.need("looks");
    JsonExpect(d, lk, JsonType::Array, "looks");
    {
        size_t i = 0;
        for (uint32_t e = d.node(lk).first; e != JsonNode::kNone; e = d.node(e).next, ++i) {
            wmap& cell = looks.emplace_back();
            // Element i becomes look i, the number the runs refer to.
            ReadLook(d, e, "looks[" + std::to_string(i) + "]", cell.ap, &cell.blockLight);
        }
    }
    uint32_t lv = r.need("levels");
    JsonExpect(d, lv, JsonType::Array, "levels");
    if (d.node(lv).count != uint32_t(zc))
        JsonFail("levels", std::to_string(d.node(lv).count) + " szint, a méret szerint " + std::to_string(zc));
    // The number of looks bounds each run's look index.
    GridRuns runs(d.text(d.node(lv)), zc, xc, yc, looks.size());
    // Every level and column is checked before the grid is made.
    runs.checkShape();
    // The grid step runs only after every level and column has passed checkShape.
    grid(runs);

    out.events.clear();
    if (uint32_t ev = r.take("events"); ev != JsonNode::kNone) {
        JsonExpect(d, ev, JsonType::Array, "events");
        // Sized from the array first, then each element is read into its own slot.
        out.events.resize(d.node(ev).count);
        size_t i = 0;
        for (uint32_t e = d.node(ev).first; e != JsonNode::kNone; e = d.node(e).next, ++i)
            ReadEvent(d, e, "events[" + std::to_string(i) + "]", out.events[i]);
    }
    r.finish();
}

}  // namespace

bool MapFromJson(std::string_view json, MapData& out, JsonFault& fault) {
    JsonDocument d;
    std::string error;
    // Passing "levels" keeps that member as text for GridRuns.
    if (!d.parse(json, error, "levels")) {
        fault = JsonFault{"", error};
        return false;
    }
    try {
        std::vector<wmap> looks;
        int counts[3] = {};
        bool repeat = false;
        ReadMapJson(d, out, looks, counts, repeat, [&](GridRuns& runs) {
            std::vector<wmap> cells;
            try {
                // Reserves room for every cell at once. A size too large for memory becomes a
                // fault at "size" instead of an escaping bad_alloc.
                cells.reserve(size_t(counts[0]) * size_t(counts[1]) * size_t(counts[2]));
            } catch (const std::bad_alloc&) {
                JsonFail("size", "ekkora térképhez nincs elég memória");
            }
            runs.each([&](uint32_t look, uint32_t count) { cells.insert(cells.end(), count, looks[look]); });
            // Reset before adopt, so nothing from an earlier grid stays.
            out.grid = WorldGrid{};
            out.grid.adopt(counts[0], counts[1], counts[2], std::move(cells));
            out.grid.setRepeating(repeat);
        });
    } catch (const JsonFault& f) {
        fault = f;
        return false;
    }
    return true;
}

bool MapJsonToFile(std::string_view json, const std::string& path, JsonFault& fault, std::string& writeError) {
    JsonDocument d;
    std::string error;
    if (!d.parse(json, error, "levels")) {
        fault = JsonFault{"", error};
        return false;
    }
    MapData m;
    std::vector<wmap> looks;
    int counts[3] = {};
    bool repeat = false;
    // Kept in an optional so that a copy of the runs outlives the callback; the copy still reads
    // d's text, which lives until the end of this function.
    std::optional<GridRuns> grid;
    try {
        // The runs are read once to check them all before anything is written.
        ReadMapJson(d, m, looks, counts, repeat, [&](GridRuns& runs) {
            // This empty pass throws at the first faulty run, so nothing is written unless every
            // column is sound.
            runs.each([](uint32_t, uint32_t) {});
            grid.emplace(runs);
        });
    } catch (const JsonFault& f) {
        fault = f;
        return false;
    }
    // Each look's stored bytes, copied into the file once for every cell of its runs.
    std::vector<std::array<uint8_t, wmap::kStoredSize>> stored(looks.size());
    for (size_t i = 0; i < looks.size(); ++i) {
        RawOut o{stored[i].data()};
        looks[i].write(o);
    }
    StreamedGrid sg;
    sg.zCount = counts[0];
    sg.xCount = counts[1];
    sg.yCount = counts[2];
    sg.repeating = repeat;
    // Called by the writer while it writes. It reads the same text again, so it yields the runs
    // already checked, and each run's cell is copied count times.
    sg.cells = [&](CellRunSink& sink) {
        grid->each([&](uint32_t look, uint32_t count) {
            sink.run(stored[look].data(), count);
        });
    };
    // Cleared so that a false result with an empty fault means the write itself failed, with
    // writeError holding the reason.
    fault = JsonFault{};
    if (!WriteMapFile(path, sg, m.settings, m.events, &writeError)) return false;
    return true;
}

}  // namespace rw
