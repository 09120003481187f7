#include "world/MapJson.h"

#include <charconv>
#include <cstring>
#include <new>
#include <unordered_map>

#include "common/Text.h"

namespace rw {

namespace {

const char* const kShapeNames[8] = {"empty", "cube", "rect_ns", "rect_ew", "camera_rect", "walk_around", "character", "crossed"};
const char* const kSheetNames[3] = {"chipset", "charset", "animation"};
const char* const kSideNames[6] = {"north", "east", "south", "west", "top", "bottom"};
const char* const kTriggerNames[5] = {"push_key", "hero_touch", "event_touch", "parallel", "autostart"};
const char* const kPanoramaKeys[6] = {"panorama1", "panorama2", "panorama3", "panorama4", "panorama5", "panorama6"};

// A byte field shown by name where it has one, as a number otherwise.
void NamedByte(JsonWriter& j, const char* key, uint8_t v, const char* const* names, size_t count) {
    j.key(key);
    if (v < count) j.value(names[v]); else j.value(int(v));
}
uint8_t ReadNamedByte(const JsonDocument& d, uint32_t node, const std::string& path, const char* const* names,
                      size_t count) {
    const JsonNode& n = d.node(node);
    if (n.type == JsonType::String) {
        std::string_view s = d.str(n);
        for (size_t i = 0; i < count; ++i)
            if (s == names[i]) return uint8_t(i);
        std::string list;
        for (size_t i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(names[i]);
        JsonFail(path, "ismeretlen név: \"" + std::string(s) + "\" (lehet: " + list + " vagy egy szám 0 .. 255)");
    }
    return uint8_t(JsonInt(d, node, path, 0, 255));
}
void Flag(JsonWriter& j, const char* key, uint8_t v) {
    if (!v) return;
    j.key(key);
    if (v == 1) j.value(true); else j.value(int(v));
}

// [r, g, b] of 32-bit numbers.
void ReadRgb(const JsonDocument& d, uint32_t node, const std::string& path, Rgb& c) {
    JsonExpect(d, node, JsonType::Array, path);
    const JsonNode& a = d.node(node);
    if (a.count != 3) JsonFail(path, "[vörös, zöld, kék] kell ide: 3 szám, nem " + std::to_string(a.count));
    int32_t v[3];
    uint32_t e = a.first;
    for (int i = 0; i < 3; ++i, e = d.node(e).next)
        v[i] = int32_t(JsonInt(d, e, path + "[" + std::to_string(i) + "]", INT32_MIN, INT32_MAX));
    c = Rgb{v[0], v[1], v[2]};
}
void WriteRgb(JsonWriter& j, const char* key, const Rgb& c) {
    if (c.isZero()) return;
    j.key(key).beginArray().value(c.r).value(c.g).value(c.b).endArray();
}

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
LookKey KeyOf(const wmap& c) {
    uint8_t cell[wmap::kStoredSize];
    RawOut o{cell};
    c.write(o);
    LookKey k;
    std::memcpy(k.b, cell, Appearance::kSize);
    std::memcpy(k.b + Appearance::kSize, cell + Appearance::kSize + 12, 12);
    return k;
}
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
    void line(int indent, std::string_view text, bool last) {
        s.append(size_t(indent) * 2, ' ');
        s += text;
        if (!last) s += ',';
        s += '\n';
    }
};
std::string Member(std::string_view key, std::string_view value) {
    JsonWriter k;
    k.value(key);
    return k.str() + ": " + std::string(value);
}

std::string EventJson(const EventRecord& e, int indent) {
    Out o;
    std::vector<std::string> m;
    m.push_back(Member("name", JsonQuote(e.name)));
    m.push_back(Member("x", std::to_string(e.x)));
    m.push_back(Member("y", std::to_string(e.y)));
    m.push_back(Member("z", std::to_string(e.z)));
    {
        JsonWriter j;
        if (e.trigger < 5) j.value(kTriggerNames[e.trigger]); else j.value(int(e.trigger));
        m.push_back(Member("trigger", j.str()));
    }
    {
        JsonWriter j;
        j.beginObject();
        WriteLook(j, e.ap, nullptr);
        j.endObject();
        m.push_back(Member("look", j.str()));
    }
    if (!e.light.isZero())
        m.push_back(Member("light", "[" + std::to_string(e.light.r) + ", " + std::to_string(e.light.g) + ", " +
                                        std::to_string(e.light.b) + "]"));
    const std::pair<const char*, uint8_t> flags[4] = {
        {"fixed_facing", e.fixedFacing}, {"always_animate", e.alwaysAnimate}, {"fly", e.fly}, {"skip_blocked_step", e.skipBlockedStep}};
    for (auto& [k, v] : flags)
        if (v) m.push_back(Member(k, v == 1 ? "true" : std::to_string(v)));
    if (!e.setupScript.empty()) m.push_back(Member("setup", JsonQuote(e.setupScript)));
    size_t pages = e.pages.size();
    while (pages > 0 && e.pages[pages - 1].empty()) --pages;
    o.line(indent, "{", true);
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
    e.name = r.text("name", 15);
    e.x = int32_t(r.integer("x", INT32_MIN, INT32_MAX));
    e.y = int32_t(r.integer("y", INT32_MIN, INT32_MAX));
    e.z = int32_t(r.integer("z", INT32_MIN, INT32_MAX));
    if (uint32_t t = r.take("trigger"); t != JsonNode::kNone) e.trigger = ReadNamedByte(d, t, r.path("trigger"), kTriggerNames, 5);
    if (uint32_t l = r.take("look"); l != JsonNode::kNone) ReadLook(d, l, r.path("look"), e.ap, nullptr);
    if (uint32_t l = r.take("light"); l != JsonNode::kNone) ReadRgb(d, l, r.path("light"), e.light);
    e.fixedFacing = r.flag("fixed_facing");
    e.alwaysAnimate = r.flag("always_animate");
    e.fly = r.flag("fly");
    e.skipBlockedStep = r.flag("skip_blocked_step");
    e.setupScript = r.text("setup", size_t(INT32_MAX));
    if (uint32_t p = r.take("pages"); p != JsonNode::kNone) {
        const std::string pp = r.path("pages");
        JsonExpect(d, p, JsonType::Array, pp);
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

void WriteLook(JsonWriter& j, const Appearance& a, const Rgb* light) {
    if (a.shape) NamedByte(j, "shape", a.shape, kShapeNames, 8);
    if (a.sheet) NamedByte(j, "sheet", a.sheet, kSheetNames, 3);
    if (a.speed) j.field("speed", int(a.speed));
    if (a.animTimer) j.field("timer", int(a.animTimer));
    if (a.frameCount) j.field("frames", int(a.frameCount));
    if (a.currentFrame) j.field("frame", int(a.currentFrame));
    Flag(j, "moving", a.moving);
    Flag(j, "blocking", a.blocking);
    Flag(j, "ladder", a.ladder);
    Flag(j, "jumping", a.jumping);
    Flag(j, "face_camera", a.faceCamera);
    bool anySide = false;
    for (auto& s : a.sides) anySide = anySide || !(s == TileRect{});
    if (anySide) {
        j.key("sides").beginObject();
        for (int i = 0; i < 6; ++i) {
            const TileRect& s = a.sides[i];
            if (s == TileRect{}) continue;
            j.key(kSideNames[i]).beginArray().value(int(s.left)).value(int(s.top)).value(int(s.right)).value(int(s.bottom)).endArray();
        }
        j.endObject();
    }
    if (light) WriteRgb(j, "light", *light);
    UnusedBytes u;
    NoteReserved(u, "2", a.reserved2, 2);
    NoteReserved(u, "12", a.reserved12, 4);
    NoteReserved(u, "29", &a.reserved29, 1);
    NoteReserved(u, "78", a.reserved78, 2);
    WriteUnused(j, u);
}

void ReadLook(const JsonDocument& d, uint32_t node, const std::string& path, Appearance& a, Rgb* light) {
    JsonObjectReader r(d, node, path);
    a = Appearance{};
    if (uint32_t n = r.take("shape"); n != JsonNode::kNone) a.shape = ReadNamedByte(d, n, r.path("shape"), kShapeNames, 8);
    if (uint32_t n = r.take("sheet"); n != JsonNode::kNone) a.sheet = ReadNamedByte(d, n, r.path("sheet"), kSheetNames, 3);
    a.speed = int32_t(r.integer("speed", INT32_MIN, INT32_MAX));
    a.animTimer = int32_t(r.integer("timer", INT32_MIN, INT32_MAX));
    a.frameCount = int32_t(r.integer("frames", INT32_MIN, INT32_MAX));
    a.currentFrame = int32_t(r.integer("frame", INT32_MIN, INT32_MAX));
    a.moving = r.flag("moving");
    a.blocking = r.flag("blocking");
    a.ladder = r.flag("ladder");
    a.jumping = r.flag("jumping");
    a.faceCamera = r.flag("face_camera");
    if (uint32_t n = r.take("sides"); n != JsonNode::kNone) {
        JsonObjectReader sr(d, n, r.path("sides"));
        for (int i = 0; i < 6; ++i) {
            uint32_t s = sr.take(kSideNames[i]);
            if (s == JsonNode::kNone) continue;
            const std::string sp = sr.path(kSideNames[i]);
            JsonExpect(d, s, JsonType::Array, sp);
            if (d.node(s).count != 4)
                JsonFail(sp, "[bal, felső, jobb, alsó] kell ide: 4 szám, nem " + std::to_string(d.node(s).count));
            uint16_t v[4];
            uint32_t c = d.node(s).first;
            for (int k = 0; k < 4; ++k, c = d.node(c).next) v[k] = uint16_t(JsonInt(d, c, sp + "[" + std::to_string(k) + "]", 0, 65535));
            a.sides[i] = TileRect{v[0], v[1], v[2], v[3]};
        }
        sr.finish();
    }
    if (light) {
        *light = Rgb{};
        if (uint32_t n = r.take("light"); n != JsonNode::kNone) ReadRgb(d, n, r.path("light"), *light);
    }
    UnusedReader u(r);
    u.reserved("2", a.reserved2, 2);
    u.reserved("12", a.reserved12, 4);
    u.reserved("29", &a.reserved29, 1);
    u.reserved("78", a.reserved78, 2);
    u.finish();
    r.finish();
}

void WriteUnused(JsonWriter& j, const UnusedBytes& u) {
    if (u.empty()) return;
    j.key("unused").beginObject();
    for (auto& [k, v] : u) j.field(k, v);
    j.endObject();
}

UnusedReader::UnusedReader(JsonObjectReader& owner) {
    uint32_t n = owner.take("unused");
    if (n != JsonNode::kNone) r_.emplace(owner.doc(), n, owner.path("unused"));
}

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
        o.line(1, j.str().substr(1, j.str().size() - 2), false);
    }

    // The distinct looks, the empty cell first, then the grid as runs.
    struct KeyHash {
        size_t operator()(const std::string& s) const noexcept { return std::hash<std::string>{}(s); }
    };
    std::unordered_map<std::string, uint32_t, KeyHash> index;
    std::vector<LookKey> looks;
    looks.push_back(LookKey{});
    index.emplace(std::string(kLookKey, '\0'), 0);
    std::string levels;
    levels.reserve(size_t(g.zCount()) * size_t(g.xCount()) * 16);
    LookKey prev{};
    uint32_t prevLook = 0;
    for (int z = 0; z < g.zCount(); ++z) {
        levels += "    [\n";
        for (int x = 0; x < g.xCount(); ++x) {
            levels += "      [";
            uint32_t runLook = 0, runLen = 0;
            bool firstRun = true;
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
                if (std::memcmp(k.b, prev.b, kLookKey) == 0) {
                    look = prevLook;
                } else {
                    auto [it, added] = index.emplace(std::string(reinterpret_cast<const char*>(k.b), kLookKey), uint32_t(looks.size()));
                    if (added) looks.push_back(k);
                    look = it->second;
                    prev = k;
                    prevLook = look;
                }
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
        JsonWriter j;
        j.beginObject();
        WriteLook(j, c.ap, &c.blockLight);
        j.endObject();
        o.line(2, j.str(), i + 1 == looks.size());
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
// An event's emitted light is -100 .. 100 in each channel (the editor's
// track bars); the game negates and divides it, so the JSON form refuses
// anything else with the light's path.
void CheckEventLights(const std::vector<EventRecord>& events) {
    constexpr int32_t kLimit = 100;
    for (size_t i = 0; i < events.size(); ++i) {
        const Rgb& c = events[i].light;
        const int32_t ch[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k)
            if (ch[k] < -kLimit || ch[k] > kLimit)
                JsonFail("events[" + std::to_string(i) + "].light[" + std::to_string(k) + "]",
                         std::to_string(ch[k]) + " kívül esik a tartományon (-100 .. 100)");
    }
}
}  // namespace

bool MapFromJson(std::string_view json, MapData& out, JsonFault& fault) {
    JsonDocument d;
    std::string error;
    if (!d.parse(json, error)) {
        fault = JsonFault{"", error};
        return false;
    }
    try {
        JsonObjectReader r(d, d.root(), "");
        JsonExpectKind(r, "map");
        uint32_t size = r.need("size");
        JsonExpect(d, size, JsonType::Array, "size");
        if (d.node(size).count != 3) JsonFail("size", "[szintek, x, y] kell ide: 3 szám");
        int counts[3];
        uint32_t c = d.node(size).first;
        // A map needs a level and a column to be saved; columns may be empty.
        for (int i = 0; i < 3; ++i, c = d.node(c).next)
            counts[i] = int(JsonInt(d, c, "size[" + std::to_string(i) + "]", i < 2 ? 1 : 0, 65535));
        const int zc = counts[0], xc = counts[1], yc = counts[2];
        bool repeat = false;
        if (uint32_t n = r.take("repeat"); n != JsonNode::kNone) {
            JsonExpect(d, n, JsonType::Bool, "repeat");
            repeat = d.node(n).boolean;
        }
        MapSettings& s = out.settings;
        s = MapSettings{};
        std::string names[9];
        names[6] = r.text("chipset", 200);
        names[7] = r.text("charset", 200);
        names[8] = r.text("animation", 200);
        if (uint32_t n = r.take("panorama"); n != JsonNode::kNone) {
            JsonExpect(d, n, JsonType::Array, "panorama");
            if (d.node(n).count > 6) JsonFail("panorama", std::to_string(d.node(n).count) + " kép, legfeljebb 6");
            size_t i = 0;
            for (uint32_t e = d.node(n).first; e != JsonNode::kNone; e = d.node(e).next, ++i)
                names[i] = JsonCpText(d, e, "panorama[" + std::to_string(i) + "]", 200);
        }
        {
            UnusedReader u(r);
            for (int i = 0; i < 6; ++i) u.shortString(kPanoramaKeys[i], s.panorama[i], names[i]);
            u.shortString("chipset", s.chipset, names[6]);
            u.shortString("charset", s.charset, names[7]);
            u.shortString("animation", s.animation, names[8]);
            u.finish();
        }

        std::vector<wmap> looks;
        uint32_t lk = r.need("looks");
        JsonExpect(d, lk, JsonType::Array, "looks");
        {
            size_t i = 0;
            for (uint32_t e = d.node(lk).first; e != JsonNode::kNone; e = d.node(e).next, ++i) {
                wmap& cell = looks.emplace_back();
                ReadLook(d, e, "looks[" + std::to_string(i) + "]", cell.ap, &cell.blockLight);
            }
        }
        uint32_t lv = r.need("levels");
        JsonExpect(d, lv, JsonType::Array, "levels");
        if (d.node(lv).count != uint32_t(zc))
            JsonFail("levels", std::to_string(d.node(lv).count) + " szint, a méret szerint " + std::to_string(zc));
        // Every level and column is checked before the grid is made.
        for (uint32_t z = 0, l = d.node(lv).first; l != JsonNode::kNone; l = d.node(l).next, ++z) {
            const std::string lp = "levels[" + std::to_string(z) + "]";
            JsonExpect(d, l, JsonType::Array, lp);
            if (d.node(l).count != uint32_t(xc))
                JsonFail(lp, std::to_string(d.node(l).count) + " oszlop, a méret szerint " + std::to_string(xc));
        }
        std::vector<wmap> cells;
        try {
            cells.reserve(size_t(zc) * size_t(xc) * size_t(yc));
        } catch (const std::bad_alloc&) {
            JsonFail("size", "ekkora térképhez nincs elég memória");
        }
        uint32_t z = 0;
        for (uint32_t l = d.node(lv).first; l != JsonNode::kNone; l = d.node(l).next, ++z) {
            uint32_t x = 0;
            for (uint32_t col = d.node(l).first; col != JsonNode::kNone; col = d.node(col).next, ++x) {
                const JsonNode& cn = d.node(col);
                auto cp = [&] { return "levels[" + std::to_string(z) + "][" + std::to_string(x) + "]"; };
                if (cn.type != JsonType::Array) JsonExpect(d, col, JsonType::Array, cp());
                if (cn.count % 2) JsonFail(cp(), "[nézet, darab, nézet, darab, ...] kell ide: páros számú szám");
                int64_t filled = 0;
                uint32_t k = 0;
                for (uint32_t e = cn.first; e != JsonNode::kNone; k += 2) {
                    const JsonNode& a = d.node(e);
                    const JsonNode& b = d.node(a.next);
                    if (!(a.type == JsonType::Number && a.integral && a.integer >= 0 && a.integer < int64_t(looks.size())))
                        JsonInt(d, e, cp() + "[" + std::to_string(k) + "]", 0, int64_t(looks.size()) - 1);
                    if (!(b.type == JsonType::Number && b.integral && b.integer >= 1 && b.integer <= yc - filled)) {
                        // A run past the column's end: the column is full already.
                        if (filled >= yc)
                            JsonFail(cp(), "több cella, mint a méret szerint " + std::to_string(yc));
                        JsonInt(d, a.next, cp() + "[" + std::to_string(k + 1) + "]", 1, yc - filled);
                    }
                    const wmap& look = looks[size_t(a.integer)];
                    cells.insert(cells.end(), size_t(b.integer), look);
                    filled += b.integer;
                    e = b.next;
                }
                if (filled != yc)
                    JsonFail(cp(), std::to_string(filled) + " cella, a méret szerint " + std::to_string(yc));
            }
        }
        out.grid = WorldGrid{};
        out.grid.adopt(zc, xc, yc, std::move(cells));
        out.grid.setRepeating(repeat);

        out.events.clear();
        if (uint32_t ev = r.take("events"); ev != JsonNode::kNone) {
            JsonExpect(d, ev, JsonType::Array, "events");
            out.events.resize(d.node(ev).count);
            size_t i = 0;
            for (uint32_t e = d.node(ev).first; e != JsonNode::kNone; e = d.node(e).next, ++i)
                ReadEvent(d, e, "events[" + std::to_string(i) + "]", out.events[i]);
        }
        r.finish();
        CheckEventLights(out.events);
    } catch (const JsonFault& f) {
        fault = f;
        return false;
    }
    return true;
}

}  // namespace rw
