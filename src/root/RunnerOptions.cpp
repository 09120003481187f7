#include "root/RunnerOptions.h"

#include "common/Numbers.h"

namespace rw {

const char* RunnerUsage() {
    return "usage: realmwright3d [run_wright3d] [--project DIR] [--headless [--frames N] [--tick MS] [--seed N]\n"
           "                     [--skip-intro] [--input FILE] [--screenshot N:FILE.png]... [--dump-state FILE.json]]\n"
           "  run_wright3d             (first) open the editor; without it the game plays\n"
           "  --project DIR            the game's folder (default: the folder of the program)\n"
           "  --headless               no window: frames run back to back, drawn offscreen when\n"
           "                           OpenGL is there (xvfb-run without a display)\n"
           "  --frames N               frames to run (default 1)\n"
           "  --tick MS                milliseconds a frame counts (default 17)\n"
           "  --seed N                 seed of the random numbers\n"
           "  --skip-intro             start without the two intro pictures\n"
           "  --input FILE             keys, one per line: FRAME KEY down|up|tap, KEY one of\n"
           "                           Up Down Left Right Enter Escape PageUp PageDown Delete F2 K J H L\n"
           "  --screenshot N:FILE.png  the picture of frame N (may be given more than once)\n"
           "  --dump-state FILE.json   the game's state after the last frame\n"
           "  --open-map maps/F.map    editor: the map to open at start\n"
           "  --window-shot N:FILE.png editor, headless: the whole editor window at frame N\n"
           "  --help                   this text\n"
           "The options after --headless apply to headless runs only. With run_wright3d, --input\n"
           "also takes lines for the editor's widgets (FRAME click TForm1.FloodButton, ...; see README).\n";
}

bool ParseHeadlessOptions(const std::vector<std::string>& args, HeadlessOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&](std::string& v) {
            if (i + 1 >= args.size()) { error = a + " needs a value"; return false; }
            v = args[++i];
            return true;
        };
        auto nextInt = [&](long& v, long min) {
            std::string s;
            if (!next(s)) return false;
            auto n = ReadInt(s);
            if (!n || *n < min) { error = a + ": bad number '" + s + "'"; return false; }
            v = *n;
            return true;
        };
        long n = 0;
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
        else if (a == "--screenshot" || a == "--window-shot") {
            std::string v;
            if (!next(v)) return false;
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

}  // namespace rw
