#include "edit/PlayTest.h"

#include "edit/MapDocument.h"
#include "runtime/Functionform.h"
#include "world/GameData.h"
#include "script/ScriptUnit.h"
#include "root/Unit1.h"

namespace rw {

PlayTest::PlayTest() = default;
PlayTest::~PlayTest() = default;

void PlaceEditorCursor(Camera& c, int z, int x, int y) {
    // At rest the look point stands at the eye plus 16 times the editor
    // offsets, and the cursor level subtracts half the level offset.
    const CamVec look{-16.0 * (z + c.L.v / 2), 16.0 * x, 16.0 * y};
    const CamVec eye{look.v - 16 * c.L.v, look.x - 16 * c.L.x, look.z - 16 * c.L.z};
    c.E = c.C = eye;
    c.T = c.B = look;
}

void PlayTest::Start(TForm1& form, MapDocument* doc) {
    if (running_) return;
    if (doc) doc->clearCursorLight();
    kept_ = form.game.world;
    keptDb_ = std::make_unique<GameDatabase>(*form.game.db);
    keptCamera_ = form.camera;
    keptMaps_[0] = form.maps.toLoad;
    keptMaps_[1] = form.maps.running;
    keptMaps_[2] = form.maps.open;
    running_ = true;
    // "RunEvents": play mode, every script prepared afresh, the map's events
    // started.
    form.TurnOffMaker(false);
    if (!form.game.world.events.empty()) form.scriptRun().FreePreparedScripts();
    form.scriptRun().enabled = true;
    form.scriptRun().StartScriptsOnMap();
}

void PlayTest::Finish(TForm1& form) {
    if (!running_) return;
    running_ = false;
    form.scriptRun().StopAll();
    form.functions().ClearTouchChecks();
    form.hero.event = -1;
    // Swapping (not assigning) the grid tells the drawing caches that every
    // cell may have changed.
    form.game.world.grid.swap(kept_.grid);
    form.game.world.settings = kept_.settings;
    form.game.world.events.swap(kept_.events);
    form.game.world.cells = kept_.cells;
    kept_ = World{};
    form.game.db.swap(keptDb_);
    keptDb_.reset();
    form.camera = keptCamera_;
    form.maps.toLoad = keptMaps_[0];
    form.maps.running = keptMaps_[1];
    form.maps.open = keptMaps_[2];
    form.flags.editorMode = true;
    if (form.platform.window) form.platform.window->ApplyMode(true);
    // The play test may have entered other maps: the sheets and the sky box
    // of the edited map come back.
    const struct { const ShortStr<200>* name; int kind; } sheets[] = {
        {&form.game.world.settings.animation, 2}, {&form.game.world.settings.charset, 1}, {&form.game.world.settings.chipset, 0}};
    form.ready.sheetKind = 99;
    for (auto& s : sheets)
        if (!s.name->str().empty()) form.LoadChipset(s.name->str(), s.kind);
    form.LoadSkyBox();
}

}  // namespace rw
