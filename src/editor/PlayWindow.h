// The play window: the drawing surface DXDraw1 (800 x 600) in a window, the
// 17 ms frame timer, the keys and full screen. It owns the root object and
// gives it the window's platform: modal messages, the clock, the GL device
// and canvas of the surface, the window itself and the sound output.
#pragma once
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Keys.h"
#include "platform/Platform.h"

namespace rw {

class TForm1;
class GlRenderer;
class GameDebugger;
class DebuggerWindow;
class WatchSender;

// Maps a Qt key to the logical key it stands for.
std::optional<Key> LogicalKey(int qtKey, Qt::KeyboardModifiers mods);

// The drawing surface. Frames are drawn into the renderer's framebuffer
// (surface size); painting shows that picture scaled to the widget, kept in
// proportion (full screen shows the 800 x 600 picture enlarged).
class DXDrawWidget : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit DXDrawWidget(QWidget* parent = nullptr);
    ~DXDrawWidget() override;
    GlRenderer* renderer() { return renderer_.get(); }
    std::function<void()> onInitialized;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    std::unique_ptr<GlRenderer> renderer_;
    int surfaceW_ = 800, surfaceH_ = 600;
};

class PlayWindow : public QWidget,
                   public IMessages,
                   public IClock,
                   public IApplication,
                   public IWindow {
    Q_OBJECT
public:
    // `firstParam` chooses the mode as on the command line. `audio` is the
    // sound output (it must outlive the window; null plays silently).
    PlayWindow(std::string project, std::string firstParam, IAudio* audio = nullptr);
    ~PlayWindow() override;

    TForm1* form() { return form_.get(); }
    // Before the window shows: the game is a play test started by the editor
    // (no intro; `map` "maps/..." and the hero's cell z, x, y, or the title
    // map when `map` is empty); `watch` names the editor's local socket for
    // its watch list (empty: none).
    void SetTestPlay(const std::string& map, bool cellSet, const std::array<int, 3>& cell, const std::string& watch);
    // The debugger (F9), made at its first showing; null before.
    DebuggerWindow* debuggerWindow() { return debugWin_; }
    GameDebugger* debugger() { return debugger_.get(); }
    void ToggleDebugger();
    DXDrawWidget* surface() { return dxdraw_; }
    // Exit status for the program: non-zero when start-up failed.
    int exitStatus() const { return exitStatus_; }
    // Runs one frame now (the timer's slot); false when skipped.
    bool Tick();
    // Lets go of every held key (the window lost the keyboard).
    void ReleaseAllKeys();

    // IMessages
    void ShowMessage(const std::string& text) override;
    // IClock
    uint32_t TickCount() override { return uint32_t(clock_.elapsed()); }
    // IApplication
    void Terminate() override;
    // IWindow
    void ApplyMode(bool editor) override;
    void SetFullScreen(bool on) override;
    void SetSurfaceSize(int width, int height) override;

signals:
    void started();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void StartUp();
    void StopDrawing();
    bool HandleKey(QKeyEvent* e, bool down);

    std::string project_, firstParam_;
    IAudio* audio_ = nullptr;
    DXDrawWidget* dxdraw_ = nullptr;
    QTimer timer_;
    QElapsedTimer clock_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<GameDebugger> debugger_;
    DebuggerWindow* debugWin_ = nullptr;
    std::unique_ptr<WatchSender> watch_;
    QTimer watchTimer_;
    bool testPlay_ = false, testCellSet_ = false;
    std::string testMap_, watchName_;
    std::array<int, 3> testCell_{};
    bool inFrame_ = false;
    bool wasActive_ = false;
    bool modal_ = false;
    int exitStatus_ = 0;
};

}  // namespace rw
