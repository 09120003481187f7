// The screen tone dialog (Tscreentone, "Fényerő"): red, green and blue in
// percent and the speed at which the view's tone fades to them. Any bar that
// moves sets the tone from all four; the view fades frame by frame. The tone
// is the editor's view of the game, not part of the map, so it is no undo
// step. OK hides the dialog.
#pragma once
#include <QDialog>

class QSlider;

namespace rw {

class EditorSession;

class ScreenToneDialog : public QDialog {
    Q_OBJECT
public:
    ScreenToneDialog(EditorSession& s, QWidget* parent);

private:
    void Changed();

    EditorSession& s_;
    QSlider* red_ = nullptr;
    QSlider* green_ = nullptr;
    QSlider* blue_ = nullptr;
    QSlider* speed_ = nullptr;
};

}  // namespace rw
