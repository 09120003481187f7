#include "script/CheckerProject.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "common/Bytes.h"
#include "common/Text.h"
#include "world/GameData.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

// The ".map" files under "maps/", as "maps/…" paths in name order.
std::vector<std::string> MapFiles(const std::string& root) {
    std::vector<std::string> out;
    std::error_code ec;
    const fs::path maps = fs::path(root) / "maps";
    for (fs::recursive_directory_iterator it(maps, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (name.size() < 4 || LowerAscii(name.substr(name.size() - 4)) != ".map") continue;
        out.push_back("maps/" + fs::relative(it->path(), maps, ec).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What the map loader reads besides the cells: the three sheets (a missing
// one is passed over and the previous map's stays) and the six sky box
// pictures (a missing one ends the game).
void MapFilesOfSettings(const ProjectFiles& files, const MapSettings& s, const std::string& map,
                        std::vector<LintFinding>& out) {
    auto check = [&](const char* folder, std::string name) {
        if (name.empty() || files.HasFile(folder, name)) return;
        LintFinding f;
        f.file = map;
        f.finding.text = MissingFileText(folder + name);
        out.push_back(std::move(f));
    };
    check("chipset/", s.chipset.str());
    check("charset/", s.charset.str());
    check("animation/", s.animation.str());
    for (const auto& p : s.panorama) check("panorama/", Trim(p.str()));
}

}  // namespace

namespace {

// The project's database into `db` (an empty one when the project has none,
// as the game starts with); false with the reason in `result`.
bool ReadLintDatabase(const ProjectFiles& files, GameDatabase& db, LintResult& result) {
    const std::string dbPath = files.root() + "gamedata.vx3";
    if (!FileExists(dbPath)) return true;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(dbPath, bytes)) {
        result.ok = false;
        result.error = dbPath + ": cannot read the file";
        return false;
    }
    GameDataParse parsed = ParseGameData(bytes, db);
    if (parsed.status != GameDataParse::Ok) {
        result.ok = false;
        result.error = dbPath + ": " + Cp1250ToUtf8(parsed.error);
        return false;
    }
    return true;
}

// Every finding of one map: the map itself when it does not parse, its
// sheet and sky box files, and every script of its events.
void LintMap(ProjectFiles& files, const GameDatabase& db, const std::string& map,
             std::vector<LintFinding>& out) {
    std::vector<uint8_t> bytes;
    MapData data;
    MapParseResult parsed;
    if (!ReadFileBytes(files.root() + map, bytes)) {
        parsed.ok = false;
        parsed.error = Hu("A térképfájl nem olvasható.");
    } else {
        parsed = ParseMap(bytes, data);
    }
    if (!parsed.ok) {
        LintFinding f;
        f.file = map;
        f.finding.text = parsed.error;
        out.push_back(std::move(f));
        return;
    }
    MapFilesOfSettings(files, data.settings, map, out);
    ScriptContext ctx{&db, EventRecords(data.events), &files};
    for (size_t e = 0; e < data.events.size(); ++e) {
        const EventRecord& ev = data.events[e];
        for (int element = 0; element <= 20; ++element) {
            const std::string& text = ev.scriptText(element);
            if (text.empty()) continue;
            for (ScriptFinding& s : CheckScript(text, ctx)) {
                LintFinding f;
                f.file = map;
                f.event = int(e);
                f.eventName = ev.name;
                f.page = element - 1;
                f.finding = std::move(s);
                out.push_back(std::move(f));
            }
        }
    }
}

// Item scripts run on whichever map is loaded: their event names are not
// checked.
void LintItems(ProjectFiles& files, const GameDatabase& db, std::vector<LintFinding>& out) {
    const ScriptContext itemCtx{&db, std::nullopt, &files};
    for (int i = 1; i <= kItemCount; ++i) {
        const std::string text = db.items[size_t(i)].useScript.str();
        if (text.empty()) continue;
        for (ScriptFinding& s : CheckScript(text, itemCtx)) {
            LintFinding f;
            f.file = "gamedata.vx3";
            f.item = i;
            f.eventName = db.items[size_t(i)].name.str();
            f.page = -1;
            f.finding = std::move(s);
            out.push_back(std::move(f));
        }
    }
}

}  // namespace

LintResult LintProject(const std::string& root) {
    ProjectFiles files(root);
    return LintProject(files);
}

LintResult LintProject(ProjectFiles& files) {
    LintResult result;
    std::error_code ec;
    if (!fs::is_directory(files.root(), ec)) {
        result.ok = false;
        result.error = files.root() + ": no such folder";
        return result;
    }
    auto db = std::make_unique<GameDatabase>();
    if (!ReadLintDatabase(files, *db, result)) return result;
    for (const std::string& map : MapFiles(files.root())) LintMap(files, *db, map, result.findings);
    LintItems(files, *db, result.findings);
    return result;
}

std::string FormatLintFinding(const LintFinding& f) {
    std::string line = f.file + ": ";
    if (f.page == -2) return line + Cp1250ToUtf8(f.finding.text);
    if (f.item) line += "item " + std::to_string(f.item) + " \"" + Cp1250ToUtf8(f.eventName) + "\": ";
    else line += "event " + std::to_string(f.event) + " \"" + Cp1250ToUtf8(f.eventName) + "\": ";
    line += Cp1250ToUtf8(f.finding.text) + " (";
    // An item script runs in whichever event the game lends it.
    if (!f.item) line += "EventID: " + std::to_string(f.event) + ", ";
    line += "oldal: " + std::to_string(f.page + 1) + ", sor: " + std::to_string(f.finding.statement) + ")";
    line += " [line " + std::to_string(f.finding.line) + ", column " + std::to_string(f.finding.column) + "]";
    return line;
}

}  // namespace rw
