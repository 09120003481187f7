// The tool panel of the main window: the shape group (alakzat), the side
// group (kockaoldal), the object toggles (GroupBox1), the light group
// "Világítás" with its three track bars and labels, and the "maker" box.
// It shows the tool state after every tools notice.
#pragma once
#include <QObject>
#include <map>
#include <string>

class QCheckBox;
class QLabel;
class QSlider;
class QToolButton;
class QWidget;

namespace rw {

class EditorSession;
class RadioGroup;

class ToolPanel : public QObject {
    Q_OBJECT
public:
    ToolPanel(EditorSession& s, QWidget* client, QWidget* view);

private:
    void BuildGroups(QWidget* client);
    void BuildToggles(QWidget* client);
    void BuildLights(QWidget* client);
    void Refresh();

    EditorSession& s_;
    QWidget* view_;
    RadioGroup* shape_ = nullptr;
    RadioGroup* side_ = nullptr;
    std::map<std::string, QToolButton*> toggle_;
    QSlider* track_[3] = {nullptr, nullptr, nullptr};
    QLabel* percent_[3] = {nullptr, nullptr, nullptr};
    QCheckBox* maker_ = nullptr;
};

// The names of the shape items ("Kocka" ...) and of the cube's sides.
const char* ShapeItemName(int item);
const char* SideName(int side);

}  // namespace rw
