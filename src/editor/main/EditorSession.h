// One editing session: the root object of the program, the open map's
// document, the database document, the tool state, the undo group (Ctrl+Z
// acts on the active document's stack) and the play test, built in this
// order by one start-up sequence that the desktop and the headless runner
// share, and taken down in the reverse order.
//
// The windows take the session in their constructors and reach the program
// only through it; they refresh from its notices (and from the documents'),
// never by hand after an action. The session owns the main window too: it is
// made before the root (the root draws into its view) and goes last.
#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "edit/DocumentListener.h"
#include "edit/ToolState.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "world/Cell.h"

class QUndoGroup;
class QUndoStack;

namespace rw {

class TForm1;
struct MapRef;
class MapDocument;
class DatabaseDocument;
class UndoAdapter;
class PlayTest;
class IAsk;
class EditorWindow;
class KeepInFront;
class AnimDialog;
class EventWindow;
class ProjectFiles;
struct ScriptContext;
class GameDebugger;

// What the start-up sequence needs besides the platform.
struct SessionStart {
    std::string project;
    std::string openMap;      // "maps/..."; empty: the map last opened in this project, if any
    bool skipIntro = false;
    bool seedSet = false;
    unsigned seed = 0;
    bool holdStillFrames = false;   // a window on screen: still frames are not drawn again
    // The play test's process runs headless (the editor's headless runner),
    // this many frames (0: 120) with this input file (empty: none).
    bool testPlayHeadless = false;
    long testPlayFrames = 0;
    std::string testPlayInput;
};

enum class StartResult { Ok, Failed, MapNotOpened };

class EditorSession : public QObject, private ToolListener {
    Q_OBJECT
public:
    explicit EditorSession(IAsk& ask);
    ~EditorSession() override;

    // The main window, kept until the session ends (after the root is gone).
    EditorWindow& SetWindow(std::unique_ptr<EditorWindow> w);
    EditorWindow* window() { return window_.get(); }

    // The one start-up sequence: the root (seeded, intro skipped as asked),
    // its surface and program entry, the documents, the tools, the undo
    // group; then the given map or the one last opened here. `makeCurrent`
    // makes the view's GL context current (empty when there is none).
    StartResult Start(const SessionStart& s, Platform p, std::function<void()> makeCurrent, QString& reason);
    // Takes everything down in the reverse order (with the GL context
    // current). Safe to call twice.
    void Shutdown();
    bool started() const { return tools_ != nullptr; }
    // What the session was started with.
    const SessionStart& startOptions() const { return start_; }

    // Only the runners reach the root (frames, the state dump).
    TForm1& root() { return *root_; }
    MapDocument& map() { return *map_; }
    DatabaseDocument& database() { return *db_; }
    ToolState& tools() { return *tools_; }
    const ToolState& tools() const { return *tools_; }
    QUndoGroup* undoGroup() { return group_.get(); }
    QUndoStack* mapStack();
    QUndoStack* databaseStack();
    IAsk& ask() { return ask_; }
    // The debugger of the play mode (F9 once the editor left for play).
    GameDebugger& debugger() { return *debugger_; }

    // ---- what the windows show -------------------------------------------
    bool editorMode() const;
    QString mapName() const;          // "maps/x.map", empty while none is open
    bool mapDirty() const;
    QString gameTitle() const;        // the game's title, for window captions
    QString mapsFolder() const;       // absolute, with a trailing '/'
    QStringList recentMaps() const;   // this project's maps, last opened first
    int sheetShown() const;           // 0, 1, 2; another value: none
    QString sheetFile(int kind) const;   // full path of the map's sheet of that kind
    double levelOffset() const;
    int facing() const;
    CursorCell cursor() const;

    // ---- what the windows ask -----------------------------------------------
    // Opens a map: "maps/..." relative to the project, or an absolute path
    // (as the file dialog gives it). False with the reason in Hungarian.
    bool OpenMap(const QString& path, QString& reason);
    // Writes the open map; only in editor mode. False with the reason. When
    // someone else changed the file since it was opened or last saved, the
    // author is asked: overwrite it, keep theirs and open it again (the
    // edits are dropped; true), or cancel (false, nothing written).
    bool Save(QString& reason);
    // Writes the database the same way (kept theirs: read again).
    bool SaveDatabase(QString& reason);
    // Whether the open map may be left: asks about unsaved changes under
    // `title` (save, discard, cancel); a failed save keeps it open.
    bool MayLeaveMap(const QString& title);
    void ShowSheet(int kind);

    // ---- the map tree and the map settings -----------------------------------
    // The map's settings record and sizes as the dialog copies them; false
    // while no map is open.
    bool MapRecord(MapSettings& settings, int& zc, int& xc, int& yc, bool& repeating) const;
    // A double click in the tree: the open map is saved when it changed
    // (a failed save keeps it open), then `treePath` opens.
    bool OpenTreeMap(const QString& treePath, QString& reason);
    // A tree entry moved from `from` to `to`: the open map follows its file
    // or its folder, keeping its unsaved changes.
    void TreeEntryMoved(const QString& from, const QString& to);
    // "Új térkép": a map of the sizes with every cell empty, no events and
    // `settings`, written as folder + name + ".map" (never over a file there)
    // and opened; unsaved changes of the open map are offered first.
    bool CreateMap(const QString& folder, const QString& name, const std::array<int, 3>& size, bool repeating,
                   const MapSettings& settings, QString& reason);
    // The open map's file takes `name` + ".map" in its folder; not undoable.
    bool RenameOpenMap(const QString& name, QString& reason);
    // "maker" cleared (`on` false) or "RunEvents": play mode. Unsaved changes
    // are offered for saving first; false when the author cancelled.
    bool LeaveEditor(bool runEvents, const QString& title);
    void StartCellAnimation();
    // Moves the editor's cursor to cell (z, x, y) at once (an event that a
    // play test lists was clicked); only in editor mode.
    void SelectCell(int z, int x, int y);

