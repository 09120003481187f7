// The script checker: what a script will report, or pass over silently,
// found before it runs.
//
// A script is cut and prepared by the interpreter's own code (Prepare.h),
// names and numbers are looked up by the interpreter's own lookups
// (Expressions.h, Commands.h, MoveRoute.h), and files are found as the game
// finds them, so a finding is what the game does with that script. Only what
// the text fixes is checked: a value that a query, «this» or a variable
// gives at run time is left alone. The text is never changed.
//
// The editor's script boxes call CheckScript on every change; `w3dtool lint`
// runs it over a whole project (CheckerProject.h).
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "world/MapFile.h"

namespace rw {

struct GameDatabase;

// One finding: where it is and what it is.
struct ScriptFinding {
    int line = 1;       // text line of the script, from 1 (as "Sor: " counts)
    int column = 1;     // from 1 (as "Oszlop " counts), in characters
    int statement = 1;  // the statement the game's report names (", sor: ")
    // The game's own error text when the game reports it ("Nincs ilyen
    // kapcsoló: Kapu"); otherwise a text in the same words ("Nincs ilyen
    // fájl: music/tema.mp3"). Windows-1250.
    std::string text;
    bool operator==(const ScriptFinding&) const = default;
};

// The size of a map as a teleport target.
struct MapShape {
    int zCount = 0, xCount = 0, yCount = 0;
    bool repeating = false;
};

// The files of a project folder as the game finds them. Every answer is kept,
// so a script box asks the file system once per name.
class ProjectFiles {
public:
    // `root`: the project folder ("/" is added when missing).
    explicit ProjectFiles(std::string root);

    const std::string& root() const { return root_; }
    // Whether `name` (Windows-1250) in `folder` ("music/", "picture/", ...)
    // is a file the game opens: resolved as the game resolves it (letter
    // case, "\" and refusal of names that leave the folder included).
    bool HasFile(std::string_view folder, std::string_view name) const;
    // Whether a sound named exactly `name` is among the sounds the game loads.
    bool HasSound(std::string_view name) const;
    // The map a «teleport[» argument names (folders separated by "\"), as
    // "maps/…" (Windows-1250), and its shape when the game can load it.
    std::string TeleportMapName(std::string_view arg) const;
    const MapShape* TeleportMap(std::string_view arg) const;
    // Forgets every answer (after the folder changed).
    void Forget();

    // A file a check asked for: its path relative to the root (UTF-8, with
    // the letter case found on disk) and whether it is there. A name that
    // leaves its folder has no path.
    struct Named {
        std::string path;
        bool found = false;
    };
    // Every file asked for so far (sounds included), in path order.
    std::vector<Named> NamedFiles() const;
    // A script names a file of `folder` by a text known only at run time.
    void NoteRunTimeName(std::string_view folder) const;
    // The folders noted so, in name order.
    std::vector<std::string> RunTimeFolders() const;

private:
    std::string root_;
    mutable std::map<std::string, bool, std::less<>> files_;
    mutable std::optional<std::vector<std::string>> sounds_;
    mutable std::set<std::string, std::less<>> soundsAsked_;
    mutable std::set<std::string, std::less<>> runTimeFolders_;
    mutable std::map<std::string, std::optional<MapShape>, std::less<>> maps_;
};

// What the checker compares a script with. Whatever is left null is not
// checked.
struct ScriptContext {
    // Names of switches, variables, heroes and items.
    const GameDatabase* db = nullptr;
    // The events of the map the script runs on (its names and count). Item
    // scripts run on any map: leave it empty for them.
    std::optional<EventRecords> events;
    // The project's files: maps, pictures, faces, music, sounds, sky boxes.
    const ProjectFiles* files = nullptr;
};

// The file a finding says is not there, as folder and name ("sound/lepes.wav",
// Windows-1250); empty when the finding is about something else.
std::string MissingFile(const ScriptFinding& finding);

// The finding's text for a named file that is not there.
std::string MissingFileText(std::string_view file);

// Every finding of one script (an event's setup or page script, or an item
// script), in statement order. Cheap enough to run on every keystroke.
std::vector<ScriptFinding> CheckScript(std::string_view text, const ScriptContext& context);

}  // namespace rw
