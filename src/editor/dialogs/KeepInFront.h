// Keeps the editor's dialogs in front of the main window (Tmodaldb): a
// timer of one second, running from start-up. On each tick, while the main
// window is the active one, every showing window of the list comes to the
// front in the list's order; once the program has left editor mode the
// timer stops for good.
#pragma once
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

namespace rw {

class KeepInFront : public QObject {
    Q_OBJECT
public:
    static constexpr int kInterval = 1000;
    // The windows by their names, in the order they come to the front: map
    // settings, panorama, graphics list, hero editor, item editor.
    static const QStringList& Windows();

    KeepInFront(QWidget* main, std::function<bool()> editorMode, QObject* parent = nullptr);
    // One tick of the timer.
    void Tick();
    bool running() const { return timer_.isActive(); }

    // How the tick sees the main window and brings a window forward
    // (replaceable for tests).
    std::function<bool()> mainActive;
    std::function<void(QWidget*)> bringForward;

private:
    QWidget* main_;
    std::function<bool()> editorMode_;
    QTimer timer_;
};

}  // namespace rw
