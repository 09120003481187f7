// The music dialog (TBgzene, "Bgzene"): the project's "music/*.mp3" list, a
// volume bar (0..10, tens of percent), the script line for the chosen piece
// shown for the author to copy, and "Play" and "Stop", which cross-fade the
// editor's music as the game does. Music is not part of the map: nothing
// here is an undo step.
#pragma once
#include <QDialog>

class QLineEdit;
class QListWidget;
class QSlider;

namespace rw {

class EditorSession;

class MusicDialog : public QDialog {
    Q_OBJECT
public:
    MusicDialog(EditorSession& s, QWidget* parent);

private:
    void ShowScript();
    QString Chosen() const;

    EditorSession& s_;
    QSlider* volume_ = nullptr;
    QLineEdit* script_ = nullptr;
    QListWidget* list_ = nullptr;
};

}  // namespace rw
