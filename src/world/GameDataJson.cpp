#include "world/GameDataJson.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "world/MapJson.h"

namespace rw {

namespace {

const char* const kSheetNames[3] = {"chipset", "charset", "animation"};
const char* const kOrderNames[2] = {"after_events", "before_events"};
const char* const kUsageNames[3] = {"general", "on_hero", "equipment"};

template <class R>
bool IsEmpty(const R& rec) {
    ByteWriter w;
    rec.write(w);
    return std::all_of(w.buffer().begin(), w.buffer().end(), [](uint8_t b) { return b == 0; });
}
template <size_t N>
bool IsEmpty(const ShortStr<N>& s) {
    return std::all_of(s.raw.begin(), s.raw.end(), [](uint8_t b) { return b == 0; });
}

void Text(JsonWriter& j, const char* key, const std::string& cp) {
    if (!cp.empty()) j.field(key, Cp1250ToJsonText(cp));
}
void Named(JsonWriter& j, const char* key, uint8_t v, const char* const* names, size_t count) {
    if (!v) return;
    j.key(key);
    if (v < count) j.value(names[v]); else j.value(int(v));
}
uint8_t ReadNamed(JsonObjectReader& r, const char* key, const char* const* names, size_t count) {
    uint32_t n = r.take(key);
    if (n == JsonNode::kNone) return 0;
    const JsonDocument& d = r.doc();
    if (d.node(n).type == JsonType::String) {
        std::string_view s = d.str(d.node(n));
        for (size_t i = 0; i < count; ++i)
            if (s == names[i]) return uint8_t(i);
        std::string list;
        for (size_t i = 0; i < count; ++i) list += (i ? ", " : "") + std::string(names[i]);
        JsonFail(r.path(key), "ismeretlen név: \"" + std::string(s) + "\" (lehet: " + list + " vagy egy szám 0 .. 255)");
    }
    return uint8_t(JsonInt(d, n, r.path(key), 0, 255));
}
void Flag(JsonWriter& j, const char* key, uint8_t v) {
    if (!v) return;
    j.key(key);
    if (v == 1) j.value(true); else j.value(int(v));
}
// [a, b, c, ...] of `n` integers within min..max.
std::vector<int64_t> Ints(JsonObjectReader& r, const char* key, size_t n, int64_t min, int64_t max, const char* what) {
    std::vector<int64_t> v(n, 0);
    uint32_t node = r.take(key);
    if (node == JsonNode::kNone) return v;
    const JsonDocument& d = r.doc();
    const std::string p = r.path(key);
    JsonExpect(d, node, JsonType::Array, p);
    if (d.node(node).count != n) JsonFail(p, std::string(what) + " kell ide: " + std::to_string(n) + " szám");
    uint32_t c = d.node(node).first;
    for (size_t i = 0; i < n; ++i, c = d.node(c).next) v[i] = JsonInt(d, c, p + "[" + std::to_string(i) + "]", min, max);
    return v;
}

// One table: an array of records, each with its "id".
void ReadTable(const JsonDocument& d, JsonObjectReader& top, const char* key, int first, int last,
               const std::function<void(JsonObjectReader&, int)>& read) {
    uint32_t n = top.take(key);
    if (n == JsonNode::kNone) return;
    JsonExpect(d, n, JsonType::Array, key);
    std::vector<bool> seen(size_t(last + 1), false);
    size_t i = 0;
    for (uint32_t e = d.node(n).first; e != JsonNode::kNone; e = d.node(e).next, ++i) {
        JsonObjectReader r(d, e, std::string(key) + "[" + std::to_string(i) + "]");
        int id = int(JsonInt(d, r.need("id"), r.path("id"), first, last));
        if (seen[size_t(id)]) JsonFail(r.path("id"), "a(z) " + std::to_string(id) + ". rekord már szerepelt");
        seen[size_t(id)] = true;
        read(r, id);
        r.finish();
    }
}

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
    for (int i = 0; i < kSwitchCount; ++i) {
        const auto& name = db.switchNames[size_t(i)];
        uint8_t v = db.switches[size_t(i)];
        if (!v && IsEmpty(name)) continue;
        JsonWriter j;
        j.beginObject().field("id", i);
        Text(j, "name", name.str());
        Flag(j, "on", v);
        UnusedBytes u;
        NoteShortString(u, "name", name);
        WriteUnused(j, u);
        switches.push_back(j.endObject().str());
    }
    for (int i = 0; i < kVariableCount; ++i) {
        const auto& name = db.variableNames[size_t(i)];
        int32_t v = db.variables[size_t(i)];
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
    for (int i = 1; i <= kAnimationCount; ++i) {
        const AnimationRecord& a = db.animations[size_t(i)];
        if (IsEmpty(a)) continue;
        JsonWriter j;
        j.beginObject().field("id", i);
        Text(j, "name", a.name.str());
        j.key("area").beginArray().value(int(a.left)).value(int(a.top)).value(int(a.right)).value(int(a.bottom)).endArray();
        if (a.frames) j.field("frames", int(a.frames));
        if (a.speed) j.field("speed", int(a.speed));
        Named(j, "sheet", a.sheet, kSheetNames, 3);
        Named(j, "order", a.drawOrder, kOrderNames, 2);
        if (a.next) j.field("next", int(a.next));
        if (a.lightR || a.lightG || a.lightB)
            j.key("light").beginArray().value(int(a.lightR)).value(int(a.lightG)).value(int(a.lightB)).endArray();
        UnusedBytes u;
        NoteShortString(u, "name", a.name);
        NoteReserved(u, "17", a.reserved17, 3);
        WriteUnused(j, u);
        animations.push_back(j.endObject().str());
    }
    for (int i = 1; i <= kHeroCount; ++i) {
        const HeroRecord& h = db.heroes[size_t(i)];
        if (IsEmpty(h)) continue;
        JsonWriter j;
        j.beginObject().field("id", i);
        Text(j, "name", h.name.str());
        Text(j, "face", h.face.str());
        Flag(j, "in_party", h.inParty);
        if (h.hp) j.field("hp", int(h.hp));
        if (h.hpMax) j.field("hp_max", int(h.hpMax));
        if (h.mp) j.field("mp", int(h.mp));
        if (h.mpMax) j.field("mp_max", int(h.mpMax));
        if (h.level) j.field("level", int(h.level));
        if (h.exp) j.field("exp", int(h.exp));
        if (!h.light.isZero()) j.key("light").beginArray().value(h.light.r).value(h.light.g).value(h.light.b).endArray();
        j.key("look").beginObject();
        WriteLook(j, h.ap, nullptr);
        j.endObject();
        UnusedBytes u;
        NoteShortString(u, "name", h.name);
        NoteShortString(u, "face", h.face);
        NoteReserved(u, "142", h.reserved142, 2);
        NoteReserved(u, "237", &h.reserved237, 1);
        NoteReserved(u, "246", h.reserved246, 2);
        NoteReserved(u, "253", h.reserved253, 3);
        WriteUnused(j, u);
        heroes.push_back(j.endObject().str());
    }
    for (int i = 1; i <= kItemCount; ++i) {
        const ItemRecord& it = db.items[size_t(i)];
        if (IsEmpty(it)) continue;
        JsonWriter j;
        j.beginObject().field("id", i);
        Text(j, "name", it.name.str());
        Text(j, "description", it.description.str());
        Text(j, "picture", it.picture.str());
        Named(j, "usage", it.usage, kUsageNames, 3);
        if (it.count) j.field("count", int(it.count));
        Text(j, "script", it.useScript.str());
        UnusedBytes u;
        NoteShortString(u, "name", it.name);
        NoteShortString(u, "description", it.description);
        NoteShortString(u, "picture", it.picture);
        NoteShortString(u, "script", it.useScript);
        NoteReserved(u, "525", it.reserved525, 3);
        NoteReserved(u, "529", &it.reserved529, 1);
        WriteUnused(j, u);
        items.push_back(j.endObject().str());
    }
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
    if (!d.parse(json, error)) {
        fault = JsonFault{"", error};
        return false;
    }
    try {
        JsonObjectReader top(d, d.root(), "");
        JsonExpectKind(top, "gamedata");
        ReadTable(d, top, "switches", 0, kSwitchCount - 1, [&](JsonObjectReader& r, int id) {
            std::string name = r.text("name", 25);
            db.switches[size_t(id)] = r.flag("on");
            UnusedReader u(r);
            u.shortString("name", db.switchNames[size_t(id)], name);
            u.finish();
        });
        ReadTable(d, top, "variables", 0, kVariableCount - 1, [&](JsonObjectReader& r, int id) {
            std::string name = r.text("name", 25);
            db.variables[size_t(id)] = int32_t(r.integer("value", INT32_MIN, INT32_MAX));
            UnusedReader u(r);
            u.shortString("name", db.variableNames[size_t(id)], name);
            u.finish();
        });
        ReadTable(d, top, "animations", 1, kAnimationCount, [&](JsonObjectReader& r, int id) {
            AnimationRecord& a = db.animations[size_t(id)];
            std::string name = r.text("name", 20);
            auto area = Ints(r, "area", 4, INT32_MIN, INT32_MAX, "[bal, felső, jobb, alsó]");
            a.left = int32_t(area[0]); a.top = int32_t(area[1]); a.right = int32_t(area[2]); a.bottom = int32_t(area[3]);
            a.frames = uint8_t(r.integer("frames", 0, 255));
            a.speed = int32_t(r.integer("speed", INT32_MIN, INT32_MAX));
            a.sheet = ReadNamed(r, "sheet", kSheetNames, 3);
            a.drawOrder = ReadNamed(r, "order", kOrderNames, 2);
            a.next = uint16_t(r.integer("next", 0, 65535));
            auto light = Ints(r, "light", 3, -128, 127, "[vörös, zöld, kék]");
            a.lightR = int8_t(light[0]); a.lightG = int8_t(light[1]); a.lightB = int8_t(light[2]);
            UnusedReader u(r);
            u.shortString("name", a.name, name);
            u.reserved("17", a.reserved17, 3);
            u.finish();
        });
        ReadTable(d, top, "heroes", 1, kHeroCount, [&](JsonObjectReader& r, int id) {
            HeroRecord& h = db.heroes[size_t(id)];
            std::string name = r.text("name", 20), face = r.text("face", 120);
            h.inParty = r.flag("in_party");
            h.hp = uint16_t(r.integer("hp", 0, 65535));
            h.hpMax = uint16_t(r.integer("hp_max", 0, 65535));
            h.mp = uint16_t(r.integer("mp", 0, 65535));
            h.mpMax = uint16_t(r.integer("mp_max", 0, 65535));
            h.level = uint8_t(r.integer("level", 0, 255));
            h.exp = int32_t(r.integer("exp", INT32_MIN, INT32_MAX));
            auto light = Ints(r, "light", 3, INT32_MIN, INT32_MAX, "[vörös, zöld, kék]");
            h.light = Rgb{int32_t(light[0]), int32_t(light[1]), int32_t(light[2])};
            if (uint32_t l = r.take("look"); l != JsonNode::kNone) ReadLook(d, l, r.path("look"), h.ap, nullptr);
            UnusedReader u(r);
            u.shortString("name", h.name, name);
            u.shortString("face", h.face, face);
            u.reserved("142", h.reserved142, 2);
            u.reserved("237", &h.reserved237, 1);
            u.reserved("246", h.reserved246, 2);
            u.reserved("253", h.reserved253, 3);
            u.finish();
        });
        ReadTable(d, top, "items", 1, kItemCount, [&](JsonObjectReader& r, int id) {
            ItemRecord& it = db.items[size_t(id)];
            std::string name = r.text("name", 25), desc = r.text("description", 125), pic = r.text("picture", 120),
                        script = r.text("script", 250);
            it.usage = ReadNamed(r, "usage", kUsageNames, 3);
            it.count = uint8_t(r.integer("count", 0, 255));
            UnusedReader u(r);
            u.shortString("name", it.name, name);
            u.shortString("description", it.description, desc);
            u.shortString("picture", it.picture, pic);
            u.shortString("script", it.useScript, script);
            u.reserved("525", it.reserved525, 3);
            u.reserved("529", &it.reserved529, 1);
            u.finish();
        });
        top.finish();
    } catch (const JsonFault& f) {
        fault = f;
        return false;
    }
    return true;
}

}  // namespace rw
