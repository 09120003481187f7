// The game played headlessly: frames back to back with a fixed tick, the
// scripted keys of the input file, screenshots and the JSON state dump.
#pragma once
#include <functional>

#include "platform/HeadlessRunner.h"
#include "root/RunnerOptions.h"

namespace rw {

class IAudio;

class TForm1;

// Runs the game headlessly. Returns the process exit status. `audio` is the
// sound output (null: the music and sounds run on a silent recording one).
// `afterFrame` runs after every frame (a play test's watch feed). Input lines
// "FRAME debug ..." go to the debugger (root/Debugger.h), "FRAME F9 tap"
// opens or closes it; the dump lists it under "debugger".
int RunHeadless(const HeadlessOptions& o, IHeadlessRenderer* renderer, IAudio* audio = nullptr,
                const std::function<void(TForm1&, long)>& afterFrame = {});

}  // namespace rw
