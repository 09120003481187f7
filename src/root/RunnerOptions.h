// The command-line options of the program and its headless runners (the
// game's and the editor's): what they hold, how they are parsed and the
// usage text that lists them.
#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace rw {

struct HeadlessOptions {
    std::string project;
    bool editor = false;            // first parameter "run_wright3d"
    long frames = 1;
    int tick = 17;
    bool seedSet = false;
    unsigned seed = 0;
    bool skipIntro = false;
    std::string inputFile;
    std::vector<std::pair<long, std::string>> screenshots;
    std::string dumpFile;
    std::string openMap;            // editor: "maps/..." to open at start
    std::vector<std::pair<long, std::string>> windowShots;   // editor: the whole window
    // A play test started by the editor: no intro and no title screen, the
    // game starts on `startMap` ("maps/...", empty: the title map) with the
    // hero on `startCell` (level, x, y) once the map's setup scripts ran.
    bool testPlay = false;
    std::string startMap;
    bool startCellSet = false;
    std::array<int, 3> startCell{};   // z, x, y
    std::string watch;                // the editor's local socket for its watch list
    // Editor, headless: the play test's game runs headless too, this many
    // frames with these keys (0: the editor's own frame count).
    long testPlayFrames = 0;
    std::string testPlayInput;
};

// The program's options as `--help` lists them (every option the parser
// below accepts).
const char* RunnerUsage();
// Parses the runner's options (after the program name). Returns false with a
// message in `error` for an unknown or malformed option.
bool ParseHeadlessOptions(const std::vector<std::string>& args, HeadlessOptions& o, std::string& error);
// "Z,X,Y" of --start-cell: three numbers from 0 on; false when it is not.
bool ParseStartCell(const std::string& text, std::array<int, 3>& cell);

}  // namespace rw
