// The play test's side of the editor's watch list: a local socket to the
// editor (the name it was given with --watch) over which a snapshot of the
// switches, variables and events goes a few times a second. Nothing is sent
// when the editor is not there; the game goes on regardless.
#pragma once
#include <QLocalSocket>
#include <QString>

namespace rw {

class TForm1;

class WatchSender {
public:
    explicit WatchSender(const QString& server);
    // Sends the game's state now (a headless run: waits until it is written).
    void Send(const TForm1& form, bool wait = false);
    bool connected() const { return socket_.state() == QLocalSocket::ConnectedState; }

private:
    QLocalSocket socket_;
    QString server_;
};

}  // namespace rw
