/*
 * Builds the main window's menu bar and keeps it in step with the session. The constructor creates
 * the Fájl, Szerkesztés, Nézet and Súgó menus. The dialog open, the recent entries and save all
 * lead to Open or Save, which hand the work to the session and show the reason it returns when it
 * fails. The undo and redo actions are added on the first mapOpened after the session has started,
 * because they come from the session's undo group. The recent list is rebuilt on every mapOpened,
 * and modeChanged enables or disables the file actions. The event copies and move-help windows are
 * created on first use and then reused.
 */
#include "editor/main/FileMenus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QUndoGroup>

#include "editor/dialogs/EventCopies.h"
#include "editor/dialogs/MoveRouteHelp.h"
#include "editor/main/Ask.h"
#include "editor/main/EditorSession.h"

namespace rw {

namespace {

// Gives the action its object name and, only when keys is given, a shortcut parsed from that text.
// It returns the same action so the call can wrap addAction directly.
QAction* Named(QAction* a, const char* name, const char* keys = nullptr) {
    a->setObjectName(QString::fromLatin1(name));
    if (keys) a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    return a;
}

}  // namespace

// Parented to the window, so the menus object is deleted with it.
FileMenus::FileMenus(EditorSession& s, QMainWindow* window) : QObject(window), s_(s), window_(window) {
    QMenu* file = window->menuBar()->addMenu(QStringLiteral("Fájl"));
    file->setObjectName(QStringLiteral("FileMenu"));
    open_ = Named(file->addAction(QStringLiteral("Térkép megnyitása")), "actOpen", "Ctrl+O");
    connect(open_, &QAction::triggered, this, &FileMenus::OpenWithDialog);
    recent_ = file->addMenu(QStringLiteral("Legutóbbi térképek"));
    recent_->setObjectName(QStringLiteral("RecentMenu"));
    recent_->menuAction()->setObjectName(QStringLiteral("actRecent"));
    save_ = Named(file->addAction(QStringLiteral("Mentés")), "actSave", "Ctrl+S");
    connect(save_, &QAction::triggered, this, &FileMenus::Save);
    file->addSeparator();
    // Quit goes through the window's close, so its closeEvent runs as for any other close.
    connect(Named(file->addAction(QStringLiteral("Kilépés")), "actQuit"), &QAction::triggered, window, &QWidget::close);

    // Undo and redo act on the active document's stack; with none active
    // (play mode) they stay disabled.
    QMenu* edit = window->menuBar()->addMenu(QStringLiteral("Szerkesztés"));
    // Runs on every mapOpened. The guard adds undo and redo only once the session reports started,
    // and only once, because after the first time the menu is no longer empty.
    connect(&s_, &EditorSession::mapOpened, this, [this, edit] {
        if (!s_.started() || !edit->actions().isEmpty()) return;
        QAction* undo = Named(s_.undoGroup()->createUndoAction(window_, QStringLiteral("Visszavonás")), "actUndo", "Ctrl+Z");
        QAction* redo = Named(s_.undoGroup()->createRedoAction(window_, QStringLiteral("Újra")), "actRedo");
        // setShortcuts replaces the list, so redo answers to both Ctrl+Y and Ctrl+Shift+Z; Named
        // was given no keys for it.
        redo->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
        edit->addAction(undo);
        edit->addAction(redo);
    });
    QMenu* view = window->menuBar()->addMenu(QStringLiteral("Nézet"));
    connect(Named(view->addAction(QStringLiteral("Event másolatok")), "actEventCopies"), &QAction::triggered, this, [this] {
        // Created once, parented to the main window and kept, so later triggers show and raise the
        // same window.
        if (!copies_) copies_ = new EventCopies(s_, window_);
        ShowWindow(copies_);
    });
    QMenu* help = window->menuBar()->addMenu(QStringLiteral("Súgó"));
    connect(Named(help->addAction(QStringLiteral("Billentyűk")), "actKeys"), &QAction::triggered, this, &FileMenus::ShowKeys);
    // F1 from any window of the editor, the event window's script box too.
    QAction* moves = Named(help->addAction(QStringLiteral("Mozgás parancsok")), "actMoveHelp", "F1");
    // With an application-wide context, F1 fires from any top-level window of the program, not
    // only when the main window has focus.
    moves->setShortcutContext(Qt::ApplicationShortcut);
    connect(moves, &QAction::triggered, this, [this] {
        if (!moveHelp_) moveHelp_ = new MoveRouteHelp(window_);
        ShowWindow(moveHelp_);
    });
    // OpenMap calls Remember before it emits mapOpened, so the rebuilt list already has the new
    // map at its head.
    connect(&s_, &EditorSession::mapOpened, this, &FileMenus::FillRecent);
    connect(&s_, &EditorSession::modeChanged, this, &FileMenus::ModeChanged);
    // Filled once here so the list is there before any map opens.
    FillRecent();
}

void FileMenus::OpenWithDialog() {
    // Opening another map must not lose this one's unsaved changes.
    const QString title = QStringLiteral("Térkép megnyitása");
    // Asked before the dialog opens; a refusal ends the action with nothing shown.
    if (!s_.MayLeaveMap(title)) return;
    const QString path = s_.ask().OpenFile(title, s_.mapsFolder(), QStringLiteral("Térképek (*.map)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty()) Open(path);
}

void FileMenus::Open(const QString& path) {
    QString why;
    // On failure shows the path and, on its own line, the session's reason, under the window's
    // current title.
    if (!s_.OpenMap(path, why))
        s_.ask().Inform(window_->windowTitle(), QStringLiteral("A térkép nem nyitható meg: ") + path + "\n" + why);
}

void FileMenus::Save() {
    QString why;
    if (!s_.Save(why)) s_.ask().Inform(window_->windowTitle(), QStringLiteral("A térkép nem menthető: ") + why);
}

void FileMenus::FillRecent() {
    recent_->clear();
    int n = 0;
    // Each entry captures its own map text by value, and its click checks MayLeaveMap again at
    // that moment.
    for (const QString& map : s_.recentMaps()) {
        QAction* a = recent_->addAction(map);
        // Entries are named recent0, recent1, … in list order, most recent first.
        a->setObjectName(QStringLiteral("recent%1").arg(n++));
        connect(a, &QAction::triggered, this, [this, map] {
            if (s_.MayLeaveMap(QStringLiteral("Térkép megnyitása"))) Open(map);
        });
    }
    // The submenu is enabled only with at least one entry and in editor mode; ModeChanged applies
    // the same rule.
    recent_->menuAction()->setEnabled(n > 0 && s_.editorMode());
}

void FileMenus::ModeChanged(bool editor) {
    open_->setEnabled(editor);
    save_->setEnabled(editor);
    // Same rule as FillRecent: editor mode and a non-empty list.
    recent_->menuAction()->setEnabled(editor && !recent_->isEmpty());
}

void FileMenus::ShowWindow(QWidget* w) {
    // Showing, raising and activating brings forward a window that is already open as well as one
    // that is hidden.
    w->show();
    w->raise();
    w->activateWindow();
}

void FileMenus::ShowKeys() {
    s_.ask().Inform(QStringLiteral("Billentyűk"),
                    QStringLiteral("Fel nyíl, K, num 8: előre\nLe nyíl, J, num 2: hátra\nBal nyíl, H, num 4: balra\n"
                                   "Jobb nyíl, L, num 6: jobbra\nPage Up / Page Down: fel / le egy szintet\n"
                                   "Bal egérgomb a nézetben: lerakás, amíg nyomva van\nJobb egérgomb: a kocka visszavétele\n"
                                   "Bal kattintás a lapon: csempe a kijelölt oldalra; jobb kattintás: utána a következő oldal\n"
                                   "Shift+bal kattintás a lapon: a csempe a kocka mind a hat oldalára\n"
                                   "Delete: esemény törlése (esemény módban)\nAlt+Enter: teljes képernyő\n"
                                   "Ctrl+Z / Ctrl+Y: visszavonás / újra, Ctrl+S: mentés, Ctrl+O: térkép megnyitása"));
}

}  // namespace rw

#include "moc_FileMenus.cpp"
