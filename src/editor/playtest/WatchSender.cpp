/*
 * Connects once at construction and writes a text snapshot of the game's state on each Send,
 * skipping it while unconnected.
 */
#include "editor/playtest/WatchSender.h"

#include "root/WatchFeed.h"

namespace rw {

WatchSender::WatchSender(const QString& server) : server_(server) {
    socket_.connectToServer(server_, QIODevice::WriteOnly);
    // Waits at most 2 seconds; if the connection fails, Send does nothing.
    socket_.waitForConnected(2000);
}

void WatchSender::Send(const TForm1& form, bool wait) {
    if (!connected()) return;
    const std::string text = WatchSnapshotText(TakeWatchSnapshot(form));
    socket_.write(text.data(), qint64(text.size()));
    if (wait) socket_.waitForBytesWritten(2000);
    else socket_.flush();
}

}  // namespace rw
