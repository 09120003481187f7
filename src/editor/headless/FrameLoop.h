// The frames of a headless editor run as steps of a Qt event loop: at each
// frame its input lines through the widget script, then the frame itself.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "editor/headless/InputParser.h"

namespace rw {

class WidgetScript;

struct FrameLoopResult {
    int status = 0;        // 0, or 2 after a line that failed (the message on stderr)
    long frames = 0;       // frames run
    size_t linesRun = 0;   // input lines run
};

// A modal dialog that a line opens keeps the frames and lines running (they
// close it); one still showing at the end is closed unanswered. `stop` ends
// the run early.
FrameLoopResult RunScriptFrames(WidgetScript& script, const std::vector<EditorLine>& lines, long frames,
                                const std::function<void(long)>& runFrame, const std::function<bool()>& stop = {});

}  // namespace rw
