// The files a game needs: every map, the database, and every file that the
// maps, the database and the scripts name, found by the script checker as
// the game finds them. A named file that is not there is reported with where
// it is named; the project's other files are left out and listed.
#pragma once
#include <string>
#include <vector>

#include "script/CheckerProject.h"

namespace rw {

struct GameFiles {
    bool ok = true;                      // false: the project could not be read at all
    std::string error;                   // UTF-8
    std::vector<std::string> files;      // to take: relative to the project, UTF-8 as on disk, sorted
    std::vector<LintFinding> missing;    // named files that are not there, where they are named
    std::vector<std::string> unnamed;    // the project's other files, left out, sorted
    // Folders taken whole ("picture/"): a script names a file in them by a
    // text known only at run time, so any of their files may be asked for.
    std::vector<std::string> wholeFolders;
};

GameFiles CollectGameFiles(const std::string& project);

}  // namespace rw
