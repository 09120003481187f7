// The editing core's undo stack behind a QUndoStack: menu actions with the
// step's name, shortcuts, a QUndoView and the clean state for the title
// star. The core stack stays the truth; the QUndoStack mirrors its steps,
// and undoing or redoing on the Qt side undoes or redoes the core.
#pragma once
#include <QObject>
#include <QUndoStack>

#include "edit/UndoStack.h"

namespace rw {

class UndoAdapter : public QObject, private UndoListener {
    Q_OBJECT
public:
    UndoAdapter(UndoModel& core, QObject* parent = nullptr);
    ~UndoAdapter() override;
    QUndoStack* stack() { return &qt_; }
    UndoModel& core() { return core_; }
    // Mirrors the core stack again (after a new document was opened).
    void Sync();

private:
    class Proxy;
    void indexChanged(int index) override;
    void cleanChanged(bool clean) override;
    void stepsChanged() override;

    UndoModel& core_;
    QUndoStack qt_;
    bool syncing_ = false;   // the Qt side is moving the core itself
};

}  // namespace rw
