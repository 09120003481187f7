// The title screen, the game menu, the load lists and the message boxes,
// with the drawing primitives they are built from: framed windows composed
// from border pictures and cached by name, shadowed text in fixed styles,
// menu entries, the blinking cursor, pictures and face cells cached by file.
//
// Tgamemenu owns the menu state. It is the one place that says whether a
// game is running and whether the game menu is open or opening (MenuFlags);
// the frame loop and the interpreter read the flags there.
//
// Everything is drawn through the platform's canvas; without one the state
// machine runs and nothing is drawn. Texts are Windows-1250 bytes.
#pragma once
#include <array>
#include <cstdint>
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Image.h"
#include "runtime/SaveGame.h"

namespace rw {

struct PlayContext;
class ScriptControl;
class Tfunctions;
class Tkameraform;
class TBgzene;
class ICanvas;

// Menu states.
enum MenuState : int32_t {
    MenuMain = 0,
    MenuItems = 1,
    MenuQuit = 2,
    MenuLoadScript = 100,   // load list opened by «load_game»
    MenuTitle = 666,
    MenuLoadTitle = 667,    // load list of the title screen
};

// List modes: how the cursor moves and wraps.
enum MenuListMode : uint8_t { ListPlain = 0, ListItems = 1, ListSaves = 2 };

constexpr int kItemsPerPage = 11;
constexpr int kSavesPerPage = 4;

// A text style: character height in pixels, size in points (what line
// spacing uses), bold. All are Verdana, white, with a black shadow.
struct TextStyle {
    int height;
    int size;
    bool bold;
};
namespace styles {
constexpr TextStyle f15b{20, 15, true};
constexpr TextStyle f15{20, 15, false};
constexpr TextStyle f13{17, 13, false};
constexpr TextStyle f11b{15, 11, true};
constexpr TextStyle f11{15, 11, false};
constexpr TextStyle f10b{13, 10, true};
constexpr TextStyle f9{12, 9, false};
constexpr TextStyle f7{9, 7, false};
constexpr TextStyle f6{8, 6, false};
constexpr TextStyle loadingfont{27, 20, true};
}  // namespace styles

// Menu picture slots (files in "menu/"); slot 0 is the screen snapshot.
enum MenuSlot : int {
    SlotSnapshot = 0,
    SlotCursor = 1,
    SlotCursorActive = 2,
    SlotBackground = 3,
    SlotBorderUR = 4,
    SlotBorderUL = 5,
    SlotBorderDR = 6,
    SlotBorderDL = 7,
    SlotBorderU = 8,
    SlotBorderR = 9,
    SlotBorderD = 10,
    SlotBorderL = 11,
    SlotCursorLeft = 12,
    SlotCursorActiveLeft = 13,
    kMenuSlotCount = 114,   // slots up to 113 exist; the ones past 13 stay empty
};
// The file of slot n (1..13), empty for the others.
const char* MenuSlotFile(int slot);

// A window composed once per name.
struct DinMenu {
    std::string name;
    int picture = 0;    // canvas handle
    int width = 0, height = 0;
};

// A picture file drawn by the menus, read once.
struct ImgMemos {
    int picture = 0;    // canvas handle; 0 when the file could not be read
    std::string path;
    int width = 0, height = 0;
};

// Where and how big the cursor is; set before each cursor draw.
struct CursorGeometry {
    int32_t rows = 0, x = 0, y = 0, rowHeight = 0, gap = 0, width = 0;
};

// One saved game of a load list.
struct SaveListEntry {
    std::string path;
    SaveHeader header;
};

// Whether a game runs and whether the game menu is open or opening: one
// copy, owned by the game menus.
struct MenuFlags {
    bool gameRunning = true;      // false while the title screen shows
    bool menuOpen = false;        // the game menu is shown instead of the world
    bool menuOpening = false;     // the next frame snapshots the screen and opens the menu
};

class Tgamemenu : public MenuFlags {
public:
    // The peers are the services the menus call; they may still be under
    // construction: the constructor only keeps them.
    Tgamemenu(PlayContext& play, ScriptControl& script, Tfunctions& functions, Tkameraform& kameraform,
              TBgzene& bgzene);
    ~Tgamemenu();
    Tgamemenu(const Tgamemenu&) = delete;
    Tgamemenu& operator=(const Tgamemenu&) = delete;

    // ---- menu state (and the flags of MenuFlags) ----------------------------------
    bool menuDisabled = false;    // «disable_menu»
    int32_t state = MenuMain;
    int32_t cursor = 0;
    uint8_t listMode = ListPlain;
    int32_t itemCursorMemory = 0;
    uint16_t keyDelay = 0;        // ms during which menu keys are ignored
    bool confirmLatch = false, cancelLatch = false;
    std::vector<int32_t> itemList;
    std::vector<SaveListEntry> saveList;
    int32_t waitingRun = -1;      // the run that opened the load list
    CursorGeometry cursorGeometry;
    uint16_t blinkTimer = 0;
    uint8_t blinkPhase = 0;

    // Message box settings.
    bool msgBackgroundOff = false;
    int16_t msgPosition = 0;      // 0 bottom, 1 middle, 2 top

