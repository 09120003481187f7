// The menu state machine: keys, the title screen's choices, the game menu,
// the item list, the quit question and the load lists, new games, the way
// back to the title, and saving and loading.
#include "runtime/gmenu.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "common/Bytes.h"
#include "common/Numbers.h"
#include "common/TempFiles.h"
#include "media/bgmusic.h"
#include "runtime/Functionform.h"
#include "runtime/PlayContext.h"
#include "runtime/ScriptControl.h"
#include "runtime/camerr.h"

namespace rw {

// wallClock starts as std::time, so save time stamps follow the real clock unless a test replaces
// it.
Tgamemenu::Tgamemenu(PlayContext& play, ScriptControl& script, Tfunctions& functions, Tkameraform& kameraform,
                     TBgzene& bgzene)
    : wallClock([] { return std::time(nullptr); }),
      play_(play),
      script_(script),
      functions_(functions),
      kameraform_(kameraform),
      bgzene_(bgzene) {}

Tgamemenu::~Tgamemenu() = default;

// Each list is built once, on first call, and later calls return that same vector.
const std::vector<std::string>& Tgamemenu::TitleEntries() {
    static const std::vector<std::string> e{Hu("Új játék"), Hu("Betöltés"), Hu("Kilépés")};
    return e;
}
// ConfirmAction acts only on index 0, the items, and index 4, the quit question; entries 1 to 3 do
// nothing when confirmed.
const std::vector<std::string>& Tgamemenu::MainEntries() {
    static const std::vector<std::string> e{Hu("Tárgyak"), Hu("-Felszerelés"), Hu("-Varázslat"), Hu("-Állapot"),
                                            Hu("Kilépés")};
    return e;
}
const std::vector<std::string>& Tgamemenu::QuitEntries() {
    static const std::vector<std::string> e{Hu("Igen"), Hu("Nem")};
    return e;
}

// ---- operations ----------------------------------------------------------------------

void Tgamemenu::ToggleGameMenu() {
    // Only the main page toggles; on other pages the cancel key is left to CancelAction.
    if (state != MenuMain) return;
    cursor = 0;
    // Cancel closes an open menu and also one still opening. It starts opening only when the menu
    // is not disabled and heroBlocking is not positive.
    if (menuOpen || menuOpening) {
        menuOpen = false;
        menuOpening = false;
    } else if (!menuDisabled && script_.heroBlocking <= 0) {
        menuOpening = true;
        kameraform_.RefreshInput();
    }
    // Set whether the menu toggled or not, so for 150 ms no menu key is read.
    keyDelay = 150;
}

void Tgamemenu::CloseGameMenu() {
    // Does nothing unless the menu is open or opening, so calling it twice is harmless.
    if (!menuOpen && !menuOpening) return;
    CloseToMainPage();
}

void Tgamemenu::CloseToMainPage() {
    menuOpen = false;
    menuOpening = false;
    state = MenuMain;
    cursor = 0;
    listMode = ListPlain;
    keyDelay = 150;
}

bool Tgamemenu::OpenLoadList(int run) {
    menuOpen = true;
    menuOpening = false;
    // The state is set before BuildSaveList, which turns it into MenuTitle when no save lists; the
    // check below detects that empty case.
    state = MenuLoadScript;
    cursor = 0;
    listMode = ListSaves;
    BuildSaveList();
    if (state == MenuTitle) {
        CloseGameMenu();
        return false;
    }
    ScriptControl& s = script_;
    // The run waits until CancelAction or LoadSelectedSave sets userWait back to 0 through
    // waitingRun.
    if (s.validRun(run)) s.runs[size_t(run)].userWait = 1;
    waitingRun = run;
    return true;
}

void Tgamemenu::GoToTitle() {
    gameRunning = false;
    functions_.TitleFadeIn();
    bgzene_.PlayMusic("titlescreen.mp3", 100);
    state = MenuTitle;
    cursor = 0;
    listMode = ListPlain;
    // A key still held from what led here acts only after it is released.
    confirmLatch = true;
    cancelLatch = true;
    play_.host.LoadGameData();
}

bool Tgamemenu::StartNewGame() {
    PlayContext& play = play_;
    // {-1, -1, -1} stands for no cell, so the hero's first cell on the new map is taken as a new
    // one.
    play.lastHeroCell = {-1, -1, -1};
    msgBackgroundOff = false;
    msgPosition = 0;
    menuDisabled = false;
    GameDatabase& db = play.db();
    db.switches.fill(0);
    db.variables.fill(0);
    // Item counts run from 1 to kItemCount; index 0 is never touched.
    for (int i = 1; i <= kItemCount; ++i) db.items[size_t(i)].count = 0;
    db.heroes = play.heroStartCopy;
    // Heroes come from the start copy, then all of them leave the party.
    for (HeroRecord& h : db.heroes) h.inParty = 0;
    play.tone.Reset(play.lightPercent);
    play.mapToLoad = {"maps/", "start.map"};
    bgzene_.PlayMusic("", 0);
    play.host.LoadGameData();
    // Nothing of the game left behind may run or wait on the new map. The
    // abort of a «titlescreen» that led here belongs to a frame long past.
    script_.ClearRuns();
    script_.messages.clear();
    script_.abort = false;
    waitingRun = -1;
    // On failure the game is not marked running and the menu state is left as it was.
    if (!play.host.LoadMap()) return false;
    gameRunning = true;
    menuOpen = false;
    menuOpening = false;
    state = MenuMain;
    cursor = 0;
    listMode = ListPlain;
    return true;
}

void Tgamemenu::BuildItemList() {
    // The list holds item numbers in ascending order, only those with a positive count.
    itemList.clear();
    for (int i = 1; i <= kItemCount; ++i)
        if (play_.db().items[size_t(i)].count > 0) itemList.push_back(i);
}

// ---- keys ------------------------------------------------------------------------------

void Tgamemenu::MenuInput() {
    Tkameraform& k = kameraform_;
    k.RefreshInput();
    const InputState& in = k.input;
    if (keyDelay > 0) {
        // keyDelay counts down by MasterTik each frame. From 150 with MasterTik 16 it reaches 134;
        // from 10 it reaches 0, and the keys are read in that same frame.
        if (int(keyDelay) - play_.MasterTik > 0) {
            keyDelay = uint16_t(keyDelay - play_.MasterTik);
            return;
        }
        keyDelay = 0;
    }
    // Remembered so the item list reopens on the same row after a cancel.
    if (state == MenuItems) itemCursorMemory = cursor;
    if (!in.confirm) confirmLatch = false;
    // Confirm acts only on a fresh press, and it wins over cancel in the same frame.
    if (!confirmLatch && in.confirm) {
        confirmLatch = true;
        ConfirmAction();
        return;
    }
    if (!in.cancel) cancelLatch = false;
    if (cancelLatch || !in.cancel) {
        MoveCursor();
    } else {
        // ToggleGameMenu runs first and acts only on the main page. If CancelAction ran first,
        // leaving the item page for the main page would close the whole menu.
        ToggleGameMenu();
        CancelAction();
        cancelLatch = true;
    }
}

void Tgamemenu::MoveCursor() {
    const InputState& in = kameraform_.input;
    // Plain pages have no list count; their rows come from cursorGeometry, which SetCursor fills
    // in when the page is drawn.
    const int count = listMode == ListItems ? static_cast<int>(itemList.size())
                      : listMode == ListSaves ? static_cast<int>(saveList.size())
                                              : 0;
    const int page = listMode == ListItems ? kItemsPerPage : kSavesPerPage;
    if (in.up) {
        --cursor;
        keyDelay = 100;
    }
    if (in.down) {
        ++cursor;
        keyDelay = 100;
    }
    if (in.left && listMode != ListPlain) {
        cursor = std::max(0, cursor - page);
        keyDelay = 130;
    }
    if (in.right && listMode != ListPlain) {
        // With an empty list this gives -1, and the wrap below turns it into 0.
        cursor = std::min(cursor + page, count - 1);
        keyDelay = 130;
    }
    if (listMode != ListPlain) {
        // Lists wrap around. With 5 entries, down from row 4 gives 5 and then 0; up from row 0
        // gives -1 and then row 4.
        if (cursor > count - 1) cursor = 0;
        if (cursor < 0) cursor = count > 0 ? count - 1 : 0;
    } else {
        const int rows = cursorGeometry.rows;
        // Before the first cursor draw rows is 0, which keeps the cursor on row 0.
        if (rows <= 0) cursor = 0;
        else if (cursor >= rows) cursor = 0;
        else if (cursor < 0) cursor = rows - 1;
    }
}

void Tgamemenu::ConfirmAction() {
    PlayContext& play = play_;
    switch (state) {
    case MenuMain:
        if (cursor == 0) {
            BuildItemList();
            state = MenuItems;
            listMode = ListItems;
            cursor = itemCursorMemory;
        } else if (cursor == 4) {
            state = MenuQuit;
            cursor = 0;
            listMode = ListPlain;
        }
        break;
    case MenuItems: {
        // The check also covers an empty list or a cursor left past its end.
        if (cursor < 0 || cursor >= static_cast<int>(itemList.size())) break;
        const int item = itemList[size_t(cursor)];
        const std::string script = play.db().items[size_t(item)].useScript.str();
        // Items whose use script is blank are not used up.
        if (Trim(script).empty()) break;
        // The count drops and the list is rebuilt before the script starts, so an item at 1
        // vanishes from the list.
        play.db().ChangeItemCount(item, -1);
        BuildItemList();
        script_.StartTemporaryScript(script, true);
        itemCursorMemory = cursor;
        cursor = 0;
        // Using an item closes the menu, so the script runs in the world.
        menuOpen = false;
        state = MenuMain;
        listMode = ListPlain;   // the main menu's cursor wraps by its own rows next time
        confirmLatch = false;
        break;
    }
    case MenuQuit:
        if (cursor == 0) {
            state = MenuTitle;
            GoToTitle();
            gameRunning = false;
            cursor = 0;
        } else if (cursor == 1) {
            state = MenuMain;
            // Returning to main puts the cursor back on the quit entry, at index 4.
            cursor = 4;
        }
        listMode = ListPlain;
        break;
    case MenuLoadScript:
    case MenuLoadTitle:
        LoadSelectedSave();
        confirmLatch = false;
        break;
    case MenuTitle:
        if (cursor == 0) {
            StartNewGame();
        } else if (cursor == 1) {
            state = MenuLoadTitle;
            cursor = 0;
            listMode = ListSaves;
            // With no saves, BuildSaveList sends the state back to the title, with the cursor on
            // the load entry.
            BuildSaveList();
        } else if (cursor == 2) {
            play.host.CloseMainWindow();
        }
        break;
    default:
        break;
    }
}

void Tgamemenu::CancelAction() {
    switch (state) {
    case MenuItems:
        state = MenuMain;
        cursor = 0;
        listMode = ListPlain;
        break;
    case MenuQuit:
        state = MenuMain;
        cursor = 4;
        listMode = ListPlain;
        break;
    case MenuLoadScript: {
        CloseGameMenu();
        ScriptControl& s = script_;
        // The waiting run is released, and the script goes on as if no load happened.
        if (s.validRun(waitingRun)) s.runs[size_t(waitingRun)].userWait = 0;
        waitingRun = -1;
        break;
    }
    case MenuLoadTitle:
        state = MenuTitle;
        // Cursor 1 is the title's load entry, which opened this list.
        cursor = 1;
        listMode = ListPlain;
        break;
    default:
        break;
    }
}

void Tgamemenu::LoadSelectedSave() {
    // Taken before loading, because a successful load changes the state.
    const bool fromScript = state == MenuLoadScript;
    bool loaded = false;
    if (cursor >= 0 && cursor < static_cast<int>(saveList.size())) {
        const std::string path = saveList[size_t(cursor)].path;
        loaded = LoadGame(path);
    }
    if (loaded) {
        gameRunning = true;
        // Closed whether it was open (the script's load page) or not (the
        // title's list), so the game menu opens again from the main page.
        CloseToMainPage();
    } else if (fromScript) {
        // Refused: the game goes on as it was, as if the page was cancelled.
        CloseGameMenu();
        ScriptControl& s = script_;
        if (s.validRun(waitingRun)) s.runs[size_t(waitingRun)].userWait = 0;
        waitingRun = -1;
    }
}

// ---- saved games ---------------------------------------------------------------------------

std::string Tgamemenu::NextSavePath() const {
    // Numbers are tried from 1 upward, so a gap is reused. If only save_2 exists, this returns
    // save_1.
    for (long n = 1;; ++n) {
        std::string path = play_.ProjectPath("save/save_" + std::to_string(n) + ".save");
        if (!FileExists(path)) return path;
    }
}

Tgamemenu::SaveResult Tgamemenu::SaveGame() {
    PlayContext& play = play_;
    // An empty map file name means no map runs.
    if (play.runningMap.file.empty()) return SaveResult::NothingToSave;
    auto data = std::make_unique<SaveData>();
    CaptureSave(play, SavePeers{script_, *this, functions_, bgzene_}, *data, wallClock ? wallClock() : std::time(nullptr));
    const std::vector<uint8_t> bytes = BuildSaveFile(*data);
    const std::string folder = play.ProjectPath("save");
    // An existing folder counts as success; any other mkdir failure stops the save.
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        play.host.Message(Hu("A játék mentése nem sikerült: nem hozható létre a save mappa."));
        return SaveResult::Failed;
    }
    std::string err;
    // If the write fails, any earlier saves are left untouched and only a message is shown.
    if (!WriteFileAtomic(NextSavePath(), bytes, &err)) {
        play.host.Message(Hu("A játék mentése nem sikerült: ") + Utf8ToCp1250(err));
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

bool Tgamemenu::LoadGame(const std::string& path) {
    PlayContext& play = play_;
    // A missing file returns false with no message; the other failures below show a message.
    if (!FileExists(path)) return false;
    const size_t slash = path.rfind('/');
    // Only the last path component appears in the messages.
    const std::string name = Utf8ToCp1250(slash == std::string::npos ? path : path.substr(slash + 1));
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        play.host.Message(Hu("A mentett játék nem olvasható: ") + name);
        return false;
    }
    auto data = std::make_unique<SaveData>();
    SaveParseResult res = ParseSaveFile(bytes, *data);
    if (!res.ok) {
        play.host.Message(Hu("A mentett játék nem tölthető be: ") + name + " - " + res.error);
        return false;
    }
    const MapRef before = play.mapToLoad;
    play.mapToLoad = MapRef{data->mapFolder, data->mapFile};
    script_.abort = false;   // the map's setup scripts run now, whatever ended an earlier frame
    if (!play.host.LoadMap()) {   // said why; the world is as it was
        // The earlier map request is put back, so a failed load leaves the next map to load
        // unchanged.
        play.mapToLoad = before;
        return false;
    }
    // The saved state is applied only after its map has loaded.
    ApplySave(play, SavePeers{script_, *this, functions_, bgzene_}, *data);
    return true;
}

void Tgamemenu::BuildSaveList() {
    saveList.clear();
    // A save killed while it was written left its temporary file behind.
    const std::vector<std::string> stale = RemoveStaleTemporariesIn(play_.ProjectPath("save"), ".save");
    if (!stale.empty()) {
        std::string text = Hu("Egy megszakadt mentés ideiglenes fájlja törölve:");
        for (const std::string& n : stale) text += " " + Utf8ToCp1250(n);
        play_.host.Message(text);
    }
    namespace fs = std::filesystem;
    struct Found {
        long number;
        std::string name;
    };
    std::vector<Found> found;
    std::error_code ec;
    // Any directory error, a missing folder included, simply ends the scan, and an empty list
    // follows.
    for (fs::directory_iterator it(play_.ProjectPath("save"), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() < 5 || LowerAscii(name.substr(name.size() - 5)) != ".save") continue;
        if (!it->is_regular_file(ec)) continue;
        long number = -1;
        if (LowerAscii(name.substr(0, 5)) == "save_") {
            // The number is the text between "save_" and ".save": for "save_12.save" (size 12)
            // that is substr(5, 2), "12". Names without it keep -1 and sort last.
            if (auto n = ReadInt(name.substr(5, name.size() - 10))) number = *n;
        }
        found.push_back({number, name});
    }
    // Newest number first, so saves of the same second list the later one first.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.number != b.number ? a.number > b.number : a.name < b.name;
    });
    for (const Found& fd : found) {
        SaveListEntry e;
        e.path = play_.ProjectPath("save/" + fd.name);
        // Files whose header cannot be read are left out of the list.
        if (ReadSaveHeader(e.path, e.header)) saveList.push_back(std::move(e));
    }
    // By time stamp, newest first (compared without sign: the stamps of
    // 2044 and later have the top bit set).
    auto stamp = [&](size_t i) { return static_cast<uint32_t>(saveList[i].header.timeStamp); };
    // For each position a from the end, smaller stamps are swapped into a, so a ends with the
    // oldest of 0..a and the front ends with the newest.
    for (size_t a = saveList.size(); a-- > 1;)
        for (size_t j = a; j-- > 0;)
            if (stamp(j) < stamp(a)) std::swap(saveList[j], saveList[a]);
    if (saveList.empty()) {
        // An empty list returns to the title; OpenLoadList relies on this to detect that nothing
        // can be loaded.
        state = MenuTitle;
        cursor = 1;
        listMode = ListPlain;
    }
}

}  // namespace rw
