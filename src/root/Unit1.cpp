#include "root/Unit1.h"

#include <chrono>
#include <cstdio>
#include <sys/stat.h>

#include "common/Bytes.h"
#include "common/FileNames.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "media/bgmusic.h"
#include "render/Render.h"
#include "runtime/Functionform.h"
#include "runtime/camerr.h"
#include "runtime/gmenu.h"
#include "script/ScriptUnit.h"
#include "world/MapFile.h"

namespace rw {
namespace {

// The root's side of what scripts trigger.
class RootScriptActions final : public ScriptActions {
public:
    explicit RootScriptActions(TForm1& form) : form_(form) {}
    void LoadSkyBox(const std::array<std::string, 6>& names) override { form_.LoadSkyBox(names); }
    std::string ContentPath(const std::string& folder, const std::string& name) const override {
        return form_.ContentPath(folder, name);
    }
    void SetCameraMode(uint8_t mode) override { form_.camera.mode = mode; }
    void PlaceCamera(bool eye, std::optional<int32_t> xs, std::optional<int32_t> ys,
                     std::optional<int32_t> zs) override {
        Camera& cam = form_.camera;
        const int32_t x = xs.value_or(Round32(cam.E.x / 16));
        const int32_t y = ys.value_or(Round32(cam.E.z / 16));
        const int32_t z = zs.value_or(Round32(cam.E.v / 16));
        if (cam.mode >= CamFixPosition) {
            const CamVec place{(-double(z) - 1) * 16, 16.0 * x, 16.0 * y - 8};
            (eye ? cam.E : cam.B) = place;
        } else {
            (eye ? cam.eyeFollow : cam.lookFollow) = {x, y, z};
        }
    }
    void SetFixedControls(bool fixed) override { form_.camera.fixedControls = fixed; }

private:
    TForm1& form_;
};

}  // namespace

TForm1::TForm1(std::string base, Platform p)
    : platform(p),
      basePath_(std::move(base)) {
    if (basePath_.empty()) basePath_ = "./";
    if (basePath_.back() != '/') basePath_ += '/';
    if (!platform.messages) {
        ownMessages_ = std::make_unique<RecordingMessages>();
        platform.messages = ownMessages_.get();
    }
    if (!platform.clock) {
        ownClock_ = std::make_unique<ManualClock>();
        platform.clock = ownClock_.get();
    }
    render = std::make_unique<RenderState>();
    play_ = std::make_unique<PlayContext>(PlayContext{
        *this, platform, basePath_, game.world, game.db, *game.heroStartCopy, keys, camera, MasterTik, flags.editorMode, ready.grid,
        hero.event, hero.number, hero.lastCell, hero.pendingPlace, maps.toLoad, maps.running, game.tone, game.lightPercent});
    PlayContext& play = *play_;
    gamemenu = std::make_unique<Tgamemenu>(play);
    functions = std::make_unique<Tfunctions>(play);
    bgzene = std::make_unique<TBgzene>(platform.audio, basePath_);
    kameraform = std::make_unique<Tkameraform>(play);
    scriptActions_ = std::make_unique<RootScriptActions>(*this);
    scriptRun = std::make_unique<TScriptRun>(ScriptHost{game.world, game.db, platform, game.rng, hero.event, *functions, *gamemenu,
                                                        *kameraform, *bgzene, game.tone, *scriptActions_});
    play.script = scriptRun.get();
    play.functions = functions.get();
    play.kameraform = kameraform.get();
    play.gamemenu = gamemenu.get();
    play.bgzene = bgzene.get();
    // The script queries of the picture table.
    scriptRun->pictures = functions.get();
    FormCreate();
}

TForm1::~TForm1() {
    if (scriptRun) {
        scriptRun->FreePreparedScripts();
        scriptRun->pictures = nullptr;
    }
}

void TForm1::Message(const std::string& text) {
    // Every message the player sees is kept with the script errors (the
    // state dump lists them).
    if (scriptRun && scriptRun->errors.size() < TScriptRun::kMaxRecorded) scriptRun->errors.push_back(text);
    if (platform.messages) platform.messages->ShowMessage(text);
}

void TForm1::EndProgram() {
    flags.terminateRequested = true;
    if (platform.app) platform.app->Terminate();
}

void TForm1::CloseMainWindow() {
    flags.closeRequested = true;   // the window (or the headless runner) ends after this frame
}

void TForm1::FormCreate() {
    *game.heroStartCopy = game.db->heroes;
    hero.lastCell = {-1, -1, -1};
    hero.event = -1;
    game.rng.seed(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    flags.editorMode = true;
    game.lightPercent = {100, 100, 100};
    camera.world = Mat4::Identity();
    camera.L.v = 4.0;
    game.world.grid.setRepeating(false);
    // The auxiliary records (sky box, animation record, event marker) are set
    // up with the drawing state. The editor camera's turn with step 0: the
    // eye stands four cells behind the look point.
    camera.rotStep = 0;
    camera.E.x = camera.T.x;
    camera.E.z = camera.T.z - 64;
    camera.L.x = 0;
    camera.L.z = 4.0;
    camera.E.v = -96.0;
    ready.sheetKind = 99;
}

bool LooksLikeProject(const std::string& folder) {
    std::string base = folder.empty() ? "./" : folder;
    if (base.back() != '/') base += '/';
    struct stat st {};
    if (::stat((base + "maps").c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    return ::stat((base + "gameicon.ico").c_str(), &st) == 0;
}

bool TForm1::LoadGameIcon() {
    std::vector<uint8_t> b;
    if (!ReadFileBytes(ProjectPath("gameicon.ico"), b)) {
        Message(Hu("Hiányzik vagy nem olvasható: gameicon.ico"));
        return false;
    }
    ByteReader r(b);
    uint16_t reserved = r.u16(), type = r.u16(), count = r.u16();
    if (!r.ok() || reserved != 0 || type != 1 || count == 0) {
        Message(Hu("Hibás ikonfájl: gameicon.ico"));
        return false;
    }
    return true;
}

bool TForm1::ProgramEntry(const std::string& firstParam) {
    if (!LoadGameIcon()) return false;
    gameTitle_ = kGameTitle;
    return ChooseStartMode(firstParam);
}

bool TForm1::ChooseStartMode(const std::string& firstParam) {
    if (!LoadGameData()) {
        // The message said what is wrong; going on would play (and in the
        // editor save over the file) empty tables, so start-up ends here.
        if (!flags.terminateRequested) EndProgram();
        return false;
    }
    bgzene->FillMusicList(musicList_);
    if (IsEditorParam(firstParam)) return true;
    return StartAsGame();
}

bool TForm1::StartAsGame() {
    TurnOffMaker(false);
    ToggleFullScreen();
    scriptRun->enabled = true;
    maps.toLoad = {"maps/", "titlescreen.map"};
    if (!LoadGameData() && flags.terminateRequested) return false;
    return LoadMap();
}

void TForm1::TurnOffMaker(bool on) {
    flags.editorMode = on;
    if (on) {
        camera.E = camera.C;
        camera.B = camera.T;
        camera.L = CamVec{4.0, 0, 0};
        scriptRun->StopAll();
        LoadGameData();
        LoadMap();
    }
    if (platform.window) platform.window->ApplyMode(on);
    if (!on) DXDraw1InitializeSurface();
}

void TForm1::ToggleFullScreen() {
    flags.fullScreen = !flags.fullScreen;
    if (platform.window) platform.window->SetFullScreen(flags.fullScreen);
    DXDraw1InitializeSurface();
}

std::string TForm1::ContentPath(const std::string& folder, const std::string& name) const {
    return ResolveContentPath(basePath_, folder, name);
}

void TForm1::ShowLoadingStep(int n) {
    if (!platform.canvas) return;
    platform.canvas->DrawPictureFile(ProjectPath("menu/loading_" + std::to_string(n) + ".bmp"), 400, 360, true);
    platform.canvas->Present();
}

std::string TForm1::MapFilePath(const MapRef& ref) const {
    // The reference may come from a script or a save: keep it inside "maps/".
    if (ref.folder.rfind("maps/", 0) != 0) return {};
    return ContentPath("maps/", ref.folder.substr(5) + ref.file);
}

bool TForm1::LoadMap() {
    ShowLoadingStep(1);
    const std::string path = MapFilePath(maps.toLoad);
    if (path.empty()) {
        Message(Hu("Érvénytelen térképútvonal: ") + maps.toLoad.folder + maps.toLoad.file);
        return false;
    }
    MappedFile file;
    if (!file.open(path)) {
        Message(Hu("A térképfájl nem olvasható: ") + Utf8ToCp1250(path));
        return false;
    }
    MapData data;
    MapParseResult res = ParseMap(file.data(), file.size(), data);
    if (!res.ok) {
        Message(res.error + " - " + maps.toLoad.folder + maps.toLoad.file);
        return false;
    }
    maps.running = maps.toLoad;

    ShowLoadingStep(2);
    hero.event = -1;
    game.world.CellRefresh(game.db ? &game.db->animations : nullptr, MasterTik);
    functions->ClearTouchChecks();
    scriptRun->FreePreparedScripts();

    ShowLoadingStep(3);
    ready.grid = false;
    game.world.cells.clear();
    game.world.grid.swap(data.grid);
    ready.grid = true;

    ShowLoadingStep(4);
    game.world.settings = data.settings;
    ready.sheetKind = 99;
    // Animation sheet, charset, chipset; a sheet whose file is missing keeps
    // the texture the previous map left.
    const struct { const ShortStr<200>* name; const char* folder; int kind; } sheets[] = {
        {&game.world.settings.animation, "animation/", 2},
        {&game.world.settings.charset, "charset/", 1},
        {&game.world.settings.chipset, "chipset/", 0},
    };
    for (int i = 0; i < 3; ++i) {
        if (i) ShowLoadingStep(4 + i);
        const std::string name = sheets[i].name->str();
        if (!name.empty() && FileExists(ContentPath(sheets[i].folder, name))) LoadChipset(name, sheets[i].kind);
    }
    ShowLoadingStep(7);
    LoadSkyBox();

    // The file was read whole in the first step: the event count (step 8)
    // came with it, and step 9 sets up the events from their records.
    ShowLoadingStep(8);
    ShowLoadingStep(9);
    game.world.events = EventsFromRecords(std::move(data.events));
    ShowLoadingStep(10);
    if (!flags.editorMode) scriptRun->StartScriptsOnMap();
    return true;
}

bool TForm1::SaveMap() {
    if (maps.open.file.empty()) return false;
    if (game.world.grid.zCount() <= 0 || game.world.grid.xCount() <= 0) return false;
    const std::string path = MapFilePath(maps.open);
    std::string err;
    if (path.empty() || !WriteMapFile(path, game.world.grid, game.world.settings, game.world.events, &err)) {
        Message(Hu("A térkép mentése nem sikerült: ") + Utf8ToCp1250(path.empty() ? maps.open.file : path));
        return false;
    }
    return true;
}

bool TForm1::LoadGameData() {
    std::string path = ProjectPath("gamedata.vx3");
    if (!FileExists(path)) return true;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        Message(Hu("A gamedata.vx3 nem olvasható."));
        return false;
    }
    auto fresh = std::make_unique<GameDatabase>();
    GameDataParse res = ParseGameData(bytes, *fresh);
    if (res.status == GameDataParse::WrongVersion) {
        Message(res.error);
        EndProgram();
        return false;
    }
    if (res.status == GameDataParse::Damaged) {
        Message(res.error);
        return false;
    }
    game.db.swap(fresh);
    return true;
}

bool TForm1::SaveGameData() {
    for (int i = 1; i <= kItemCount; ++i) game.db->items[size_t(i)].count = 0;
    std::string err;
    if (!WriteFileAtomic(ProjectPath("gamedata.vx3"), BuildGameData(*game.db), &err)) {
        Message(Hu("A gamedata.vx3 mentése nem sikerült: ") + Utf8ToCp1250(err));
        return false;
    }
    return true;
}

// ---- frame steps of the services ----------------------------------------------------

void TForm1::iranyitas() {
    kameraform->RefreshInput();
    if (flags.editorMode) return;   // the editor camera step takes the keys in the editor
    kameraform->HeroControl();
}

void TForm1::FormKeyDown(Key k, bool alt) {
    keys.set(k, true);
    camera.lastKey = Tkameraform::KeyCode(k);
    if (alt && k == Key::Enter) ToggleFullScreen();
}

void TForm1::FormKeyUp(Key k) {
    keys.set(k, false);
    camera.lastKey = 0;
}

// The world's global light level is the current tone.
void TForm1::ToneFrame() { game.tone.Update(game.lightPercent, MasterTik); }
void TForm1::MusicFrame() { bgzene->UpdateMusic(MasterTik); }
void TForm1::DrawTitleScreen() { gamemenu->DrawTitleScreen(); }
void TForm1::DrawPictures() { functions->DrawPictures(); }
void TForm1::DrawCovers() { functions->DrawCovers(); }
void TForm1::DrawGameMenu() { gamemenu->DrawGameMenu(); }
void TForm1::TakeMenuSnapshot() { gamemenu->TakeMenuSnapshot(); }
bool TForm1::MessageQueueEmpty() const { return scriptRun->messages.empty(); }
void TForm1::DrawMessageBox() { gamemenu->DrawMessageBox(); }

}  // namespace rw
