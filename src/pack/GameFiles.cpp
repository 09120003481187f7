/*
 * Decides which project files go into a package. It runs the project lint and keeps its
 * missing-file findings. It then gathers, into one set of root-relative paths, the files the
 * program opens, the faces and item pictures the database names, the files the scripts name, whole
 * run-time folders and every map under maps/. A required name that is not found becomes a finding.
 * Every other file under the root is listed as left out. The set removes duplicates and gives the
 * result its sorted order.
 */
#include "pack/GameFiles.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "common/Bytes.h"
#include "common/FileNames.h"
#include "common/Text.h"
#include "world/GameData.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

// Files the program itself opens. Without the first two the game does not
// start; the others are drawn or played when they are there.
constexpr const char* kRequired[] = {"gameicon.ico", "maps/titlescreen.map"};
// These files are optional: absent ones are skipped without a finding.
constexpr const char* kProgramFiles[] = {
    "gamedata.vx3",          "title/titlescreen.bmp",  "music/titlescreen.mp3",  "menu/menu_bg.bmp",
    "menu/cursor.bmp",       "menu/cursor_active.bmp", "menu/cursor_left.bmp",   "menu/cursor_active_left.bmp",
    "menu/border_u.bmp",     "menu/border_d.bmp",      "menu/border_l.bmp",      "menu/border_r.bmp",
    "menu/border_ul.bmp",    "menu/border_ur.bmp",     "menu/border_dl.bmp",     "menu/border_dr.bmp",
    "menu/arrow_up.bmp",     "menu/arrow_down.bmp",
};
// Numbered from 1, so the names run from loading_1.bmp to loading_10.bmp.
constexpr int kLoadingPictures = 10;  // "menu/loading_1.bmp" ...

// Every regular file under `root` + `folder`, relative to `root`.
std::vector<std::string> FilesUnder(const std::string& root, const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // Any error ends the walk quietly, so a missing folder yields an empty list. With `folder`
    // empty, the whole project is walked.
    for (fs::recursive_directory_iterator it(fs::path(root) / folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) out.push_back(fs::relative(it->path(), root, ec).generic_string());
    }
    return out;
}

bool IsMapFile(const std::string& path) {
    // The length check needs at least one character before the extension, and the comparison
    // ignores case: "Town.MAP" counts, while ".map" alone does not.
    return path.size() > 4 && LowerAscii(path.substr(path.size() - 4)) == ".map";
}

// A file the program or the database names, found as the game finds it.
// `where` is the finding's text before "Nincs ilyen fájl" (Windows-1250).
void Named(const ProjectFiles& files, std::string_view folder, const std::string& name, const std::string& where,
           bool required, const char* at, GameFiles& out, std::set<std::string>& take) {
    // Empty names, such as a hero with no face, are neither taken nor reported.
    if (name.empty()) return;
    if (files.HasFile(folder, name)) {
        const std::string path = ResolveContentPath(files.root(), folder, name);
        // Cutting the root off makes the key relative to the project, the same form FilesUnder
        // yields, so the final left-out check recognises it.
        take.insert(path.substr(files.root().size()));
        return;
    }
    if (!required) return;
    LintFinding f;
    f.file = at;
    f.finding.text = where + MissingFileText(std::string(folder) + name);
    out.missing.push_back(std::move(f));
}

// What the database names: the heroes' faces and the items' pictures.
void DatabaseFiles(const ProjectFiles& files, GameFiles& out, std::set<std::string>& take) {
    std::vector<uint8_t> bytes;
    // Data that cannot be read or parsed adds nothing here.
    if (!ReadFileBytes(files.root() + "gamedata.vx3", bytes)) return;
    auto db = std::make_unique<GameDatabase>();
    if (ParseGameData(bytes, *db).status != GameDataParse::Ok) return;  // the lint said why
    // Records are read from index 1 up; slot 0 is not read.
    for (int h = 1; h <= kHeroCount; ++h) {
        const HeroRecord& r = db->heroes[size_t(h)];
        Named(files, "faceset/", r.face.str(), "hero " + std::to_string(h) + " \"" + r.name.str() + "\": ", true,
              "gamedata.vx3", out, take);
    }
    for (int i = 1; i <= kItemCount; ++i) {
        const ItemRecord& r = db->items[size_t(i)];
        Named(files, "items/", r.picture.str(), "item " + std::to_string(i) + " \"" + r.name.str() + "\": ", true,
              "gamedata.vx3", out, take);
    }
}

}  // namespace

GameFiles CollectGameFiles(const std::string& project) {
    GameFiles out;
    ProjectFiles files(project);
    const LintResult lint = LintProject(files);
    // Without a readable project, nothing else is collected.
    if (!lint.ok) {
        out.ok = false;
        out.error = lint.error;
        return out;
    }
    for (const LintFinding& f : lint.findings)
        if (!MissingFile(f.finding).empty()) out.missing.push_back(f);

    std::set<std::string> take;
    for (const char* name : kRequired) Named(files, "", name, "", true, name, out, take);
    for (const char* name : kProgramFiles) Named(files, "", name, "", false, "", out, take);
    for (int n = 1; n <= kLoadingPictures; ++n)
        Named(files, "menu/", "loading_" + std::to_string(n) + ".bmp", "", false, "", out, take);
    DatabaseFiles(files, out, take);
    for (const ProjectFiles::Named& n : files.NamedFiles())
        if (n.found) take.insert(n.path);
    for (const std::string& folder : files.RunTimeFolders()) {
        out.wholeFolders.push_back(folder);
        // A folder taken whole contributes each file it holds at this moment.
        for (std::string& f : FilesUnder(files.root(), folder)) take.insert(std::move(f));
    }
    for (std::string& f : FilesUnder(files.root(), "maps/"))
        if (IsMapFile(f)) take.insert(std::move(f));

    for (std::string& f : FilesUnder(files.root(), ""))
        if (!take.count(f)) out.unnamed.push_back(std::move(f));
    std::sort(out.unnamed.begin(), out.unnamed.end());
    out.files.assign(take.begin(), take.end());
    return out;
}

}  // namespace rw
