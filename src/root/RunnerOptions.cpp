/*
 * Reads the runner's command line into HeadlessOptions. ParseHeadlessOptions walks the arguments
 * in order, and the options that take a value consume the next argument through the next and
 * nextInt helpers. The first malformed or unknown option stops parsing with a message in error,
 * leaving the fields set so far. A repeated option overwrites its scalar field, while --screenshot
 * and --window-shot accumulate pairs. ParseStartCell reads the "Z,X,Y" of --start-cell.
 */
#include "root/RunnerOptions.h"

#include "common/Numbers.h"

namespace rw {

const char* RunnerUsage() {
    return "usage: realmwright3d [run_wright3d] [--project DIR] [--headless [--frames N] [--tick MS] [--seed N]\n"
           "                     [--skip-intro] [--input FILE] [--screenshot N:FILE.png]... [--dump-state FILE.json]]\n"
           "                     [--test-play [--start-map maps/F.map --start-cell Z,X,Y] [--watch SOCKET]]\n"
           "  run_wright3d             (first) open the editor; without it the game plays\n"
           "  --project DIR            the game's folder (default: the folder of the program)\n"
           "  --headless               no window: frames run back to back, drawn offscreen when\n"
           "                           OpenGL is there (xvfb-run without a display)\n"
           "  --frames N               frames to run (default 1)\n"
           "  --tick MS                milliseconds a frame counts (default 17)\n"
           "  --seed N                 seed of the random numbers\n"
           "  --skip-intro             start without the two intro pictures\n"
           "  --input FILE             keys, one per line: FRAME KEY down|up|tap, KEY one of\n"
           "                           Up Down Left Right Enter Escape PageUp PageDown Delete F2 K J H L Ctrl;\n"
           "                           FRAME F9 tap opens the debugger, FRAME debug LINE changes the game\n"
           "                           (switch N on|off, var N V, item N C, hero H FIELD V,\n"
           "                           teleport maps/F.map Z,X,Y, start EVENT PAGE)\n"
           "  --screenshot N:FILE.png  the picture of frame N (may be given more than once)\n"
           "  --dump-state FILE.json   the game's state after the last frame\n"
           "  --open-map maps/F.map    editor: the map to open at start\n"
           "  --window-shot N:FILE.png editor, headless: the whole editor window at frame N\n"
           "  --test-play              a play test: no intro; with --start-map no title screen either\n"
           "  --start-map maps/F.map   test play: the map the game starts on\n"
           "  --start-cell Z,X,Y       test play: the cell the hero stands on once the map's\n"
           "                           setup scripts ran (level, x, y)\n"
           "  --watch SOCKET           test play: send switches, variables and events to the\n"
           "                           editor's local socket a few times a second\n"
           "  --test-play-frames N     editor, headless: the play test runs headless, N frames\n"
           "  --test-play-input FILE   editor, headless: the play test's keys and debugger lines\n"
           "  --help                   this text\n"
           "The options after --headless apply to headless runs only. With run_wright3d, --input\n"
           "also takes lines for the editor's widgets (FRAME click TForm1.FloodButton, ...; see README).\n";
}

bool ParseHeadlessOptions(const std::vector<std::string>& args, HeadlessOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Advances i past the value, so a value such as "--frames" after --project is taken as
        // text and not parsed as an option.
        auto next = [&](std::string& v) {
            if (i + 1 >= args.size()) { error = a + " needs a value"; return false; }
            v = args[++i];
            return true;
        };
        // Reads a whole number of at least min. --frames accepts 0, but --tick and
        // --test-play-frames need 1 or more, so "--tick 0" fails with "bad number '0'".
        auto nextInt = [&](long& v, long min) {
            std::string s;
            if (!next(s)) return false;
            auto n = ReadInt(s);
            if (!n || *n < min) { error = a + ": bad number '" + s + "'"; return false; }
            v = *n;
            return true;
        };
        // Scratch value shared by --tick and --seed before they are narrowed to int and unsigned.
        long n = 0;
        // "run_wright3d" counts only as the first argument; anywhere else it falls through to the
        // unknown-option error.
        if (i == 0 && a == "run_wright3d") o.editor = true;
        else if (a == "--headless") {}
        else if (a == "--project") { if (!next(o.project)) return false; }
        else if (a == "--frames") { if (!nextInt(o.frames, 0)) return false; }
        else if (a == "--tick") { if (!nextInt(n, 1)) return false; o.tick = int(n); }
        else if (a == "--seed") { if (!nextInt(n, 0)) return false; o.seed = unsigned(n); o.seedSet = true; }
        else if (a == "--skip-intro") o.skipIntro = true;
        else if (a == "--input") { if (!next(o.inputFile)) return false; }
        else if (a == "--dump-state") { if (!next(o.dumpFile)) return false; }
        else if (a == "--open-map") { if (!next(o.openMap)) return false; }
        else if (a == "--test-play") o.testPlay = true;
        else if (a == "--start-map") {
            if (!next(o.startMap)) return false;
            // The map must begin with "maps/" and contain no "..", which keeps it inside the maps
            // folder. "maps/../x.map" and "start.map" are both rejected.
            if (o.startMap.rfind("maps/", 0) != 0 || o.startMap.find("..") != std::string::npos) {
                error = "--start-map wants maps/...map, got '" + o.startMap + "'";
                return false;
            }
        } else if (a == "--start-cell") {
            std::string v;
            if (!next(v)) return false;
            if (!ParseStartCell(v, o.startCell)) { error = "--start-cell wants Z,X,Y, got '" + v + "'"; return false; }
            o.startCellSet = true;
        } else if (a == "--watch") { if (!next(o.watch)) return false; }
        else if (a == "--test-play-frames") { if (!nextInt(o.testPlayFrames, 1)) return false; }
        else if (a == "--test-play-input") { if (!next(o.testPlayInput)) return false; }
        else if (a == "--screenshot" || a == "--window-shot") {
            std::string v;
            if (!next(v)) return false;
            // The value is split at its first colon. "12:shot.png" gives frame 12 and file
            // "shot.png". "12:" (empty file), "shot.png" (no colon) and "-1:a.png" are rejected.
            size_t c = v.find(':');
            auto f = c == std::string::npos ? std::nullopt : ReadInt(v.substr(0, c));
            if (!f || *f < 0 || c + 1 >= v.size()) { error = a + " wants N:FILE.png, got '" + v + "'"; return false; }
            (a == "--screenshot" ? o.screenshots : o.windowShots).emplace_back(*f, v.substr(c + 1));
        } else {
            error = "unknown option: " + a;
            return false;
        }
    }
    return true;
}

// Needs exactly three fields, each a number of 0 or more.
bool ParseStartCell(const std::string& text, std::array<int, 3>& cell) {
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',', start);
        // The first two fields must end in a comma and the third must not. "1,2" fails at the
        // third field for lacking a comma, and "1,2,3,4" fails there for having one.
        if ((i < 2) != (comma != std::string::npos)) return false;
        auto n = ReadInt(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!n || *n < 0) return false;
        cell[size_t(i)] = int(*n);
        // After the third field, comma is npos and start wraps, but the loop ends before start is
        // read.
        start = comma + 1;
    }
    return true;
}

}  // namespace rw
