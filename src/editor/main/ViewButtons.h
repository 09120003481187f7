// The buttons around the 3D view: the picture buttons above it (the sheets,
// event mode and the windows they open) and the plain buttons under it
// (flood, the play test, the camera's turns and heights, the windows still
// to come), which follow the view's height.
#pragma once
#include <QObject>
#include <QString>
#include <vector>

class QEvent;
class QPushButton;
class QToolButton;
class QWidget;

namespace rw {

class EditorSession;
class SkyBoxDialog;
class ScreenToneDialog;
class MusicDialog;
class MapSettingsDialog;
class MapTreeWindow;
class GotoCreator;
class AnimEditor;

class ViewButtons : public QObject {
    Q_OBJECT
public:
    ViewButtons(EditorSession& s, QWidget* client);
    // The row under the view moves to `y`.
    void FollowView(int y);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The map tree and the map settings dialog, made when the main window
    // first shows (the tree shows with it).
    void MakeMapWindows();
    void OpenTreeAtStart();
    void BuildPictures(QWidget* client);
    void BuildRow(QWidget* client);
    QPushButton* Next(QWidget* client, const char* name, const QString& caption, int w = 52);
    void Refresh();
    static void ShowWindow(QWidget* w);

    EditorSession& s_;
    QToolButton* sheets_[3] = {nullptr, nullptr, nullptr};
    QToolButton* eventMode_ = nullptr;
    std::vector<QWidget*> row_;
    QWidget* client_ = nullptr;
    MapSettingsDialog* mapSettings_ = nullptr;
    MapTreeWindow* mapTree_ = nullptr;
    int x_ = 312;
    // The windows the buttons open, made at their first showing.
    SkyBoxDialog* skyBox_ = nullptr;
    ScreenToneDialog* tone_ = nullptr;
    MusicDialog* music_ = nullptr;
    GotoCreator* goto_ = nullptr;
    AnimEditor* animEditor_ = nullptr;
};

}  // namespace rw
