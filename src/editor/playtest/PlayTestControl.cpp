/*
 * Runs a play test as a second instance of this executable and tears it down again. Start first
 * copies the project into a private temporary folder and writes the editor's in-memory map and
 * database over that copy (MakeCopy). It then opens a local server in another private folder
 * (Listen), and only after that launches the process with arguments pointing at both. The test
 * connects back; Connected keeps one socket, and Read passes parsed snapshots to the watch window.
 * When the process ends, Finished drains what is left, drops the process, socket and server, and
 * has RemoveFolders delete both folders; Refresh keeps the menu actions disabled while a test
 * runs.
 */
#include "editor/playtest/PlayTestControl.h"

#include <QAction>
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QUuid>
#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/Bytes.h"
#include "common/Text.h"
#include "edit/DatabaseDocument.h"
#include "edit/MapDocument.h"
#include "editor/main/Ask.h"
#include "editor/main/EditorSession.h"
#include "editor/playtest/WatchWindow.h"
#include "world/GameData.h"
#include "world/MapFile.h"

namespace fs = std::filesystem;

namespace rw {

namespace {

// A new folder only the user may enter (0700), under `parent`; empty when
// none could be made.
std::string PrivateFolder(const std::string& parent, const char* prefix) {
    // mkdtemp replaces the six X's in place and creates the folder, so templ ends up as its path;
    // when it returns null the caller gets an empty string.
    std::string templ = parent + "/" + prefix + "XXXXXX";
    if (!mkdtemp(templ.data())) return {};
    ::chmod(templ.c_str(), 0700);
    return templ;
}

std::string TempParent() {
    const char* t = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    return t && *t ? t : "/tmp";
}

// The user's private runtime folder (main() makes one when the session has
// none); the temporary folder otherwise.
std::string RuntimeParent() {
    const char* r = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    // The runtime folder is used only if it exists, is a directory and belongs to the current
    // user; otherwise the temporary parent is used.
    if (r && *r && ::stat(r, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) return r;
    return TempParent();
}

// 120000 ms, two minutes: the longest Start waits for a headless test before killing it.
constexpr int kHeadlessWaitMs = 120000;

}  // namespace

PlayTestControl::PlayTestControl(EditorSession& s, QMainWindow* window) : QObject(window), s_(s), window_(window) {
    // Both actions go into the menu named FileMenu, just above the quit action; without that menu
    // they are only added to the window, so their shortcuts still work.
    QMenu* file = window->menuBar()->findChild<QMenu*>(QStringLiteral("FileMenu"));
    QAction* quit = window->findChild<QAction*>(QStringLiteral("actQuit"));
    test_ = new QAction(QStringLiteral("Tesztjáték"), window);
    test_->setObjectName(QStringLiteral("actTestPlay"));
    test_->setShortcut(QKeySequence(Qt::Key_F5));
    fromTitle_ = new QAction(QStringLiteral("Tesztjáték a címképernyőtől"), window);
    fromTitle_->setObjectName(QStringLiteral("actTestPlayTitle"));
    fromTitle_->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    if (file) {
        file->insertAction(quit, test_);
        file->insertAction(quit, fromTitle_);
        file->insertSeparator(quit);
    } else {
        window->addAction(test_);
        window->addAction(fromTitle_);
    }
    for (auto [a, title] : {std::pair{test_, false}, std::pair{fromTitle_, true}}) {
        // Start returns false with an empty reason when a test already runs or the editor is not
        // ready, and only a non-empty reason is shown to the user.
        connect(a, &QAction::triggered, this, [this, title = title] {
            QString why;
            if (!Start(title, why) && !why.isEmpty())
                s_.ask().Inform(QStringLiteral("Tesztjáték"), QStringLiteral("A tesztjáték nem indul: ") + why);
        });
    }
    connect(&s_, &EditorSession::mapOpened, this, &PlayTestControl::Refresh);
    connect(&s_, &EditorSession::modeChanged, this, &PlayTestControl::Refresh);
    Refresh();
}

PlayTestControl::~PlayTestControl() {
    if (process_) {
        // The editor closes: the test it started goes with it.
        process_->disconnect(this);
        process_->kill();
        process_->waitForFinished(5000);
    }
    RemoveFolders();
}

void PlayTestControl::Refresh() {
    const bool can = s_.started() && s_.editorMode() && !running();
    // The map test needs an open map; the title test does not.
    test_->setEnabled(can && !s_.mapName().isEmpty());
    fromTitle_->setEnabled(can);
}

bool PlayTestControl::MakeCopy(QString& why) {
    // Every failure below leaves copy_ set, and Start then removes it through RemoveFolders.
    copy_ = PrivateFolder(TempParent(), "rw3d-playtest-");
    if (copy_.empty()) {
        why = QStringLiteral("nem készíthető ideiglenes mappa");
        return false;
    }
    std::error_code ec;
    const fs::path from = fs::path(s_.projectFolder());
    // copy_ already exists as an empty folder, so the project's contents land inside it; symbolic
    // links are copied as links, not followed.
    fs::copy(from, copy_, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        why = QStringLiteral("a projekt nem másolható: ") + QString::fromStdString(ec.message());
        return false;
    }
    // The open map and the database as the editor has them now.
    std::string err;
    // With no open map, the copy keeps the project's map files as they were copied.
    if (!s_.mapName().isEmpty()) {
        // The cursor light is cleared before writing, so it does not go into the copied map.
        s_.map().clearCursorLight();
        const World& w = s_.map().world();
        const std::string path = copy_ + "/" + s_.mapName().toStdString();
        if (!WriteMapFile(path, w.grid, w.settings, w.events, &err)) {
            why = QStringLiteral("a térkép nem írható a másolatba: ") + QString::fromStdString(err);
            return false;
        }
    }
    GameDatabase db = s_.database().db();
    // db is a local copy of the database, so only the written copy gets zero counts for items 1 to
    // kItemCount.
    for (int i = 1; i <= kItemCount; ++i) db.items[size_t(i)].count = 0;
    if (!WriteFileAtomic(copy_ + "/gamedata.vx3", BuildGameData(db), &err)) {
        why = QStringLiteral("az adatbázis nem írható a másolatba: ") + QString::fromStdString(err);
        return false;
    }
    return true;
}

bool PlayTestControl::Listen(QString& why) {
    socketDir_ = PrivateFolder(RuntimeParent(), "rw3d-watch-");
    if (socketDir_.empty()) {
        why = QStringLiteral("nem készíthető mappa a figyelőnek");
        return false;
    }
    server_ = new QLocalServer(this);
    // UserAccessOption restricts the socket to the current user, on top of the folder's 0700 mode.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The socket's name is the private folder plus a random UUID in its 32-hex-digit form.
    const QString name = QString::fromStdString(socketDir_) + "/" + QUuid::createUuid().toString(QUuid::Id128);
    if (!server_->listen(name)) {
        why = QStringLiteral("a figyelő nem indul: ") + server_->errorString();
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &PlayTestControl::Connected);
    return true;
}

void PlayTestControl::Connected() {
    // Takes every pending connection; only the first becomes socket_, and later ones are deleted.
    while (QLocalSocket* c = server_->nextPendingConnection()) {
        if (socket_) {
            c->deleteLater();   // one test, one feed
            continue;
        }
        socket_ = c;
        connect(socket_, &QLocalSocket::readyRead, this, &PlayTestControl::Read);
        // Reads at once, in case data arrived before readyRead was connected.
        Read();
    }
}

void PlayTestControl::Read() {
    if (!socket_) return;
    const QByteArray data = socket_->readAll();
    // Data collects in buffer_ until ParseWatchSnapshots finds whole snapshots; snap goes to the
    // watch window only when at least one was parsed and the window exists.
    buffer_.append(data.constData(), size_t(data.size()));
    WatchSnapshot snap;
    if (ParseWatchSnapshots(buffer_, snap) > 0 && watch_) watch_->Show(snap);
    // A test that sends no line ends never fills the memory.
    if (buffer_.size() > (1u << 22)) buffer_.clear();
}

bool PlayTestControl::Start(bool fromTitle, QString& why) {
    // These cases return false with why left empty, so the menu action shows nothing.
    if (running() || !s_.started() || !s_.editorMode()) return false;
    const QString map = s_.mapName();
    if (!fromTitle && map.isEmpty()) {
        why = QStringLiteral("nincs nyitott térkép");
        return false;
    }
    // MakeCopy runs first and Listen is skipped if it fails; either failure removes whatever
    // folders were already made.
    if (!MakeCopy(why) || !Listen(why)) {
        RemoveFolders();
        return false;
    }
    const SessionStart& o = s_.startOptions();
    QStringList args;
    if (o.testPlayHeadless) {
        // Headless runs pass a frame count, which is 120 when the option is zero or negative.
        args << "--headless" << "--frames" << QString::number(o.testPlayFrames > 0 ? o.testPlayFrames : 120);
        if (!o.testPlayInput.empty()) args << "--input" << QString::fromStdString(o.testPlayInput);
    }
    args << "--project" << QString::fromStdString(copy_) << "--test-play";
    if (!fromTitle) {
        const CursorCell c = s_.cursor();
        // The cell goes as z,x,y: a cursor at z 2, x 5, y 7 gives "2,5,7".
        args << "--start-map" << map << "--start-cell" << QStringLiteral("%1,%2,%3").arg(c.z).arg(c.x).arg(c.y);
    }
    // fullServerName is the socket path that the test's watch sender connects to.
    args << "--watch" << server_->fullServerName();
    if (!watch_) watch_ = new WatchWindow(s_, window_);
    watch_->SetRunning(true, fromTitle ? QStringLiteral("a címképernyőtől") : map);
    watch_->show();
    process_ = new QProcess(this);
    // The test's output and errors go straight to the editor's own channels.
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    connect(process_, &QProcess::finished, this, &PlayTestControl::Finished);
    process_->start(QCoreApplication::applicationFilePath(), args);
    // Waits up to 10 seconds; on failure, everything Start set up is undone and the actions are
    // re-enabled.
    if (!process_->waitForStarted(10000)) {
        why = QStringLiteral("a játék nem indul: ") + process_->errorString();
        // Disconnecting first means a late finished signal cannot run Finished for this discarded
        // process.
        process_->disconnect(this);
        process_->deleteLater();
        process_ = nullptr;
        watch_->SetRunning(false, {});
        RemoveFolders();
        Refresh();
        return false;
    }
    emit s_.status(QStringLiteral("Fut a tesztjáték; a szerkesztő a teszt ablakának bezárásakor folytatható."));
    Refresh();
    // When headless, Start blocks here until the test ends; cleanup still comes from Finished
    // through the finished signal.
    if (o.testPlayHeadless && !process_->waitForFinished(kHeadlessWaitMs)) {
        // The headless test did not end in time: stop it.
        process_->kill();
        process_->waitForFinished(5000);
    }
    return true;
}

void PlayTestControl::Finished() {
    if (!process_) return;
    // What the test sent last, also when it ended before the editor read it.
    if (server_) {
        // A zero timeout only picks up a connection that is already waiting, which Connected then
        // adopts.
        server_->waitForNewConnection(0);
        Connected();
    }
    while (socket_ && socket_->bytesAvailable() > 0) Read();
    // After the loop above has drained the buffered data, one more wait of up to 200 ms catches a
    // last chunk.
    if (socket_) {
        socket_->waitForReadyRead(200);
        Read();
    }
    // deleteLater is used rather than delete because this runs from the process's own finished
    // signal.
    process_->deleteLater();
    process_ = nullptr;
    if (socket_) socket_->deleteLater();
    socket_ = nullptr;
    if (server_) server_->deleteLater();
    server_ = nullptr;
    buffer_.clear();
    RemoveFolders();
    if (watch_) watch_->SetRunning(false, {});
    emit s_.status(QStringLiteral("A tesztjáték véget ért; a projekt változatlan."));
    Refresh();
}

void PlayTestControl::RemoveFolders() {
    // Errors are collected in ec and ignored, and the paths are cleared regardless, so a second
    // call does nothing.
    std::error_code ec;
    if (server_) server_->close();
    if (!copy_.empty()) fs::remove_all(copy_, ec);
    if (!socketDir_.empty()) fs::remove_all(socketDir_, ec);
    copy_.clear();
    socketDir_.clear();
}

}  // namespace rw

#include "moc_PlayTestControl.cpp"