    // ---- sky box, screen tone and music (SessionMedia.cpp) -------------------
    // The project folder, with its trailing '/', that every tree path
    // ("maps/...", UTF-8) and content name lies under.
    std::string projectFolder() const;
    // The open map's six sky box names (Windows-1250), slot order ground,
    // top, south, east, north, west.
    std::array<std::string, 6> skyBox() const;
    // The full path of `name` (Windows-1250) in the project's `folder`
    // ("panorama/"); empty when the name would leave the folder.
    QString contentFile(const std::string& folder, const std::string& name) const;
    // The panorama dialog's OK: one undoable step naming the six pictures;
    // the view's sky box follows. Refused, with the reason, while no map is
    // open or when a named picture cannot be read (nothing changes then).
    bool SetSkyBox(const std::array<std::string, 6>& names, QString& reason);
    // The tone the view fades to at `speed` (1..60); not part of the map.
    void SetTone(int red, int green, int blue, int speed);
    QStringList musicList() const;   // "music/*.mp3" as read at start
    // Plays "music/" + name (an empty name fades the current piece out),
    // cross-fading over a second.
    void PlayMusic(const QString& name, int volume);
    // Fades the current piece to `volume` over a second.
    void FadeMusic(int volume);
    // Runs `f` on the tools, then tells the windows what changed.
    void EditTools(const std::function<void(ToolState&)>& f);
    // The mouse on the 3D view; a click that cannot stamp says why.
    void ViewMouse(bool down, MouseButton b);

    // ---- windows shared by several others (SessionWindows.cpp) ----------------
    // The animation dialog, made on first use over the main window.
    AnimDialog& animDialog();
    // What the script checker compares a script with: the database, the
    // project's files (asked once per name until the maps change) and, with
    // `mapEvents`, the open map's events.
    ScriptContext CheckContext(bool mapEvents) const;

    // ---- frames and keys -----------------------------------------------------
    // One tick of the frame timer: the editor camera step, the main loop's
    // frame, the hold check.
    void Frame();
    void KeyDown(Key k);
    void KeyUp(Key k);
    void ToggleFullScreen();
    void ResizeView(int width, int height);

signals:
    void mapOpened();               // another map is open (also at start)
    void modeChanged(bool editor);  // play mode began (or the editor came back)
    void toolsChanged();            // the tool state or the cursor cell changed
    void sheetChanged();            // the sheet picker has another picture to show
    void dirtyChanged();            // saved or changed since
    void status(const QString& text);   // a short note for the status bar
    void mapsChanged();             // the session wrote or moved a file under "maps/"
    void eventCopied();             // a right click added an event to the copies list
    void frameDone(int masterTik);  // a frame of `masterTik` milliseconds has run

private:
    void sheetRequested(int kind) override;
    // The event window opens on a clicked event (SessionWindows.cpp); a
    // refused tool says why in the status bar.
    void eventWindowRequested(int index) override;
    void toolRefused(const std::string& why) override;
    void eventCopyAdded(const EventRecord& record) override;
    void WithGl(const std::function<void()>& f);
    void Remember(const std::string& rel);
    // `path` as "maps/..." of this project in `rel`; false with the reason.
    bool MapInProject(const QString& path, QString& rel, QString& reason) const;
    void Notice();
    void OpenMapMoved(const MapRef& ref);
    void ReloadSkyBox();
    // The first picture of `names` that cannot be read; empty when all can.
    QString UnreadablePicture(const std::array<std::string, 6>& names) const;
    // The sky box watch and the timer keeping the dialogs in front, made
    // once the session started and taken down before the documents.
    void StartMedia();
    void StopMedia();
    // What to do with a file changed on disk: 0 overwrite, 1 keep theirs
    // and read it again, 2 cancel.
    int AskChangedOnDisk(const QString& file);

    IAsk& ask_;
    std::unique_ptr<EditorWindow> window_;   // first made, last gone
    std::function<void()> makeCurrent_;
    std::unique_ptr<TForm1> root_;
    std::unique_ptr<MapDocument> map_;
    std::unique_ptr<DatabaseDocument> db_;
    std::unique_ptr<ToolState> tools_;
    std::unique_ptr<UndoAdapter> mapUndo_, dbUndo_;
    std::unique_ptr<QUndoGroup> group_;
    std::unique_ptr<PlayTest> playTest_;
    std::unique_ptr<GameDebugger> debugger_;
    std::unique_ptr<DocumentListener> skyWatch_;   // reloads the view's sky box on its notice
    std::unique_ptr<KeepInFront> front_;
    std::unique_ptr<ProjectFiles> files_;   // the checker's view of the project folder
    AnimDialog* animDialog_ = nullptr;      // a child of the main window
    EventWindow* eventWindow_ = nullptr;    // likewise, made on first use
    struct Seen;
    std::unique_ptr<Seen> seen_;   // what the windows last heard of
    std::string project_;
    SessionStart start_;
    bool refusedPress_ = false;   // the mouse went down where nothing can be stamped
};

}  // namespace rw
