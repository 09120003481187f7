#include "root/Unit1.h"

#include <chrono>
#include <cstdio>
#include <sys/stat.h>

#include "common/Bytes.h"
#include "common/FileNames.h"
#include "common/Text.h"
#include "render/Render.h"
#include "root/PlayServices.h"
#include "runtime/PlayParts.h"
#include "world/MapFile.h"

namespace rw {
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
    play_ = std::make_unique<PlayContext>(PlayContextOf({
        .host = *this,
        .platform = platform,
        .basePath = basePath_,
        .keys = keys,
        .camera = camera,
        .MasterTik = MasterTik,
        .flags = flags,
        .ready = ready,
        .hero = hero,
        .maps = maps,
        .game = game,
    }));
    services_ = std::make_unique<PlayServices>(*play_, game.rng);
    FormCreate();
}

TForm1::~TForm1() = default;

TScriptRun& TForm1::scriptRun() { return services_->scriptRun; }
const TScriptRun& TForm1::scriptRun() const { return services_->scriptRun; }
Tfunctions& TForm1::functions() { return services_->functions; }
const Tfunctions& TForm1::functions() const { return services_->functions; }
TBgzene& TForm1::bgzene() { return services_->bgzene; }
const TBgzene& TForm1::bgzene() const { return services_->bgzene; }
Tkameraform& TForm1::kameraform() { return services_->kameraform; }
Tgamemenu& TForm1::gamemenu() { return services_->gamemenu; }
const Tgamemenu& TForm1::gamemenu() const { return services_->gamemenu; }

void TForm1::Message(const std::string& text) {
    // Every message the player sees is kept with the script errors (the
    // state dump lists them).
    if (services_ && scriptRun().errors.size() < TScriptRun::kMaxRecorded) scriptRun().errors.push_back(text);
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
    bgzene().FillMusicList(musicList_);
    if (IsEditorParam(firstParam)) return true;
    if (testPlay) return StartTestPlay();
    return StartAsGame();
}

bool TForm1::StartAsGame() {
    TurnOffMaker(false);
    ToggleFullScreen();
    scriptRun().enabled = true;
    maps.toLoad = {"maps/", "titlescreen.map"};
    if (!LoadGameData() && flags.terminateRequested) return false;
    return LoadMap();
}

bool TForm1::StartTestPlay() {
    // In the window as the editor's play mode has it, never full screen,
    // without the intro.
    flags.testPlay = true;
    flags.skipIntro = true;
    TurnOffMaker(false);
    scriptRun().enabled = true;
    maps.toLoad = {"maps/", "titlescreen.map"};
    // The option is UTF-8, as the file system names it; maps are named in
    // Windows-1250 inside.
    const std::string start = Utf8ToCp1250(testPlay->map);
    if (!start.empty()) {
        const size_t slash = start.rfind('/');
        maps.toLoad = {start.substr(0, slash + 1), start.substr(slash + 1)};
    }
    if (!LoadGameData() && flags.terminateRequested) return false;
    if (!LoadMap()) return false;
    // The map's setup scripts ran while it loaded: the hero they made now
    // stands on the cell the editor's cursor was on.
    if (!start.empty() && testPlay->cellSet && game.world.validEvent(hero.event)) {
        const auto& c = testPlay->cell;
        const WorldGrid& g = game.world.grid;
        if (c[0] < g.zCount() && c[1] < g.xCount() && c[2] < g.yCount()) {
            functions().PlaceEvent(hero.event, c[1], c[2], c[0]);
            kameraform().CameraJump();
        }
    }
    return true;
}

void TForm1::TurnOffMaker(bool on) {
    flags.editorMode = on;
    if (on) {
        camera.E = camera.C;
        camera.B = camera.T;
        camera.L = CamVec{4.0, 0, 0};
        scriptRun().StopAll();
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

void TForm1::ShowLoadingStep(int n) {
    if (!platform.canvas) return;
    platform.canvas->DrawPictureFile(ProjectPath("menu/loading_" + std::to_string(n) + ".bmp"), 400, 360, true);
    platform.canvas->Present();
}

std::string TForm1::MapFilePath(const MapRef& ref) const {
    // The reference may come from a script or a save: keep it inside "maps/".
    if (ref.folder.rfind("maps/", 0) != 0) return {};
    return play_->ContentPath("maps/", ref.folder.substr(5) + ref.file);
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
    functions().ClearTouchChecks();
    scriptRun().FreePreparedScripts();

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
        if (!name.empty() && FileExists(play_->ContentPath(sheets[i].folder, name))) LoadChipset(name, sheets[i].kind);
    }
    ShowLoadingStep(7);
    LoadSkyBox();

    // The file was read whole in the first step: the event count (step 8)
    // came with it, and step 9 sets up the events from their records.
    ShowLoadingStep(8);
    ShowLoadingStep(9);
    game.world.events = EventsFromRecords(std::move(data.events));
    ShowLoadingStep(10);
    if (!flags.editorMode) scriptRun().StartScriptsOnMap();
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
    kameraform().RefreshInput();
    if (flags.editorMode) return;   // the editor camera step takes the keys in the editor
    kameraform().HeroControl();
}

void TForm1::FormKeyDown(Key k, bool alt) {
    keys.set(k, true);
    if (k == Key::Ctrl) return;   // held, never a key of the game
    camera.lastKey = Tkameraform::KeyCode(k);
    if (alt && k == Key::Enter) ToggleFullScreen();
}

void TForm1::FormKeyUp(Key k) {
    keys.set(k, false);
    if (k == Key::Ctrl) return;
    camera.lastKey = 0;
}

// The world's global light level is the current tone.
void TForm1::ToneFrame() { game.tone.Update(game.lightPercent, MasterTik); }
void TForm1::MusicFrame() { bgzene().UpdateMusic(MasterTik); }
void TForm1::DrawTitleScreen() { gamemenu().DrawTitleScreen(); }
void TForm1::DrawPictures() { functions().DrawPictures(); }
void TForm1::DrawCovers() { functions().DrawCovers(); }
void TForm1::DrawGameMenu() { gamemenu().DrawGameMenu(); }
void TForm1::TakeMenuSnapshot() { gamemenu().TakeMenuSnapshot(); }
bool TForm1::MessageQueueEmpty() const { return scriptRun().messages.empty(); }
void TForm1::DrawMessageBox() { gamemenu().DrawMessageBox(); }

}  // namespace rw
