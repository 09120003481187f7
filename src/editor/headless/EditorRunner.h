// The editor driven headless: the real editor window and widgets (under
// xvfb-run or Qt's offscreen platform), drawn with an offscreen GL context
// when one can be made, fed by input lines that name widgets as
// "Window.control" and sent with Qt's test functions.
#pragma once
#include "editor/headless/EditorDump.h"
#include "editor/headless/FrameLoop.h"
#include "editor/headless/InputParser.h"
#include "editor/headless/ScriptedAsk.h"
#include "editor/headless/WidgetScript.h"
#include "platform/HeadlessRunner.h"
#include "root/RunnerOptions.h"

namespace rw {

// Runs the editor headless (needs a QApplication). Returns the exit status:
// 0 normal, 1 start-up failed, 2 bad options or an input line that failed
// (an unknown widget or item, a position the author cannot reach, a value
// off the control's range, a save that failed, a line never run).
int RunEditorHeadless(const HeadlessOptions& o);

}  // namespace rw
