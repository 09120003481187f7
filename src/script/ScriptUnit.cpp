#include "script/ScriptUnit.h"

#include "world/Unit1.h"

namespace rw {

void TScriptRun::StartScriptsOnMap() {}

void TScriptRun::FreePreparedScripts() {
    for (auto& e : form_.world.events)
        for (auto& s : e.scripts) s.reset();
}

void TScriptRun::StopAll() {
    enabled = false;
    heroBlocking = 0;
}

void TScriptRun::RunScriptsFrame() {}

}  // namespace rw
