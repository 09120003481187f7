// The frame timer's tick.
#include <algorithm>

#include "script/ScriptUnit.h"
#include "world/Unit1.h"

namespace rw {

void TForm1::DXTimerTimer() {
    uint32_t now = platform.clock->TickCount();
    // Unsigned subtraction keeps the gap right across a TickCount wrap; the clamp means a long
    // stall still advances at most 60.
    int elapsed = firstTick ? 17 : static_cast<int>(now - lastTick);
    firstTick = false;
    lastTick = now;
    MasterTik = std::clamp(elapsed, 17, 60);
    if (scriptRun->enabled && !editorMode) scriptRun->RunScriptsFrame(MasterTik);
    if (mapLoaded()) world.CellRefresh(db.get(), MasterTik);
}

}  // namespace rw
