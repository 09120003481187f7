#include "script/ScriptUnit.h"

#include "world/Unit1.h"

namespace rw {

int TScriptRun::StartRun(int event, int page) {
    EventRun r;
    r.event = event;
    r.page = page;
    for (size_t i = 0; i < runs.size(); ++i)
        if (runs[i].event == -1) { runs[i] = r; return static_cast<int>(i); }
    runs.push_back(r);
    return static_cast<int>(runs.size() - 1);
}

void TScriptRun::StartScriptsOnMap() {}

void TScriptRun::FreePreparedScripts() {
    for (auto& e : form_.world.events)
        for (auto& s : e.scripts) s.reset();
}

void TScriptRun::StopAll() {
    enabled = false;
    runs.clear();
    heroBlocking = 0;
}

void TScriptRun::RunScriptsFrame() {}

}  // namespace rw
