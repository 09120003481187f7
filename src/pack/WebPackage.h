// The game for the browser: the web player's page, program and the game's
// files in one data package, ready for a static web host.
#pragma once
#include <string>
#include <vector>

namespace rw {

// Writes into `out` (an existing empty folder) the page, the web player's
// `.js` and `.wasm` taken from `webBuild` (the folder tools/web builds into)
// and one data package holding `files` (paths relative to `project`, as
// collected and checked by the packager). False with the reason (UTF-8)
// when a part is missing or cannot be written.
bool WriteWebPackage(const std::string& project, const std::vector<std::string>& files, const std::string& webBuild,
                     const std::string& out, std::string& error);

}  // namespace rw
