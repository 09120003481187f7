#include "edit/PlayTest.h"

#include "edit/MapDocument.h"
#include "runtime/Functionform.h"
#include "world/GameData.h"
#include "script/ScriptUnit.h"
#include "root/Unit1.h"

namespace rw {

PlayTest::PlayTest() = default;
PlayTest::~PlayTest() = default;

void PlayTest::Start(TForm1& form, MapDocument* doc) {
    if (running_) return;
    if (doc) doc->clearCursorLight();
    kept_ = form.world;
    keptDb_ = std::make_unique<GameDatabase>(*form.db);
    keptCamera_ = form.camera;
    keptMaps_[0] = form.mapToLoad;
    keptMaps_[1] = form.runningMap;
    keptMaps_[2] = form.openMap;
    running_ = true;
    // "RunEvents": play mode, every script prepared afresh, the map's events
    // started.
    form.TurnOffMaker(false);
    if (!form.world.events.empty()) form.scriptRun->FreePreparedScripts();
    form.scriptRun->enabled = true;
    form.scriptRun->StartScriptsOnMap();
}

void PlayTest::Finish(TForm1& form) {
    if (!running_) return;
    running_ = false;
    form.scriptRun->StopAll();
    form.functions->ClearTouchChecks();
    form.heroEvent = -1;
    // Swapping (not assigning) the grid tells the drawing caches that every
    // cell may have changed.
    form.world.grid.swap(kept_.grid);
    form.world.settings = kept_.settings;
    form.world.events.swap(kept_.events);
    form.world.cells = kept_.cells;
    kept_ = World{};
    form.db.swap(keptDb_);
    keptDb_.reset();
    form.camera = keptCamera_;
    form.mapToLoad = keptMaps_[0];
    form.runningMap = keptMaps_[1];
    form.openMap = keptMaps_[2];
    form.editorMode = true;
    if (form.platform.window) form.platform.window->ApplyMode(true);
    // The play test may have entered other maps: the sheets and the sky box
    // of the edited map come back.
    const struct { const ShortStr<200>* name; int kind; } sheets[] = {
        {&form.world.settings.animation, 2}, {&form.world.settings.charset, 1}, {&form.world.settings.chipset, 0}};
    form.currentSheetKind = 99;
    for (auto& s : sheets)
        if (!s.name->str().empty()) form.LoadChipset(s.name->str(), s.kind);
    form.LoadSkyBox();
}

}  // namespace rw
