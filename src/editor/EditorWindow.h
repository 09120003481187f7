// The main window in editor mode (TForm1): the 3D view DXDraw1, the tile
// sheet picker, the shape and side groups, the object toggles, the picture
// and plain buttons, the camera buttons, the "maker" box, a menu bar, and
// the title with the open map and a star while unsaved. The window is a thin
// view: every change to the map goes through the editing core's commands.
//
// The same window serves the desktop (a GL widget as DXDraw1, a 17 ms timer)
// and the headless runner (a plain widget as DXDraw1 that takes the mouse;
// the runner draws with its own offscreen context and drives the frames).
#pragma once
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QString>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "edit/ToolState.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "root/Unit1.h"

class QUndoStack;
class QAction;

namespace rw {

class RadioGroup;
class MouseLayer;
class MapDocument;
class ToolState;
class UndoAdapter;
class PlayTest;

// How the window asks the author: the desktop shows dialogs, the headless
// runner answers from its script.
class IAsk {
public:
    virtual ~IAsk() = default;
    enum Answer { Yes, No, Cancel, Ok };
    // A question with the buttons Yes / No / Cancel (save, discard, cancel).
    virtual Answer Question(const QString& title, const QString& text) = 0;
    // A file to open under `folder`; empty when cancelled.
    virtual QString OpenFile(const QString& title, const QString& folder, const QString& filter) = 0;
    // A message with an OK button.
    virtual void Inform(const QString& title, const QString& text) = 0;
};

class EditorWindow : public QMainWindow, public IWindow, private ToolListener {
    Q_OBJECT
public:
    // `view` becomes DXDraw1 (reparented into the window).
    explicit EditorWindow(QWidget* view, IAsk* ask = nullptr);
    ~EditorWindow() override;

    // Connects the window to the root object once the drawing surface exists.
    // `makeCurrent` makes the GL context current before the core draws or
    // loads textures (null when there is none).
    void Attach(TForm1& form, std::function<void()> makeCurrent = {});
    TForm1* form() { return form_; }
    MapDocument& doc() { return *doc_; }
    ToolState& tools() { return *tools_; }
    QUndoStack* undoStack();

    // Opens a map ("maps/..." relative path, UTF-8) as the map tree does.
    bool OpenMap(const QString& relPath);
    // Writes the open map through the atomic writer; false on failure.
    bool Save();
    // One tick of the frame timer: the editor camera step (held keys,
    // glide target, placing, cursor light), then the main loop's frame.
    void Frame();
    // Keys of the window (the main window sees keys before its controls).
    void KeyDown(Key k);
    void KeyUp(Key k);
    // Whether closing (or leaving the map) may go on: asks about unsaved
    // changes under `title`; saving that fails keeps the map open.
    bool MayClose(const QString& title = QStringLiteral("Kilépés"));

    // IWindow
    void ApplyMode(bool editor) override;
    void SetFullScreen(bool on) override;
    void SetSurfaceSize(int width, int height) override;

    QWidget* view() { return view_; }
    // Resizes the drawing surface's picture (the GL renderer's framebuffer).
    std::function<void(int, int)> onSurfaceSize;
    RadioGroup* shapeGroup() { return alakzat_; }
    RadioGroup* sideGroup() { return kockaoldal_; }

signals:
    void closed();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildWidgets();
    void BuildMenus();
    QPushButton* Button(const char* name, const QString& caption, int x, int y, int w = 56);
    void ShowSheet(int kind);          // LoadChipset into the picker
    void RefreshPicker();
    void RefreshMarkers();
    void RefreshToggles();
    void RefreshTitle();
    void RefreshFromTools();           // groups and markers follow the tool state
    void OnShapeClick();
    void OnSideClick();
    void sheetRequested(int kind) override;
    void OnViewMouse(QEvent* e);
    bool HandleKey(QKeyEvent* k);
    void NotYet(QWidget* w, const QString& what);
    void Turn(int step);
    void Raise(int step);
    void WithGl(const std::function<void()>& f);

    QWidget* view_ = nullptr;
    IAsk* ask_ = nullptr;
    std::unique_ptr<IAsk> ownAsk_;
    TForm1* form_ = nullptr;
    std::function<void()> makeCurrent_;
    std::unique_ptr<MapDocument> doc_;
    std::unique_ptr<ToolState> tools_;
    std::unique_ptr<UndoAdapter> undo_;
    std::unique_ptr<PlayTest> playTest_;
    QMenu* editMenu_ = nullptr;

    QWidget* client_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* sheetBox_ = nullptr;
    QLabel* chipsetImg_ = nullptr;
    MouseLayer* onclicker_ = nullptr;
    QLabel* seltop_ = nullptr;
    QLabel* selbottom_ = nullptr;
    RadioGroup* alakzat_ = nullptr;
    RadioGroup* kockaoldal_ = nullptr;
    QToolButton* loadchips_ = nullptr;
    QToolButton* loadchars_ = nullptr;
    QToolButton* loadanims_ = nullptr;
    QToolButton* evenButton_ = nullptr;
    QSlider* track_[3] = {nullptr, nullptr, nullptr};
    QCheckBox* maker_ = nullptr;
    std::map<std::string, QToolButton*> toggle_;
    std::vector<QWidget*> bottomRow_;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    int pickerSheet_ = -1;
    std::string pickerName_;
    bool closing_ = false;
};

}  // namespace rw
