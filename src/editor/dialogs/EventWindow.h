// The event window (TObjectEditor, "Event id: N - Event Editor"): the name,
// the setup script, the 20 page scripts, the trigger and five flags of one
// event of the open map. Its look and light are edited with the main
// window's tools while it shows (ToolState::ChangeEventProps writes the look
// at once).
//
// It works on a copy: the page texts live in a working copy while the
// author moves between the tabs; OK stores the copy, the name (trimmed), the
// trigger, the flags, the tools' look and the light track bars as one undo
// step. Closing it any other way drops the copy. It follows the map's event
// notices: when its event is removed (deleted, or its creation undone) it
// closes; when the event's stored fields change (an undo of OK) the controls
// show them. Opening shows the animation dialog below it.
#pragma once
#include <QDialog>
#include <array>

#include "edit/DocumentListener.h"
#include "world/Event.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabBar;

namespace rw {

class EditorSession;
class ScriptBox;

class EventWindow : public QDialog, private DocumentListener {
    Q_OBJECT
public:
    EventWindow(EditorSession& s, QWidget* parent);
    ~EventWindow() override;

    // Opens the window on event `index` of the open map (nothing while the
    // animation editor shows). Another event open before is left without
    // storing it.
    void OpenOn(int index);
    // The event shown, -1 while closed.
    int event() const { return event_; }
    // The trigger the list stands for: the item whose text was chosen or
    // typed (blanks and letter case aside); a text that matches no item
    // keeps the event's trigger as it was.
    int TriggerChosen() const;

    static const char* const kTriggers[5];

private:
    void Build();
    void Fill(const EventRecord& e, bool visible);
    void TabChanged(int index);
    void Ok();
    void Finish();
    void eventChanged(int index, EventChange what) override;
    void settingChanged(MapSetting what) override;

    EditorSession& s_;
    int event_ = -1;
    int page_ = 0;          // the tab whose text the script box shows
    NPCPage copy_;          // the working copy of the page record
    EventRecord shown_;     // the stored fields as the controls last took them
    bool shownVisible_ = true;
    bool listening_ = false;
    bool filling_ = false;
    QLineEdit* name_ = nullptr;
    ScriptBox* setup_ = nullptr;
    ScriptBox* script_ = nullptr;
    QComboBox* trigger_ = nullptr;
    QTabBar* pages_ = nullptr;
    QCheckBox* ignore_ = nullptr;
    QCheckBox* animate_ = nullptr;
    QCheckBox* fixdir_ = nullptr;
    QCheckBox* fly_ = nullptr;
    QCheckBox* on_ = nullptr;
};

}  // namespace rw
