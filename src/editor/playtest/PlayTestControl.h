// The play test that returns to the editor ("Tesztjáték", F5; from the
// title map with Shift+F5): a second realmwright3d process plays a
// temporary copy of the project folder in which the open map (and the
// database) stand as they are in the editor, unsaved changes included. The
// editor stays as it is and says that a test runs; when the test's window
// closes, the copy is deleted: nothing the test does (saves, variables)
// reaches the author's project.
//
// While it runs, the test sends its switches, variables and events over a
// local socket (in a private folder of the user, under a name nobody can
// guess) to the watch window, which shows the ones the author picks.
//
// In a headless editor the test runs headless too (--test-play-frames,
// --test-play-input) and the editor waits for it, within a time limit.
#pragma once
#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "root/WatchFeed.h"

class QAction;
class QLocalServer;
class QLocalSocket;
class QMainWindow;
class QProcess;

namespace rw {

class EditorSession;
class WatchWindow;

class PlayTestControl : public QObject {
    Q_OBJECT
public:
    PlayTestControl(EditorSession& s, QMainWindow* window);
    ~PlayTestControl() override;

    // Starts a test of the open map from the cursor's cell (`fromTitle`:
    // from the title map). False with the reason when none can start.
    bool Start(bool fromTitle, QString& why);
    bool running() const { return process_ != nullptr; }
    WatchWindow* watchWindow() { return watch_; }

private:
    void Refresh();
    bool MakeCopy(QString& why);
    bool Listen(QString& why);
    void Connected();
    void Read();
    // After the test: the last data read, the copy and the socket removed.
    void Finished();
    void RemoveFolders();

    EditorSession& s_;
    QMainWindow* window_;
    QAction* test_ = nullptr;
    QAction* fromTitle_ = nullptr;
    WatchWindow* watch_ = nullptr;
    QProcess* process_ = nullptr;
    QLocalServer* server_ = nullptr;
    QLocalSocket* socket_ = nullptr;
    std::string copy_;        // the project's copy
    std::string socketDir_;   // the private folder of the socket
    std::string buffer_;      // what the test sent, not yet a whole snapshot
};

}  // namespace rw
