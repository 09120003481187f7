/*
 * Builds and owns one editing session. Start creates the root object, then the map and database
 * documents, the tool state, the debugger, the project file view and an undo group over both
 * documents' stacks, all with the GL context made current through WithGl; Shutdown frees them in
 * roughly the reverse order. Windows read state through the getters and learn of changes through
 * signals. Notice compares the tool and view state with the last snapshot in Seen and emits only
 * on a difference. Frame, key, mouse and resize calls from the window reach the root and the tools
 * only once Start has made the tools.
 */
#include "editor/main/EditorSession.h"

#include <QFileInfo>
#include <QUndoGroup>
#include <QUndoStack>

#include "common/Text.h"
#include "edit/DatabaseDocument.h"
#include "edit/MapDocument.h"
#include "edit/PlayTest.h"
#include "editor/dialogs/KeepInFront.h"
#include "editor/main/Ask.h"
#include "editor/main/EditorWindow.h"
#include "editor/widgets/UndoAdapter.h"
#include "render/Render.h"
#include "runtime/camerr.h"
#include "runtime/gmenu.h"
#include "root/Debugger.h"
#include "root/Unit1.h"
#include "script/Checker.h"

namespace rw {

namespace {

// Turns a Windows-1250 byte string into a QString by way of UTF-8; names coming from the program
// pass through here before a window shows them.
QString Utf(const std::string& cp1250) { return QString::fromStdString(Cp1250ToUtf8(cp1250)); }

// Indexed by sheet kind 0, 1, 2, the same order sheetFile and sheetRequested use to choose the
// chipset, charset or animation name; callers check the range first.
const char* const kSheetFolders[3] = {"chipset/", "charset/", "animation/"};

}  // namespace

// What the windows last heard of: a notice goes out when it changes.
struct EditorSession::Seen {
    Appearance tmpl;
    TileSelection sel;
    int shape = 0, side = 0, sheet = 0, copied = 0, facing = 0, shown = 0;
    std::array<int, 3> light{};
    bool eventMode = false, markers = false, picked = false;
    CursorCell cursor;
    std::string sheetName;
    // The defaulted comparison lets Notice compare whole snapshots at once; Notice fills Seen
    // positionally, so a new field must be added there in the same place.
    bool operator==(const Seen&) const = default;
};

// seen_ starts at default values, so the first Notice after Start emits unless the tool state
// happens to equal those defaults.
EditorSession::EditorSession(IAsk& ask) : ask_(ask), seen_(std::make_unique<Seen>()) {}

// Shutdown returns at once when no root was built, so destroying a session that never started does
// nothing more.
EditorSession::~EditorSession() { Shutdown(); }

EditorWindow& EditorSession::SetWindow(std::unique_ptr<EditorWindow> w) {
    window_ = std::move(w);
    return *window_;
}

// makeCurrent_ is empty when there is no GL view; f then runs without switching contexts.
void EditorSession::WithGl(const std::function<void()>& f) {
    if (makeCurrent_) makeCurrent_();
    f();
}

StartResult EditorSession::Start(const SessionStart& s, Platform p, std::function<void()> makeCurrent,
                                 QString& reason) {
    // Stored before the WithGl below so that the root's construction already runs with the view's
    // context current.
    makeCurrent_ = std::move(makeCurrent);
    start_ = s;
    // An empty project name means the working directory.
    project_ = s.project.empty() ? "./" : s.project;
    bool entered = false;
    WithGl([&] {
        root_ = std::make_unique<TForm1>(project_, p);
        if (s.seedSet) root_->game.rng.seed(s.seed);
        root_->flags.skipIntro = s.skipIntro;
        root_->flags.holdStillFrames = s.holdStillFrames;
        root_->DXDraw1InitializeSurface();
        // A failed start-up has already said why, once.
        if (!(entered = root_->ProgramEntry("run_wright3d"))) return;
        map_ = std::make_unique<MapDocument>(root_->game.world);
        db_ = std::make_unique<DatabaseDocument>(root_->game.db, root_->ProjectPath("gamedata.vx3"));
        tools_ = std::make_unique<ToolState>(*map_, db_.get(), root_->camera);
        tools_->listener = this;
        debugger_ = std::make_unique<GameDebugger>(*root_);
        root_->editorCursor = tools_.get();
        files_ = std::make_unique<ProjectFiles>(project_);
        connect(this, &EditorSession::mapsChanged, this, [this] { files_->Forget(); });
        mapUndo_ = std::make_unique<UndoAdapter>(map_->stack());
        dbUndo_ = std::make_unique<UndoAdapter>(db_->stack());
        group_ = std::make_unique<QUndoGroup>();
        group_->addStack(mapUndo_->stack());
        group_->addStack(dbUndo_->stack());
        // The map's stack starts active, so undo acts on the map; LeaveEditor later clears the
        // active stack.
        group_->setActiveStack(mapUndo_->stack());
        connect(mapUndo_->stack(), &QUndoStack::cleanChanged, this, &EditorSession::dirtyChanged);
        // Every new command, undo or redo on the map runs Notice, so the windows re-read the tool
        // and cursor state.
        connect(mapUndo_->stack(), &QUndoStack::indexChanged, this, [this] { Notice(); });
        root_->FormResize(TForm1::kDesignWidth, TForm1::kDesignHeight);
    });
    // StartMedia runs outside the GL context and only after a successful entry.
    if (entered) StartMedia();
    if (!entered) {
        reason = QStringLiteral("start-up failed");
        return StartResult::Failed;
    }
    emit modeChanged(true);
    emit mapOpened();
    Notice();
    // Without a map named, the one last opened in this project opens again.
    QString open = QString::fromStdString(s.openMap);
    const bool remembered = open.isEmpty();
    if (remembered && !recentMaps().isEmpty()) open = recentMaps().front();
    // No map named and none remembered counts as opened. A named map that fails gives
    // MapNotOpened; a remembered map that fails only reports in the status bar, and Start still
    // returns Ok.
    const bool opened = open.isEmpty() || OpenMap(open, reason);
    // Reading the database removed a killed save's temporary files (told
    // after the map's opening, which clears the status bar, with its own).
    if (!db_->notice().empty())
        emit status(Utf(db_->notice()) + (opened && !map_->notice().empty() ? " " + Utf(map_->notice()) : QString()));
    if (opened) return StartResult::Ok;
    if (!remembered) return StartResult::MapNotOpened;
    emit status(QStringLiteral("A legutóbb megnyitott térkép (") + open + QStringLiteral(") nem nyitható meg: ") + reason);
    return StartResult::Ok;
}

void EditorSession::Shutdown() {
    if (!root_) return;
    StopMedia();
    WithGl([&] {
        // Cleared first so the root never points at the tools while they are freed; the root goes
        // last because the documents, tools and debugger were built from its world, database and
        // camera.
        root_->editorCursor = nullptr;
        playTest_.reset();
        debugger_.reset();
        group_.reset();
        dbUndo_.reset();
        mapUndo_.reset();
        tools_.reset();
        db_.reset();
        map_.reset();
        root_.reset();
    });
}

// Null before Start has made the adapters and after Shutdown.
QUndoStack* EditorSession::mapStack() { return mapUndo_ ? mapUndo_->stack() : nullptr; }
QUndoStack* EditorSession::databaseStack() { return dbUndo_ ? dbUndo_->stack() : nullptr; }

// ---- what the windows show ------------------------------------------------------

bool EditorSession::editorMode() const { return !root_ || root_->flags.editorMode; }

QString EditorSession::mapName() const {
    if (!root_ || root_->maps.open.file.empty()) return {};
    return Utf(root_->maps.open.folder + root_->maps.open.file);
}

bool EditorSession::mapDirty() const { return map_ && map_->isDirty(); }

QString EditorSession::gameTitle() const { return QString::fromUtf8(kGameTitle); }

// Without a root this falls back to project_ + "/maps/". QFileInfo::absoluteFilePath drops a
// trailing '/', so it is added back when the base had one, giving "<absolute>/maps/".
QString EditorSession::mapsFolder() const {
    const QString base = Utf(root_ ? root_->ProjectPath("maps/") : project_ + "/maps/");
    return QFileInfo(base).absoluteFilePath() + (base.endsWith('/') ? "/" : "");
}

// 99 stands for no sheet; callers treat any value outside 0..2 as none.
int EditorSession::sheetShown() const { return root_ ? root_->ready.sheetKind : 99; }

QString EditorSession::sheetFile(int kind) const {
    if (!root_ || kind < 0 || kind > 2) return {};
    const MapSettings& s = root_->game.world.settings;
    const std::string name = kind == 0 ? s.chipset.str() : (kind == 1 ? s.charset.str() : s.animation.str());
    const std::string path = root_->playContext().ContentPath(kSheetFolders[kind], name);
    // Empty when the content path lookup gives nothing for the map's sheet name.
    return path.empty() ? QString() : Utf(path);
}

double EditorSession::levelOffset() const { return root_ ? root_->camera.L.v : 0; }
int EditorSession::facing() const { return root_ ? root_->camera.rotStep : 0; }
CursorCell EditorSession::cursor() const { return tools_ ? tools_->cursor() : CursorCell{}; }

bool EditorSession::MayLeaveMap(const QString& title) {
    // In play mode the world on screen is the game's, never saved; unsaved
    // edits were offered for saving when play began.
    if (!tools_ || !editorMode() || !map_->isDirty() || root_->maps.open.file.empty()) return true;
    const QString text = QStringLiteral("A térkép (") + mapName() + QStringLiteral(") megváltozott. Mented a változásokat?");
    const IAsk::Answer a = ask_.Question(title, text);
    // Yes or Ok saves and leaves only if the save worked; No leaves without saving; any other
    // answer keeps the map open.
    if (a == IAsk::Yes || a == IAsk::Ok) {
        QString why;
        if (Save(why)) return true;
        ask_.Inform(title, why);   // a failed save keeps the map open
        return false;
    }
    return a == IAsk::No;
}

void EditorSession::ShowSheet(int kind) {
    // Unlike sheetRequested, which the tools call, this entry from the windows checks that the
    // session has started.
    if (!tools_ || kind < 0 || kind > 2) return;
    sheetRequested(kind);
    Notice();
}

void EditorSession::sheetRequested(int kind) {
    // Picking a block back shows the sheet it was dressed from.
    if (kind < 0 || kind > 2) return;
    const MapSettings& s = root_->game.world.settings;
    const std::string name = kind == 0 ? s.chipset.str() : (kind == 1 ? s.charset.str() : s.animation.str());
    WithGl([&] { root_->LoadChipset(name, kind); });
    // The tools learn the kind that actually shows after the load, not the one asked for.
    tools_->SheetShown(root_->ready.sheetKind);
}

void EditorSession::eventCopyAdded(const EventRecord&) { emit eventCopied(); }

bool EditorSession::LeaveEditor(bool runEvents, const QString& title) {
    if (!tools_ || !editorMode()) return false;
    if (!MayLeaveMap(title)) return false;
    // The cursor light is the editor's, not the map's.
    map_->clearCursorLight();
    WithGl([&] {
        if (runEvents) {
            // The play test object is made on first use and reused on later runs.
            if (!playTest_) playTest_ = std::make_unique<PlayTest>();
            playTest_->Start(*root_, map_.get());
        } else {
            root_->TurnOffMaker(false);
        }
    });
    // Undo, redo and saving are editor actions.
    group_->setActiveStack(nullptr);
    emit modeChanged(false);
    // The mode changed, so listeners such as the window title re-read mapDirty.
    emit dirtyChanged();
    Notice();
    return true;
}

void EditorSession::StartCellAnimation() {
    // Animation 1 on the cell at level 1, x 5, y 5, with no follow-up.
    if (tools_ && root_->game.db) root_->game.world.StartCellAnimation(root_->game.db->animations, 1, 5, 5, "1");
}

void EditorSession::SelectCell(int z, int x, int y) {
    if (!tools_ || !editorMode()) return;
    PlaceEditorCursor(root_->camera, z, x, y);
    Notice();
}

void EditorSession::EditTools(const std::function<void(ToolState&)>& f) {
    if (!tools_) return;
    f(*tools_);
    Notice();
}

void EditorSession::ViewMouse(bool down, MouseButton b) {
    if (!tools_ || !editorMode()) return;
    // The right button always passes, because it picks a block back from the view; other presses
    // in block mode need a picked tile.
    if (down && !tools_->eventMode && b != MouseButton::Right && !tools_->picked) {
        emit status(QStringLiteral("Nincs mit lerakni: előbb válassz egy csempét a lapon, "
                                   "vagy jobb kattintással vegyél vissza egy blokkot a nézetből."));
        refusedPress_ = true;
        return;
    }
    // The release that follows a refused press is swallowed, so the tools never see a release
    // without its press.
    if (!down && refusedPress_) {
        refusedPress_ = false;
        return;
    }
    if (down) tools_->ViewMouseDown(b);
    else tools_->ViewMouseUp();
    Notice();
}

void EditorSession::Notice() {
    if (!tools_) return;
    const ToolState& t = *tools_;
    // sheetName is the full file path of the sheet kind now shown, so loading another sheet of the
    // same kind still counts as a sheet change.
    Seen now{t.tmpl, t.sel, t.shape, t.side, t.sheet, t.copiedEvent, root_->camera.rotStep, root_->ready.sheetKind,
             t.light, t.eventMode, t.markersVisible, t.picked, t.cursor(), sheetFile(root_->ready.sheetKind).toStdString()};
    if (now == *seen_) return;
    const bool sheet = now.shown != seen_->shown || now.sheetName != seen_->sheetName;
    *seen_ = now;
    // sheetChanged goes out only when the shown kind or its file changed, and before toolsChanged;
    // toolsChanged goes out on any difference.
    if (sheet) emit sheetChanged();
    emit toolsChanged();
}

// ---- frames and keys ---------------------------------------------------------------

void EditorSession::Frame() {
    if (!tools_) return;
    WithGl([&] {
        TForm1& f = *root_;
        // The camera moves only in editor mode, after the intro, with the game running, textures
        // and grid ready and no menu open.
        const bool ready = f.flags.editorMode && f.render->intro.done && f.gamemenu().gameRunning && f.ready.textures &&
                           f.ready.grid && !f.gamemenu().menuOpen;
        if (ready) {
            f.kameraform().RefreshInput();
            tools_->CameraStep(f.kameraform().input, TakePressedInput(f.keys));
        }
        // What the debugger changed applies before this frame.
        if (!f.flags.editorMode) debugger_->ApplyPending();
        f.DXTimerTimer();
        // The hold check runs after the frame, with that frame's MasterTik.
        if (f.flags.editorMode) tools_->HoldCheck(f.MasterTik);
    });
    Notice();
    // MasterTik is read after the frame ran, outside the GL context.
    emit frameDone(root_->MasterTik);
}

void EditorSession::KeyDown(Key k) {
    if (tools_) root_->FormKeyDown(k);
}

void EditorSession::KeyUp(Key k) {
    if (!tools_) return;
    root_->FormKeyUp(k);
    // In event mode the Delete key removes the events at the cursor.
    if (k == Key::Delete && root_->flags.editorMode) tools_->DeleteKeyUp();
    Notice();
}

void EditorSession::ToggleFullScreen() {
    if (tools_) WithGl([&] { root_->ToggleFullScreen(); });
}

void EditorSession::ResizeView(int width, int height) {
    // In play mode the window keeps the view at a fixed 800 x 600 (ApplyMode), so resizes do not
    // reach the root.
    if (tools_ && root_->flags.editorMode) WithGl([&] { root_->FormResize(width, height); });
}

}  // namespace rw

#include "moc_EditorSession.cpp"
