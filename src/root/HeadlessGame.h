// The game played headlessly: frames back to back with a fixed tick, the
// scripted keys of the input file, screenshots and the JSON state dump.
#pragma once
#include "platform/HeadlessRunner.h"
#include "root/RunnerOptions.h"

namespace rw {

class IAudio;

// Runs the game headlessly. Returns the process exit status. `audio` is the
// sound output (null: the music and sounds run on a silent recording one).
int RunHeadless(const HeadlessOptions& o, IHeadlessRenderer* renderer, IAudio* audio = nullptr);

}  // namespace rw
