// The script checker over a whole project folder (`w3dtool lint`): every
// script of every map's events and every item script, plus what only the
// whole project shows: each map's sheet and sky box files, and teleports to
// maps the project does not have or to cells outside them.
#pragma once
#include <string>
#include <vector>

#include "script/Checker.h"

namespace rw {

struct LintFinding {
    std::string file;        // "maps/…" or "gamedata.vx3" (UTF-8, as on disk)
    int event = -1;          // the event's number in its map, -1 for none
    std::string eventName;   // Windows-1250
    int page = -2;           // -1 the setup script, 0..19 the pages, -2 not a script
    int item = 0;            // the item whose script it is, 0 for none
    ScriptFinding finding;   // for a map's own files only the text counts
};

struct LintResult {
    bool ok = true;          // false: the project could not be read at all
    std::string error;       // UTF-8
    std::vector<LintFinding> findings;
};

// Checks the project in `root`. Maps are taken from "maps/" and its folders
// in name order; a map that does not read is a finding of its own.
LintResult LintProject(const std::string& root);
// The same with the caller's view of the folder, which then holds every file
// the project names (ProjectFiles::NamedFiles).
LintResult LintProject(ProjectFiles& files);

// One finding as a line (UTF-8) in the words of the game's error reports:
//   maps/start.map: event 4 "kapu": Nincs ilyen kapcsoló: Kulcs (EventID: 4, oldal: 1, sor: 3) [line 3, column 11]
//   gamedata.vx3: item 3 "Térkép": Nincs ilyen fájl: picture/x.bmp (oldal: 0, sor: 2) [line 2, column 15]
//   maps/start.map: Nincs ilyen fájl: panorama/sky.bmp
std::string FormatLintFinding(const LintFinding& f);

}  // namespace rw
