// The root object: start-up state, the world, the database and every
// service of the running program. One instance per program (tests make
// their own); everything else gets a reference to it.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "media/scrtone.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "render/Camera.h"
#include "world/GameData.h"
#include "runtime/PlayContext.h"
#include "runtime/PlayState.h"
#include "world/World.h"

namespace rw {

class TScriptRun;
class Tfunctions;
class TBgzene;
class Tkameraform;
class Tgamemenu;
struct RenderState;
class EditorCursor;
struct PlayServices;

// The game's title: the windows' captions and the editor's title bar.
inline constexpr char kGameTitle[] = "Zirmaland";

// Whether a folder holds a game at all (its "maps/" folder or its
// "gameicon.ico"): start-up says so plainly when it does not.
bool LooksLikeProject(const std::string& folder);

class TForm1 : public IGameHost {
public:
    // `basePath` is the project folder; a trailing separator is added when
    // missing. The platform pointers left null get headless implementations.
    TForm1(std::string basePath, Platform platform = {});
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // ---- start-up ---------------------------------------------------------
    void FormCreate();
    // The program's start after the windows exist: the icon, the title,
    // then ChooseStartMode. Returns false when start-up cannot go on.
    bool ProgramEntry(const std::string& firstParam);
    // Checks "gameicon.ico"; the file is required.
    bool LoadGameIcon();
    // Loads the database, fills the music list and opens the editor (first
    // parameter "run_wright3d") or starts the game. Returns false when
    // start-up failed (a message was shown).
    bool ChooseStartMode(const std::string& firstParam);
    bool StartAsGame();
    // A play test started by the editor (set `testPlay` before program
    // entry): in the window, no intro; with a start map no title screen
    // either, and the hero on the start cell once the setup scripts ran.
    bool StartTestPlay();
    struct TestPlayStart {
        std::string map;                // "maps/...", empty: the title map
        bool cellSet = false;
        std::array<int, 3> cell{};      // z, x, y
    };
    std::optional<TestPlayStart> testPlay;
    void TurnOffMaker(bool on);
    // Switches the drawing surface between windowed and full screen.
    void ToggleFullScreen();
    static bool IsEditorParam(const std::string& firstParam) { return firstParam == "run_wright3d"; }

    // ---- frames ---------------------------------------------------------------
    // One tick of the frame timer: measures MasterTik from the clock and runs
    // the frame in its fixed order.
    void DXTimerTimer();
    // The clock's time at the last tick.
    uint32_t LastTick() const { return lastTick_; }
    // Sets up the 3D state whenever the drawing surface is (re)initialised
    // and reloads the sheets.
    void DXDraw1InitializeSurface();
    // Editor mode: sizes the drawing surface to a window of width x height.
    void FormResize(int width, int height);
    // One camera step (glide, viewing direction, transforms).
    void Kamera() override;
    // Draws the world of this frame (and advances what its drawing animates).
    void DrawWorld();
    KeyboardState keys;
    // The window's key handlers; Alt+Enter switches full screen.
    void FormKeyDown(Key k, bool alt = false);
    void FormKeyUp(Key k);

    // ---- files --------------------------------------------------------------
    // Loads the map to load. Returns false (world unchanged, message shown)
    // when the file is missing or damaged.
    bool LoadMap() override;
    // Full path of a map file; empty when the reference leaves "maps/".
    std::string MapFilePath(const MapRef& ref) const;
    // Writes the open map. Returns false when nothing could be written.
    bool SaveMap();
    // Reads "gamedata.vx3". Missing file: tables unchanged, true. Damaged
    // file: message, tables unchanged, false. Another version: message,
    // the application is asked to end, false.
    bool LoadGameData() override;
    bool SaveGameData();
    void ShowLoadingStep(int n);

    // Sheets and sky box of the loaded map.
    void LoadChipset(const std::string& name, int kind);
    // Loads the six panorama pictures named in the map settings.
    void LoadSkyBox();
    void LoadSkyBox(const std::array<std::string, 6>& names) override;

    // The project folder, with its trailing "/".
    const std::string& BasePath() const { return basePath_; }
    // Full path of a file inside the project folder.
    std::string ProjectPath(const std::string& relative) const { return basePath_ + relative; }

    // ---- state --------------------------------------------------------------
    Platform platform;
    int MasterTik = 0;
    ProgramFlags flags;
    Readiness ready;
    HeroState hero;
    MapRefs maps;
    GameState game;

    // The interpreter and the services (root/PlayServices.h).
    TScriptRun& scriptRun();
    const TScriptRun& scriptRun() const;
    Tfunctions& functions();
    const Tfunctions& functions() const;
    TBgzene& bgzene();
    const TBgzene& bgzene() const;
    // The "music/" files found at start, as the music dialog lists them.
    const std::vector<std::string>& musicList() const { return musicList_; }
    Tkameraform& kameraform();
    // The title screen, the menus, the message boxes and saved games; owns
    // the menu flags (gameRunning, menuOpen, menuOpening).
    Tgamemenu& gamemenu();
    const Tgamemenu& gamemenu() const;

    // ---- drawing ---------------------------------------------------------------
    Camera camera;
    std::unique_ptr<RenderState> render;
    const EditorCursor* editorCursor = nullptr;   // the editor's tools; null in the game

    // ---- frame steps of the services ------------------------------------------
    // The main loop calls these in its fixed order; each hands the step to
    // the service that does it.
    void UpdateEvents();           // event movement and the cell refresh
    void iranyitas();              // hero control or the editor camera step
    void ToneFrame();              // per-frame screen tone update
    void MusicFrame();             // per-frame music update
    void DrawTitleScreen();
    void DrawPictures();           // script pictures
    void DrawCovers();             // fade covers
    void DrawGameMenu();
    void TakeMenuSnapshot();
    bool MessageQueueEmpty() const;
    void DrawMessageBox();

    bool mapLoaded() const { return ready.grid && !game.world.grid.empty(); }
    // The title of the windows' captions.
    const std::string& GameTitle() const { return gameTitle_; }
    // The drawing surface's size the game was laid out for.
    static constexpr int kDesignWidth = 973, kDesignHeight = 573;
    // What the runtime services are handed: references to the state above.
    PlayContext& playContext() { return *play_; }
    void Message(const std::string& cp1250Text) override;
    // Closes the main window, which ends the program normally.
    void CloseMainWindow() override;

private:
    void IntroStep();
    void DrawEditorOverlay();
    void UpdateFps(uint32_t now);
    bool StillFrame(uint32_t now);
    void EndProgram();

    std::string basePath_;
    uint32_t lastTick_ = 0;
    std::string gameTitle_ = kGameTitle;
    // Texts of the music list ("music/*.mp3"), filled at start.
    std::vector<std::string> musicList_;

    std::unique_ptr<PlayContext> play_;
    std::unique_ptr<RecordingMessages> ownMessages_;
    std::unique_ptr<ManualClock> ownClock_;
    std::unique_ptr<PlayServices> services_;   // built after play_, ended before it
};

}  // namespace rw
