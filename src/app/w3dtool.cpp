// w3dtool: inspect, check and rewrite ".map", "gamedata.vx3" and ".save" files.
//   w3dtool info FILE        JSON summary
//   w3dtool check FILE       validate; non-zero exit with the damage and its offset
//   w3dtool resave FILE OUT  read and write back with the program's own writer (not saves)
//   w3dtool export FILE [OUT.json]   a map or gamedata.vx3 as JSON (to stdout without OUT)
//   w3dtool import FILE.json OUT     JSON back into a .map or .vx3 file
//   w3dtool new DIR                  a new project that plays at once (DIR empty or missing)
//   w3dtool lint DIR                 every script finding of a project; non-zero exit when any
//   w3dtool package DIR OUT --linux [--tar] | --web   the game for players
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/Bytes.h"
#include "common/Json.h"
#include "common/Text.h"
#include "world/GameData.h"
#include "runtime/JsonFiles.h"
#include "runtime/NewProject.h"
#include "runtime/Pictures.h"
#include "runtime/SaveGame.h"
#include "demomaker/DemoProject.h"
#include "pack/Package.h"
#include "script/CheckerProject.h"
#include "world/MapFile.h"

using namespace rw;

namespace {

enum class Kind { Map, GameData, Save, Unknown };

// Picks the kind from the path's ending alone, compared without regard to ASCII case, so
// "Maps/Town.MAP" gives Map and a file named anything ending in ".vx3" is taken as game data; the
// content is never looked at here.
Kind KindOf(const std::string& path) {
    auto ends = [&](const char* s) {
        std::string e(s);
        // The size test comes first so the subtraction cannot wrap and substr cannot start past
        // the end; a path shorter than the ending is simply not a match.
        return path.size() >= e.size() && LowerAscii(path.substr(path.size() - e.size())) == e;
    };
    if (ends(".map")) return Kind::Map;
    if (ends(".vx3")) return Kind::GameData;
    if (ends(".save")) return Kind::Save;
    return Kind::Unknown;
}

// Printed to stdout with exit 0 for --help, and to stderr with exit 2 by Usage after a wrong
// command line.
const char kUsage[] =
    "usage: w3dtool COMMAND ARGUMENTS\n"
    "  info FILE                 a JSON summary of FILE\n"
    "  check FILE                read FILE; names the damage and its byte when it is damaged\n"
    "  resave FILE OUT           read FILE and write it again to OUT (maps and gamedata.vx3)\n"
    "  export FILE [OUT.json]    a map or gamedata.vx3 as JSON (to the output without OUT.json)\n"
    "  import FILE.json OUT      JSON back into a .map or .vx3 file\n"
    "  new DIR                   a new game that plays at once (DIR empty or missing)\n"
    "  make-demo DIR             the demo game\n"
    "  lint DIR                  check every script of a project, its maps' sheets and sky boxes and\n"
    "                            its teleport targets; one line a finding, exit status 1 when any\n"
    "  package DIR OUT --linux [--tar] [--player FILE]\n"
    "                            the game for another Linux desktop: a folder OUT (or one OUT.tar.gz\n"
    "                            with --tar) with the player, its libraries and a `play` launcher;\n"
    "                            FILE is the player to take (default: realmwright3d beside w3dtool)\n"
    "  package DIR OUT --web [--web-build WEB]\n"
    "                            the game for a web host: the page, the web player built into WEB\n"
    "                            (default: build-web/ beside the build folder of w3dtool) and the\n"
    "                            game's files\n"
    "                            Both take every map, the database and every file they and the\n"
    "                            scripts name; a missing one stops it (nothing is written), the\n"
    "                            project's other files are left out and listed\n"
    "  --help                    this text\n"
    "FILE is a .map file, gamedata.vx3 or a .save file (info and check).\n";

// Returns 2 so callers can hand the result straight back as the exit status of a wrong command
// line.
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Names and texts in the files are Windows-1250 bytes; JSON output and messages carry them as
// UTF-8.
std::string U(const std::string& cp) { return Cp1250ToUtf8(cp); }

void MapInfo(JsonWriter& j, const MapData& m) {
    j.beginObject();
    j.field("kind", "map");
    // The size is written as z, x, y counts in that order, so a reader of "size" must not take it
    // as x, y, z.
    j.key("size").beginArray().value(m.grid.zCount()).value(m.grid.xCount()).value(m.grid.yCount()).endArray();
    j.field("repeat", m.grid.repeating());
    j.key("panorama").beginArray();
    for (auto& p : m.settings.panorama) j.value(U(p.str()));
    j.endArray();
    j.field("chipset", U(m.settings.chipset.str()));
    j.field("charset", U(m.settings.charset.str()));
    j.field("animation", U(m.settings.animation.str()));
    j.key("events").beginArray();
    // Events are numbered by their index in the map's list, starting at 0, the same number the
    // editor and scripts see in the list order.
    for (size_t i = 0; i < m.events.size(); ++i) {
        const EventRecord& e = m.events[i];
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
        // The setup script's length comes first, then one length per page, so an event with two
        // pages gives three numbers.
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
    // Switches and variables are keyed by their index from 0 and only named ones appear, so an
    // empty name leaves no key at all.
    for (int i = 0; i < kSwitchCount; ++i)
        if (db.switchNames[size_t(i)].length()) j.field(std::to_string(i), U(db.switchNames[size_t(i)].str()));
    j.endObject();
    j.key("variables").beginObject();
    for (int i = 0; i < kVariableCount; ++i)
        if (db.variableNames[size_t(i)].length()) j.field(std::to_string(i), U(db.variableNames[size_t(i)].str()));
    j.endObject();
    j.key("heroes").beginArray();
    // Heroes run from 1 to kHeroCount and every slot is written, named or not; items and
    // animations below skip slots with no name.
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

void SaveInfo(JsonWriter& j, const SaveData& d) {
    j.beginObject();
    j.field("kind", "save");
    j.field("date", U(d.header.date.str())).field("time_stamp", int(d.header.timeStamp));
    j.key("map").beginObject().field("folder", U(d.mapFolder)).field("file", U(d.mapFile)).endObject();
    j.key("party").beginArray();
    for (const HeroRecord& h : d.header.heroes)
        if (h.name.length()) j.value(U(h.name.str()));
    j.endArray();
    j.field("hero_event", int(d.heroEvent)).field("hero_number", int(d.heroNumber));
    j.key("camera").beginObject();
    j.field("mode", int(d.cameraMode));
    // Each vector is written as v, x, z, the field order of the saved camera, not x, y, z.
    j.key("eye").beginArray().value(d.eye.v).value(d.eye.x).value(d.eye.z).endArray();
    j.key("look").beginArray().value(d.look.v).value(d.look.x).value(d.look.z).endArray();
    j.endObject();
    j.key("items").beginObject();
    for (int i = 1; i <= kItemCount; ++i)
        if (d.items[size_t(i)].count) j.field(std::to_string(i), int(d.items[size_t(i)].count));
    j.endObject();
    {
        // The music state is a raw byte block: a short string with the file name, then one byte of
        // volume, read in that order from the start.
        ByteReader r(d.music);
        ShortStr<250> name;
        ReadShort(r, name);
        j.key("music").beginObject().field("file", U(name.str())).field("volume", int(r.u8())).endObject();
    }
    j.key("pictures").beginArray();
    {
        ByteReader r(d.pictures);
        // The picture block holds kPictureCount records back to back, read one after another; only
        // shown ones are listed, each with its 1-based slot number.
        for (int n = 1; n <= kPictureCount; ++n) {
            PictureRecord p;
            p.read(r);
            if (p.shown()) j.beginObject().field("n", n).field("file", U(p.name.str())).endObject();
        }
    }
    j.endArray();
    j.key("menu").beginObject();
    // The stored flag means the background is off, so message_background is its inverse: 0 in the
    // file gives true here.
    j.field("message_background", d.msgBackgroundOff == 0).field("message_position", int(d.msgPosition));
    j.field("disabled", d.menuDisabled != 0).endObject();
    j.field("hero_blocking", int(d.heroBlocking));
    j.key("runs").beginArray();
    for (const EventRun& r : d.runs) {
        // Run slots whose event is -1 are left out of the list.
        if (r.event == -1) continue;
        j.beginObject().field("event", int(r.event)).field("page", int(r.page)).field("line", int(r.line));
        j.field("user_wait", r.userWait != 0).endObject();
    }
    j.endArray();
    j.key("events").beginArray();
    for (size_t i = 0; i < d.events.size(); ++i) {
        const SavedEvent& e = d.events[i];
        j.beginObject().field("number", int(i));
        j.key("cell").beginArray().value(e.x).value(e.y).value(e.z).endArray();
        j.key("position").beginArray().value(double(e.px)).value(double(e.py)).value(double(e.pz)).endArray();
        j.field("facing", int(e.ap.facing())).field("visible", e.visible != 0).field("erased", e.erased != 0);
        // queue is the count of the event's pending moves, not the moves themselves.
        j.field("queue", static_cast<unsigned long>(e.moves.size())).endObject();
    }
    j.endArray();
    j.endObject();
}

// export, import and new: faults are printed with the JSON path, and nothing
// is written unless the whole input was good.
int JsonCommand(const std::string& cmd, int argc, char** argv) {
    std::string error;
    if (cmd == "new") {
        // main has already made sure argv[2] exists, so the folder is always given.
        if (!MakeNewProject(argv[2], error)) {
            std::fprintf(stderr, "w3dtool: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (cmd == "import") {
        // import needs both the JSON file and the output, and checks this before anything is read.
        if (argc < 4) return Usage();
        if (!ImportJson(argv[2], argv[3], error)) {
            std::fprintf(stderr, "w3dtool: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    // export builds the whole JSON text in memory first, so a failure leaves no partial output
    // file; without OUT.json the text goes to stdout unchanged.
    std::string json;
    if (!ExportJson(argv[2], json, error)) {
        std::fprintf(stderr, "w3dtool: %s\n", error.c_str());
        return 1;
    }
    if (argc < 4) {
        std::fwrite(json.data(), 1, json.size(), stdout);
        return 0;
    }
    if (!WriteFileAtomic(argv[3], std::vector<uint8_t>(json.begin(), json.end()), &error)) {
        std::fprintf(stderr, "w3dtool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int MakeDemoCommand(const std::string& dir) {
    std::string err;
    std::string note;
    // The music step runs only after the project was made; a note it returns is printed to stderr
    // but the exit stays 0.
    if (!MakeDemoProject(dir, err) || !MakeDemoMusic(dir, note, err)) {
        std::fprintf(stderr, "w3dtool: %s\n", err.c_str());
        return 1;
    }
    if (!note.empty()) std::fprintf(stderr, "w3dtool: %s\n", note.c_str());
    return 0;
}

// "lint DIR": every finding on stdout; 1 when there are any, 2 when the
// project cannot be read.
int LintCommand(const std::string& dir) {
    const LintResult lint = LintProject(dir);
    if (!lint.ok) {
        std::fprintf(stderr, "w3dtool: %s\n", lint.error.c_str());
        return 2;
    }
    // Findings alone go to stdout, one per line, and the count goes to stderr, so stdout can be
    // piped as a clean list.
    for (const LintFinding& f : lint.findings) std::printf("%s\n", FormatLintFinding(f).c_str());
    if (lint.findings.empty()) return 0;
    // One finding reads "1 finding", any other count takes the plural.
    std::fprintf(stderr, "w3dtool: %zu finding%s\n", lint.findings.size(), lint.findings.size() == 1 ? "" : "s");
    return 1;
}

// The folder of this program, with its "/".
std::string ProgramFolder(const char* argv0) {
    std::string exe = argv0;
    char buf[4096];
    // readlink does not end the text with a zero, so only its n bytes are taken; when it fails
    // argv[0] is used as given.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) exe.assign(buf, size_t(n));
    const size_t slash = exe.rfind('/');
    // For "/opt/rw/bin/w3dtool" this gives "/opt/rw/bin/"; a name with no slash gives "./".
    return slash == std::string::npos ? "./" : exe.substr(0, slash + 1);
}

// "package DIR OUT --linux [--tar] [--player FILE] | --web [--web-build DIR]":
// 0 when made, 1 when a named file is missing or a step failed, 2 for a
// wrong command line.
int PackageCommand(int argc, char** argv) {
    if (argc < 4) return Usage();
    PackageRequest r;
    r.project = argv[2];
    r.out = argv[3];
    const std::string here = ProgramFolder(argv[0]);
    // The player defaults to realmwright3d beside this program, and the web build to build-web one
    // folder up from it.
    r.player = here + "realmwright3d";
    r.webBuild = here + "../build-web";
    bool forLinux = false, web = false, tar = false;
    // Options start after DIR and OUT; --player and --web-build take the next argument, and when
    // they are last, or any other word appears, the command line is refused.
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--linux") forLinux = true;
        else if (a == "--web") web = true;
        else if (a == "--tar") tar = true;
        else if (a == "--player" && i + 1 < argc) r.player = argv[++i];
        else if (a == "--web-build" && i + 1 < argc) r.webBuild = argv[++i];
        else return Usage();
    }
    // Exactly one kind must be asked for: "--web" alone, or "--linux" and/or "--tar" without
    // "--web"; both, or neither, is a wrong command line, so "--tar" alone is accepted as a Linux
    // archive.
    if (web == (forLinux || tar)) return Usage();
    r.kind = web ? PackageKind::Web : tar ? PackageKind::LinuxTar : PackageKind::Linux;
    const PackageResult p = WritePackage(r);
    // Missing files are reported before the general error, so a project with missing names always
    // exits 1 with the list, whatever p.ok says.
    for (const LintFinding& f : p.files.missing) std::fprintf(stderr, "%s\n", FormatLintFinding(f).c_str());
    if (!p.files.missing.empty()) {
        std::fprintf(stderr, "w3dtool: %zu named file%s missing; nothing written\n", p.files.missing.size(),
                     p.files.missing.size() == 1 ? " is" : "s are");
        return 1;
    }
    if (!p.ok) {
        std::fprintf(stderr, "w3dtool: %s\n", p.error.c_str());
        return 1;
    }
    // Both lists are only a report on stdout; neither changes the exit status.
    for (const std::string& f : p.files.wholeFolders)
        std::printf("taken whole (a script names its files at run time): %s\n", f.c_str());
    for (const std::string& f : p.files.unnamed) std::printf("left out (named nowhere): %s\n", f.c_str());
    std::printf("%s: %zu files of the game, %llu bytes\n", r.out.c_str(), p.files.files.size(),
                static_cast<unsigned long long>(p.bytes));
    return 0;
}

// "info", "check" and "resave" on one file of a known kind: `out` gets the
// bytes to write back for "resave"; 0 when it read well.
int ReadKnownFile(const std::string& cmd, const std::string& file, Kind kind, const std::vector<uint8_t>& bytes,
                  JsonWriter& j, std::vector<uint8_t>& out) {
    if (kind == Kind::Map) {
        MapData m;
        // A failed parse stops before info or resave, so neither ever works on a partly read map.
        MapParseResult r = ParseMap(bytes, m);
        if (!r.ok) {
            std::fprintf(stderr, "w3dtool: %s: %s\n", file.c_str(), U(r.error).c_str());
            return 1;
        }
        if (cmd == "info") MapInfo(j, m);
        // BuildMap refusing is reported as a grid with no levels or columns, still exit 1.
        if (cmd == "resave" && !BuildMap(m.grid, m.settings, m.events, out)) {
            std::fprintf(stderr, "w3dtool: %s: a grid without levels or columns cannot be saved\n", file.c_str());
            return 1;
        }
    } else if (kind == Kind::Save) {
        // resave of a save is refused with 2, as a wrong command, before its bytes are parsed.
        if (cmd == "resave") {
            std::fprintf(stderr, "w3dtool: %s: saved games are not rewritten\n", file.c_str());
            return 2;
        }
        auto d = std::make_unique<SaveData>();
        SaveParseResult r = ParseSaveFile(bytes, *d);
        if (!r.ok) {
            std::fprintf(stderr, "w3dtool: %s: %s\n", file.c_str(), U(r.error).c_str());
            return 1;
        }
        if (cmd == "info") SaveInfo(j, *d);
    } else {
        auto db = std::make_unique<GameDatabase>();
        GameDataParse r = ParseGameData(bytes, *db);
        // Any status other than Ok counts as a failure and the database is not used.
        if (r.status != GameDataParse::Ok) {
            std::fprintf(stderr, "w3dtool: %s: %s\n", file.c_str(), U(r.error).c_str());
            return 1;
        }
        if (cmd == "info") GameDataInfo(j, *db);
        // Once parsed, the database is always written back; only the atomic write in FileCommand
        // can still fail.
        if (cmd == "resave") out = BuildGameData(*db);
    }
    return 0;
}

int FileCommand(int argc, char** argv) {
    const std::string cmd = argv[1], file = argv[2];
    // resave needs OUT, checked before the file is read.
    if (cmd == "resave" && argc < 4) return Usage();
    Kind kind = KindOf(file);
    // An unknown ending is a wrong command line (2), while a file that cannot be read gives 1.
    if (kind == Kind::Unknown) {
        std::fprintf(stderr, "w3dtool: %s: unknown file kind (expected .map, .vx3 or .save)\n", file.c_str());
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, bytes)) {
        std::fprintf(stderr, "w3dtool: %s: cannot read the file\n", file.c_str());
        return 1;
    }
    JsonWriter j;
    std::vector<uint8_t> out;
    // ReadKnownFile's status is passed through unchanged: 1 for damage, 2 for a refused resave.
    if (int rc = ReadKnownFile(cmd, file, kind, bytes, j, out); rc != 0) return rc;
    // The JSON is printed only once the whole summary was built; "check" prints its "ok" only
    // after a clean read.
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

}  // namespace

int main(int argc, char** argv) {
    // --help or -h anywhere wins over the command, so "w3dtool check --help" prints the usage and
    // exits 0.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    // Every command takes at least one argument, so every handler below can read argv[2].
    if (argc < 3) return Usage();
    const std::string cmd = argv[1];
    if (cmd == "make-demo") return MakeDemoCommand(argv[2]);
    if (cmd == "export" || cmd == "import" || cmd == "new") return JsonCommand(cmd, argc, argv);
    if (cmd == "lint") return LintCommand(argv[2]);
    if (cmd == "package") return PackageCommand(argc, argv);
    // Only the three file commands remain here; any other word is refused with the usage.
    if (cmd != "info" && cmd != "check" && cmd != "resave") return Usage();
    return FileCommand(argc, argv);
}
