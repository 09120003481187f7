// The player for another Linux desktop: the program, the shared libraries
// it needs that such a desktop does not have (found from the program's own
// dependencies and those of the Qt plugins it loads), and the Qt plugins,
// each finding the others through a loader path relative to the folder.
//
//   play                 the launcher: runs the game in its folder
//   realmwright3d        the program (loader path $ORIGIN/lib)
//   qt.conf              points Qt at plugins/ beside it
//   lib/                 the libraries (loader path $ORIGIN)
//   plugins/platforms/, plugins/xcbglintegrations/, plugins/imageformats/
//                        (loader path $ORIGIN/../../lib)
#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// Whether a shared library, by its file name ("libc.so.6"), is one that the
// desktop's own system provides and that must come from it: the C library
// and its loader, the C++ runtime (the system's graphics driver loads it
// too and needs its own, newer one), the graphics driver's libraries, X11
// and xcb, Wayland, the sound servers' client libraries, fontconfig and
// freetype (they read the system's font set-up), and the basic libraries
// every Debian or Ubuntu install carries (glib, dbus, zlib, ...).
bool IsBaseLibrary(std::string_view fileName);

// The libraries `ldd` names for `file`: each name with the path it resolves
// to on this machine ("" when not found).
struct SharedLibrary {
    std::string name;
    std::string path;
};
bool ListSharedLibraries(const std::string& file, std::vector<SharedLibrary>& out, std::string& error);

// The libraries of the player and of the Qt plugins it loads, split in two:
// those the package brings (reached from the program through libraries
// that are not the base system's) and those of the system (the base
// libraries and everything they need in turn, which comes with them).
struct PlayerLibraries {
    std::string qtPlugins;                      // Qt's plugin folder on this machine
    std::vector<std::string> plugins;           // the plugins taken, relative to it
    std::map<std::string, std::string> bundle;  // file name -> path on this machine
    std::set<std::string> system;               // file names
};
bool FindPlayerLibraries(const std::string& player, PlayerLibraries& out, std::string& error);

// Writes the player into `out` (an existing folder): `player` is the built
// program. False with the reason (UTF-8) when a tool or a library is missing.
bool WriteLinuxPlayer(const std::string& player, const std::string& out, std::string& error);

}  // namespace rw
