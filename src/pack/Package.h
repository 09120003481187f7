// `w3dtool package`: a game for players, built from a project folder.
//   Linux      a folder that plays the game on another Linux desktop
//   LinuxTar   the same folder in one ".tar.gz"
//   Web        the page, the web player and the game's files for a web host
// The game's files are collected and checked first (GameFiles.h): when a
// named file is missing nothing is written. The package is built in a
// temporary folder beside `out` and renamed into place at the end, so a
// failure leaves nothing behind.
#pragma once
#include <cstdint>
#include <string>

#include "pack/GameFiles.h"

namespace rw {

enum class PackageKind { Linux, LinuxTar, Web };

struct PackageRequest {
    std::string project;   // the project folder
    std::string out;       // the folder (Linux, Web) or the archive (LinuxTar) to make
    PackageKind kind = PackageKind::Linux;
    std::string player;    // Linux: the built player program
    std::string webBuild;  // Web: the folder the web player was built into
};

struct PackageResult {
    bool ok = false;
    std::string error;     // UTF-8; empty when the files were missing (see files.missing)
    GameFiles files;       // what was taken, missing and left out
    uint64_t bytes = 0;    // the package's size: the archive, or every file of the folder
};

PackageResult WritePackage(const PackageRequest& request);

}  // namespace rw
