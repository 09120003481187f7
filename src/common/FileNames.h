// Where a file name from the game's content (a script, a map, a save, the
// database: Windows-1250 text) meets the file system (UTF-8 names).
#pragma once
#include <string>
#include <string_view>

namespace rw {

// The path of `name` inside `root` + `folder` (root ends with "/", folder is
// the program's own, such as "picture/"). Both "/" and "\" separate the
// name's parts, "." is dropped and ".." may not climb out of the folder: an
// empty result refuses the name. Each part is turned into UTF-8; a part that
// does not exist as written but exists in its folder in other letter case
// (Hungarian accented letters included) takes that entry's name. A part found
// in neither way stays as written, so the caller finds nothing there.
std::string ResolveContentPath(const std::string& root, std::string_view folder, std::string_view name);

// True when two Windows-1250 names are equal ignoring letter case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace rw