    // The wall clock of save time stamps (tests fix it).
    std::function<std::time_t()> wallClock;

    // ---- per frame ------------------------------------------------------------------
    // While no game runs (states 666, 667): draws, then reads the keys.
    void DrawTitleScreen();
    // While the menu is open (states 0, 1, 2, 100): reads the keys, then draws.
    void DrawGameMenu();
    void MenuInput();
    // Copies the surface into the snapshot slot and opens the menu.
    void TakeMenuSnapshot();
    // The first queued message box, sliding in and out.
    void DrawMessageBox();

    // ---- operations -------------------------------------------------------------------
    // The cancel key in play and in the main menu: opens or closes the menu.
    void ToggleGameMenu();
    // Closes the menu, or cancels an opening not yet shown (no effect otherwise).
    void CloseGameMenu();
    // «load_game» by run `run`: the load page; false (menu closed again) when
    // there is no saved game.
    bool OpenLoadList(int run);
    void GoToTitle();
    // Resets the play state and loads "maps/start.map"; false (title kept)
    // when that map cannot be loaded.
    bool StartNewGame();
    void BuildItemList();
    // The party panel of the main menu.
    void DrawHeroStatus(int x, int y);

    // ---- saved games --------------------------------------------------------------------
    enum class SaveResult { Saved, NothingToSave, Failed };
    SaveResult SaveGame();
    // True when the game was replaced by the save. A damaged file changes
    // nothing (a message says why); a missing file is ignored.
    bool LoadGame(const std::string& path);
    void BuildSaveList();
    // The path "save/save_" N ".save" of the first N whose file does not exist.
    std::string NextSavePath() const;

    // ---- drawing primitives ----------------------------------------------------------------
    void DrawWindow(int x, int y, const std::string& name, int height, int width);
    // Entries from (x + 8, y), one every 2 x size points; a leading "-"
    // marks a disabled entry. `highlighted` -1 follows the cursor.
    void DrawMenuEntries(int x, int y, const TextStyle& style, int highlighted, int lastIndex,
                         const std::vector<std::string>& entries);
    // Word-wrapped text with its shadow inside (x, y)-(right, bottom).
    void DrawTextShadowed(int x, int y, const TextStyle& style, const std::string& text, int right = 800,
                          int bottom = 600);
    // A picture file (full path) scaled to width x height; width -1 takes
    // the picture's own size. Nothing when the file does not exist.
    void DrawPictureFile(int x, int y, const std::string& path, int height, int width);
    // One 96 x 96 cell of a face file (full path).
    void DrawFaceCell(int x, int y, bool mirrored, const std::string& path, int cell, int height, int width);
    void SetCursor(int rows, int x, int gap, int rowHeight, int width, int y);
    void DrawCursor();
    // The visible phase of the blinking scroll arrows.
    bool ArrowsVisible() const { return blinkPhase != 0; }

    // Cached windows and pictures (for tests and measurements).
    const std::vector<DinMenu>& windows() const { return dinMenus_; }
    const std::vector<ImgMemos>& pictureCache() const { return imgMemos_; }
    // Whether menu picture slot n loaded.
    bool SlotLoaded(int slot) const;

    // Line breaks of DrawTextShadowed for a width, at most `maxLines` lines.
    std::vector<std::string> WrapText(const std::string& text, const TextStyle& style, int width,
                                      size_t maxLines = SIZE_MAX);

    // Texts of the menus (Windows-1250).
    static const std::vector<std::string>& TitleEntries();
    static const std::vector<std::string>& MainEntries();
    static const std::vector<std::string>& QuitEntries();

private:
    struct MenuPicture {
        bool loaded = false;
        Image image;          // black keyed out
        int picture = 0;      // canvas handle, made on first draw
    };
    ICanvas* Canvas();
    void LoadMenuPictures();
    int SlotPicture(int slot);
    const ImgMemos* Memo(const std::string& path);
    void DrawStyled(int x, int y, const TextStyle& style, const std::string& text, uint8_t r, uint8_t g,
                    uint8_t b);
    void ConfirmAction();
    void CancelAction();
    void MoveCursor();
    void LoadSelectedSave();
    // Closes the menu (open or opening) so that it opens again on the main page.
    void CloseToMainPage();
    void DrawMainMenuScreen();
    void DrawItemScreen();
    void DrawQuitScreen();
    void DrawLoadScreen();
    void DrawTitle();
    std::string TitlePicturePath() const;

    PlayContext& play_;
    ScriptControl& script_;
    Tfunctions& functions_;
    Tkameraform& kameraform_;
    TBgzene& bgzene_;
    ICanvas* canvasOf_ = nullptr;        // the canvas the handles below belong to
    bool picturesLoaded_ = false;
    std::array<MenuPicture, 14> slots_{};
    int snapshot_ = 0;
    std::vector<DinMenu> dinMenus_;
    std::unordered_map<std::string, size_t> dinIndex_;
    std::vector<ImgMemos> imgMemos_;
    std::unordered_map<std::string, size_t> memoIndex_;
};

}  // namespace rw
