#include "editor/widgets/UndoAdapter.h"

#include "common/Text.h"

namespace rw {

// One step of the core stack as the Qt stack sees it.
class UndoAdapter::Proxy : public QUndoCommand {
public:
    Proxy(UndoAdapter& a, const QString& text) : QUndoCommand(text), a_(a) {}
    void undo() override { Move(false); }
    void redo() override { Move(true); }

private:
    void Move(bool forward) {
        if (a_.syncing_) return;   // mirroring: the core already stands there
        a_.syncing_ = true;
        if (forward) a_.core_.redo();
        else a_.core_.undo();
        a_.syncing_ = false;
    }
    UndoAdapter& a_;
};

UndoAdapter::UndoAdapter(UndoModel& core, QObject* parent) : QObject(parent), core_(core) {
    core_.addListener(this);
    Sync();
}

UndoAdapter::~UndoAdapter() { core_.removeListener(this); }

void UndoAdapter::Sync() {
    // Rebuild the mirror: the core keeps at most its limit of steps, so this
    // stays small.
    syncing_ = true;
    qt_.clear();
    for (int i = 0; i < core_.count(); ++i)
        qt_.push(new Proxy(*this, QString::fromStdString(Cp1250ToUtf8(core_.text(i)))));
    const int clean = core_.cleanIndex();
    if (clean >= 0 && clean <= qt_.count()) {
        qt_.setIndex(clean);
        qt_.setClean();
    } else {
        qt_.resetClean();
    }
    qt_.setIndex(core_.index());
    syncing_ = false;
}

void UndoAdapter::indexChanged(int index) {
    if (!syncing_ && qt_.index() != index) Sync();
}

void UndoAdapter::cleanChanged(bool) {
    if (!syncing_) Sync();
}

void UndoAdapter::stepsChanged() {
    if (!syncing_) Sync();
}

}  // namespace rw

#include "moc_UndoAdapter.cpp"
