// The main window in editor mode (TForm1): a thin frame around the 3D view
// DXDraw1 and the panels that show the session, each listening to the
// session's and the documents' notices: the sheet picker, the tool panel
// (shape, side, toggles, light, "maker"), the buttons around the view, the
// menus with the file actions, and the status bar. The title names the open
// map with a star while it is unsaved.
//
// The same window serves the desktop (a GL widget as DXDraw1, a 17 ms timer)
// and the headless runner (a plain widget as DXDraw1 that takes the mouse;
// the runner draws with its own offscreen context and drives the frames).
#pragma once
#include <QMainWindow>
#include <functional>

#include "platform/Keys.h"
#include "platform/Platform.h"

namespace rw {

class EditorSession;
class SheetPicker;
class ToolPanel;
class ViewButtons;
class FileMenus;
class StatusLine;
class DebuggerWindow;

class EditorWindow : public QMainWindow, public IWindow {
    Q_OBJECT
public:
    // `view` becomes DXDraw1 (reparented into the window).
    EditorWindow(EditorSession& session, QWidget* view);
    ~EditorWindow() override;

    QWidget* view() { return view_; }
    // Resizes the drawing surface's picture (the GL renderer's framebuffer).
    std::function<void(int, int)> onSurfaceSize;

    // IWindow
    void ApplyMode(bool editor) override;
    void SetFullScreen(bool on) override;
    void SetSurfaceSize(int width, int height) override;

signals:
    void closed();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    class ViewMouse;
    void RefreshTitle();
    bool HandleKey(QKeyEvent* k);

    EditorSession& s_;
    QWidget* view_;
    QWidget* client_ = nullptr;
    SheetPicker* picker_ = nullptr;
    ToolPanel* tools_ = nullptr;
    ViewButtons* buttons_ = nullptr;
    FileMenus* menus_ = nullptr;
    StatusLine* status_ = nullptr;
    DebuggerWindow* debugger_ = nullptr;
};

}  // namespace rw
