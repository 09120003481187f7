/*
 * Plays the game for a fixed number of frames without a window. It reads the input file, moves the
 * debugger lines out of the key lines, replays the keys by frame, and advances a manual clock by
 * the tick before each timer step. It also saves screenshots on the requested frames and writes a
 * JSON dump with the debugger appended. Within each frame the order is: keys, then debugger lines,
 * then ApplyPending, then the clock and DXTimerTimer, then screenshots and afterFrame.
 */
#include "root/HeadlessGame.h"

#include <cstdio>
#include <map>
#include <sstream>

#include "common/Numbers.h"
#include "common/Json.h"
#include "root/Debugger.h"
#include "root/StateDump.h"
#include "root/Unit1.h"

namespace rw {

namespace {

// A line for the debugger: "FRAME debug ..." or "FRAME F9 down|tap" (F9
// opens and closes it).
struct DebugLine {
    // This is the frame at which the line is applied.
    long frame = 0;
    int lineNo = 0;
    std::string text;   // after "debug"; "F9" for the key
};

// Takes the debugger's lines out of `text` (they become blank lines, so the
// key lines keep their numbers). False with the reason for a malformed one.
bool TakeDebugLines(std::string& text, std::vector<DebugLine>& out, std::string& error) {
    std::istringstream in(text);
    std::string rest, line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream w(line);
        std::string frame, verb, what;
        w >> frame >> verb;
        const bool debug = verb == "debug", f9 = verb == "F9";
        if (!debug && !f9) {
            rest += line + "\n";
            continue;
        }
        // The first word must be a non-negative integer frame.
        auto n = ReadInt(frame);
        if (!n || *n < 0) {
            error = "input line " + std::to_string(lineNo) + ": expected a frame number: " + line;
            return false;
        }
        std::getline(w, what);
        const size_t first = what.find_first_not_of(" \t");
        // Leading spaces and tabs are trimmed from the rest of the line.
        what = first == std::string::npos ? "" : what.substr(first);
        if (f9 && what != "down" && what != "tap" && what != "up") {
            error = "input line " + std::to_string(lineNo) + ": expected 'FRAME F9 down|up|tap': " + line;
            return false;
        }
        // "up" is dropped but still blanked. "down" and "tap" both become one toggle, so "10 F9
        // down" followed by "12 F9 up" toggles only once.
        if (f9 && what == "up") what.clear();
        else if (f9) what = "F9";
        if (!what.empty()) out.push_back({*n, lineNo, what});
        rest += "\n";
    }
    text = rest;
    return true;
}

}  // namespace

int RunHeadless(const HeadlessOptions& o, IHeadlessRenderer* renderer, IAudio* audio,
                const std::function<void(TForm1&, long)>& afterFrame) {
    std::vector<KeyEvent> keys;
    std::vector<DebugLine> debugLines;
    if (!o.inputFile.empty()) {
        std::string text, error;
        if (!ReadInputText(o.inputFile, text)) return 2;
        if (!TakeDebugLines(text, debugLines, error) || !ParseInputFile(text, keys, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    std::multimap<long, KeyEvent> byFrame;
    // A multimap keeps every key of the same frame, in input order.
    for (auto& k : keys) byFrame.emplace(k.frame, k);

    ManualClock clock;
    Platform p;
    p.clock = &clock;
    p.audio = audio;
    if (renderer) renderer->Attach(p);
    TForm1 form(o.project.empty() ? "./" : o.project, p);
    if (o.seedSet) form.game.rng.seed(o.seed);
    form.flags.skipIntro = o.skipIntro;
    if (o.testPlay) form.testPlay = TForm1::TestPlayStart{o.startMap, o.startCellSet, o.startCell};
    form.DXDraw1InitializeSurface();
    // A failed start-up has already said why, once.
    if (!form.ProgramEntry(o.editor ? "run_wright3d" : "")) return 1;
    if (!renderer)
        std::fprintf(stderr, "no GL context: running without drawing%s\n",
                     o.screenshots.empty() ? "" : "; no screenshots (run under xvfb-run for pictures)");
    GameDebugger debugger(form);
    size_t nextDebug = 0;
    long frame = 0;
    // The loop stops after o.frames frames, or earlier when the game asks to terminate or close.
    for (; frame < o.frames && !form.flags.terminateRequested && !form.flags.closeRequested; ++frame) {
        auto range = byFrame.equal_range(frame);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.down) form.FormKeyDown(it->second.key);
            else form.FormKeyUp(it->second.key);
        }
        // The debugger's lines of this frame; what they change applies
        // before the frame runs.
        for (; nextDebug < debugLines.size() && debugLines[nextDebug].frame <= frame; ++nextDebug) {
            // Lines are taken in file order. A line whose frame is lower than that of an earlier
            // line runs in the same frame as that earlier line.
            const DebugLine& d = debugLines[nextDebug];
            std::string why;
            // F9 toggles the flag directly. A refused line is reported with its input line number,
            // and the run goes on.
            if (d.text == "F9") debugger.open = !debugger.open;
            else if (!debugger.RunLine(d.text, why)) std::fprintf(stderr, "input line %d: %s\n", d.lineNo, why.c_str());
        }
        debugger.ApplyPending();
        // The clock advances before the timer step, so each frame sees its tick already elapsed.
        clock.now += static_cast<uint32_t>(o.tick);
        form.DXTimerTimer();
        if (renderer) {
            // A screenshot is taken after the frame's timer step, so it shows that frame's
            // drawing.
            for (auto& [n, file] : o.screenshots)
                if (n == frame && !renderer->SaveScreenshot(file))
                    std::fprintf(stderr, "cannot write screenshot %s\n", file.c_str());
        }
        if (afterFrame) afterFrame(form, frame);
    }
    if (!o.dumpFile.empty()) {
        // frame now holds the number of frames actually run.
        std::string json = DumpState(form, frame);
        // The dump's closing brace is replaced by a "debugger" field: {"a":1} becomes
        // {"a":1,"debugger":{...}}. A dump not ending in '}' is written unchanged.
        if (!json.empty() && json.back() == '}') {
            JsonWriter j;
            debugger.Dump(j);
            json.pop_back();
            json += ",\"debugger\":" + j.str() + "}";
        }
        if (!WriteStateDump(o.dumpFile, json)) return 1;
    }
    // The exit status is 1 when the game requested termination, otherwise 0.
    return form.flags.terminateRequested ? 1 : 0;
}

}  // namespace rw
