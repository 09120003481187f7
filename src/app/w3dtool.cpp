// w3dtool: inspect, check and rewrite ".map" and "gamedata.vx3" files.
//   w3dtool info FILE        JSON summary
//   w3dtool check FILE       validate; non-zero exit with the damage and its offset
//   w3dtool resave FILE OUT  read and write back with the program's own writer
#include <cstdio>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "common/Json.h"
#include "common/Text.h"
#include "runtime/GameData.h"
#include "demomaker/DemoProject.h"
#include "world/MapFile.h"

using namespace rw;

namespace {

enum class Kind { Map, GameData, Unknown };

Kind KindOf(const std::string& path) {
    auto ends = [&](const char* s) {
        std::string e(s);
        return path.size() >= e.size() && LowerAscii(path.substr(path.size() - e.size())) == e;
    };
    if (ends(".map")) return Kind::Map;
    if (ends(".vx3")) return Kind::GameData;
    return Kind::Unknown;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: w3dtool info FILE | check FILE | resave FILE OUT | make-demo DIR\n"
                 "FILE is a .map file or gamedata.vx3\n");
    return 2;
}

std::string U(const std::string& cp) { return Cp1250ToUtf8(cp); }

void MapInfo(JsonWriter& j, const MapData& m) {
    j.beginObject();
    j.field("kind", "map");
    j.key("size").beginArray().value(m.grid.zCount()).value(m.grid.xCount()).value(m.grid.yCount()).endArray();
    j.field("repeat", m.grid.repeating());
    j.key("panorama").beginArray();
    for (auto& p : m.settings.panorama) j.value(U(p.str()));
    j.endArray();
    j.field("chipset", U(m.settings.chipset.str()));
    j.field("charset", U(m.settings.charset.str()));
    j.field("animation", U(m.settings.animation.str()));
    j.key("events").beginArray();
    for (size_t i = 0; i < m.events.size(); ++i) {
        const NPC& e = m.events[i];
        j.beginObject();
        j.field("number", int(i)).field("name", U(e.name));
        j.key("cell").beginArray().value(e.x).value(e.y).value(e.z).endArray();
        j.field("trigger", int(e.trigger));
        j.field("shape", int(e.ap.shape));
        j.key("flags").beginObject();
        j.field("fixed_facing", e.fixedFacing != 0).field("always_animate", e.alwaysAnimate != 0);
        j.field("fly", e.fly != 0).field("skip_blocked_step", e.skipBlockedStep != 0);
        j.field("blocking", e.ap.blocking != 0).field("ladder", e.ap.ladder != 0);
        j.endObject();
        j.key("script_lengths").beginArray();
        j.value(static_cast<unsigned long>(e.setupScript.size()));
        for (auto& p : e.pages) j.value(static_cast<unsigned long>(p.size()));
        j.endArray();
        j.endObject();
    }
    j.endArray();
    j.endObject();
}

void GameDataInfo(JsonWriter& j, const GameDatabase& db) {
    j.beginObject();
    j.field("kind", "gamedata");
    j.field("format", U(db.formatTag.str())).field("revision", U(db.revision.str()));
    j.key("switches").beginObject();
    for (int i = 0; i < kSwitchCount; ++i)
        if (db.switchNames[size_t(i)].length()) j.field(std::to_string(i), U(db.switchNames[size_t(i)].str()));
    j.endObject();
    j.key("variables").beginObject();
    for (int i = 0; i < kVariableCount; ++i)
        if (db.variableNames[size_t(i)].length()) j.field(std::to_string(i), U(db.variableNames[size_t(i)].str()));
    j.endObject();
    j.key("heroes").beginArray();
    for (int h = 1; h <= kHeroCount; ++h) {
        auto& r = db.heroes[size_t(h)];
        j.beginObject().field("number", h).field("name", U(r.name.str())).field("face", U(r.face.str()));
        j.field("in_party", r.inParty != 0).field("hp_max", int(r.hpMax)).field("mp_max", int(r.mpMax));
        j.field("level", int(r.level)).endObject();
    }
    j.endArray();
    j.key("items").beginArray();
    for (int i = 1; i <= kItemCount; ++i) {
        auto& r = db.items[size_t(i)];
        if (!r.name.length()) continue;
        j.beginObject().field("number", i).field("name", U(r.name.str()));
        j.field("picture", U(r.picture.str())).field("use_script", U(r.useScript.str())).endObject();
    }
    j.endArray();
    j.key("animations").beginArray();
    for (int i = 1; i <= kAnimationCount; ++i) {
        auto& r = db.animations[size_t(i)];
        if (!r.name.length()) continue;
        j.beginObject().field("number", i).field("name", U(r.name.str())).field("frames", int(r.frames));
        j.field("next", int(r.next)).endObject();
    }
    j.endArray();
    j.endObject();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string cmd = argv[1], file = argv[2];
    if (cmd == "make-demo") {
        std::string err;
        std::string note;
        if (!MakeDemoProject(file, err) || !MakeDemoMusic(file, note, err)) {
            std::fprintf(stderr, "w3dtool: %s\n", err.c_str());
            return 1;
        }
        if (!note.empty()) std::fprintf(stderr, "w3dtool: %s\n", note.c_str());
        return 0;
    }
    if (cmd != "info" && cmd != "check" && cmd != "resave") return Usage();
    if (cmd == "resave" && argc < 4) return Usage();
    Kind kind = KindOf(file);
    if (kind == Kind::Unknown) {
        std::fprintf(stderr, "w3dtool: %s: unknown file kind (expected .map or .vx3)\n", file.c_str());
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, bytes)) {
        std::fprintf(stderr, "w3dtool: %s: cannot read the file\n", file.c_str());
        return 1;
    }
    JsonWriter j;
    std::vector<uint8_t> out;
    if (kind == Kind::Map) {
        MapData m;
        MapParseResult r = ParseMap(bytes, m);
        if (!r.ok) {
            std::fprintf(stderr, "w3dtool: %s: %s\n", file.c_str(), U(r.error).c_str());
            return 1;
        }
        if (cmd == "info") MapInfo(j, m);
        if (cmd == "resave" && !BuildMap(m.grid, m.settings, m.events, out)) {
            std::fprintf(stderr, "w3dtool: %s: a grid without levels or columns cannot be saved\n", file.c_str());
            return 1;
        }
    } else {
        auto db = std::make_unique<GameDatabase>();
        GameDataParse r = ParseGameData(bytes, *db);
        if (r.status != GameDataParse::Ok) {
            std::fprintf(stderr, "w3dtool: %s: %s\n", file.c_str(), U(r.error).c_str());
            return 1;
        }
        if (cmd == "info") GameDataInfo(j, *db);
        if (cmd == "resave") out = BuildGameData(*db);
    }
    if (cmd == "info") std::printf("%s\n", j.str().c_str());
    if (cmd == "check") std::printf("%s: ok\n", file.c_str());
    if (cmd == "resave") {
        std::string err;
        if (!WriteFileAtomic(argv[3], out, &err)) {
            std::fprintf(stderr, "w3dtool: %s\n", err.c_str());
            return 1;
        }
    }
    return 0;
}
