// The animation dialog (Tanimform, "animform"): a frame count and a speed.
// Those of the animation selected in the animation editor while that editor
// shows, else those of the block template (animated blocks and events).
// A tool window without border icons; OK closes it. The session makes one
// (`EditorSession::animDialog()`); the object toggle "Objektum animáció",
// the event window and the animation editor show it.
#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;

namespace rw {

class EditorSession;

class AnimDialog : public QDialog {
    Q_OBJECT
public:
    AnimDialog(EditorSession& s, QWidget* parent);

    // Shows it with its top left corner at `topLeft` (screen pixels).
    void ShowAt(const QPoint& topLeft);
    // Shows the values of what it edits now (the selected animation or the
    // template); typing is not disturbed when they are already shown.
    void Refresh();

    static const char* const kSpeeds[11];

private:
    void FramesEdited(const QString& text);
    void SpeedChosen(int index);

    EditorSession& s_;
    QLineEdit* frames_ = nullptr;
    QComboBox* speed_ = nullptr;
    bool filling_ = false;
};

}  // namespace rw
