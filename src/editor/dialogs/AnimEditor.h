// The animation editor (TAnimEditor, "AnimEditor"): the 666 animations of
// the database, each one's name (lower case), the animation it switches to
// at its end and its draw order. Its rectangle, sheet, light, frame count
// and speed are set with the main window's ordinary tools and the animation
// dialog, which write into the selected animation while this window shows
// (the tool state's panels.animEditorShown / selectedAnimation).
//
// Every edit is an undoable step of the database document, whose stack is
// the active one while the window shows. OK saves the database; closing it
// any other way reads the database back from its file, dropping the changes
// since the last save. A preview plays the selected animation's frames at
// its speed, as a cell plays it in the game; it is view state only.
#pragma once
#include <QDialog>
#include <QImage>
#include <QString>

#include "edit/DocumentListener.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;

namespace rw {

class EditorSession;
struct AnimationRecord;

class AnimEditor : public QDialog, private DocumentListener {
    Q_OBJECT
public:
    AnimEditor(EditorSession& s, QWidget* parent);
    ~AnimEditor() override;

    // Opens over the main window's 3D view `view`, with the animation dialog
    // under it. Nothing opens while the event window or the switch and
    // variable naming dialog shows; false then.
    bool Open(QWidget* view);

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void recordChanged(DbTable table, int number) override;
    const AnimationRecord* Selected() const;
    void Push(const AnimationRecord& next);
    void Select(int row);
    void FillControls();
    void FillLines();
    void NameEdited(const QString& text);
    void SwitchLeft();
    void OrderChosen(int index);
    void Ok();
    void Tick(int masterTik);
    void ShowFrame();

    EditorSession& s_;
    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* switchTo_ = nullptr;
    QComboBox* order_ = nullptr;
    QLabel* preview_ = nullptr;
    QLabel* previewFrame_ = nullptr;
    bool listening_ = false;
    bool filling_ = false;
    // The preview: the frame shown and its timer, the sheet picture it cuts.
    int frame_ = 0;
    int timer_ = 1000;
    QString sheetPath_;
    QImage sheet_;
};

}  // namespace rw
