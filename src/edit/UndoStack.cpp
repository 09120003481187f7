/*
 * Keeps the applied edit commands in a list with an index that says how many are in effect. push
 * applies a command, drops the steps that were undone, merges it into the newest step while a
 * merge is open, and then trims the list by step count and memory size. undo and redo move the
 * index by one step, and each apply or revert runs between the guard's beforeChange and
 * afterChange. Every change of the index or the step list is reported to listeners, together with
 * any flip of the clean state.
 */
#include "edit/UndoStack.h"

#include <algorithm>

#include "common/Text.h"

namespace rw {

namespace {
// Scoped guard: beforeChange runs on construction and afterChange on destruction, so afterChange
// also runs when apply fails and push returns early.
struct Guarded {
    UndoGuard* g;
    explicit Guarded(UndoGuard* guard) : g(guard) { if (g) g->beforeChange(); }
    ~Guarded() { if (g) g->afterChange(); }
};
}  // namespace

bool UndoStack::push(std::unique_ptr<EditCommand> cmd) {
    if (!cmd) return false;
    // Taken before the command runs, so the later clean check compares against the state before
    // this push.
    const bool wasClean = isClean();
    {
        Guarded guard(guard_);
        if (!cmd->apply()) {
            lastError_ = cmd->error();
            return false;
        }
    }
    lastError_.clear();
    // A command that applied but changed nothing leaves the steps, the index, the merge state and
    // the redo history as they were, and still counts as success.
    if (cmd->changedNothing()) return true;
    // Steps that were undone are gone now; so is a clean state among them.
    if (index_ < count()) {
        steps_.erase(steps_.begin() + index_, steps_.end());
        // Example: index 2 of 5 steps with clean at 4 erases steps 2..4, and clean becomes -1
        // because the saved state cannot be reached any more; a clean index equal to 2 stays.
        if (clean_ > index_) clean_ = -1;
    }
    // A step merges into the newest one unless the document was saved in
    // between (the clean state must stay reachable).
    if (mergeOpen_ && index_ > 0 && clean_ != index_ && steps_.back()->mergeWith(*cmd)) {
        notifySteps();
        if (wasClean != isClean()) notifyIndex(wasClean);
        return true;
    }
    // A step that did not merge seals the previous newest step (trim) before it opens a fresh
    // merge itself.
    closeMerge();
    steps_.push_back(std::move(cmd));
    ++index_;
    mergeOpen_ = true;
    // Runs after the push, so the new step is counted; with a positive limit, drop is at most
    // count minus limit, so the new step is never dropped by count.
    applyLimit();
    notifySteps();
    notifyIndex(wasClean);
    return true;
}

void UndoStack::closeMerge() {
    // trim() is called only when the open step is the newest one and is in effect.
    if (mergeOpen_ && index_ > 0 && index_ == count()) steps_.back()->trim();
    mergeOpen_ = false;
}

bool UndoStack::undo() {
    if (!canUndo()) return false;
    // Closes the open merge first, so a later push cannot merge into a step that was reverted.
    closeMerge();
    const bool wasClean = isClean();
    {
        Guarded guard(guard_);
        // The newest step in effect is index_-1: at index 3, steps_[2] is reverted and the index
        // becomes 2.
        steps_[size_t(index_ - 1)]->revert();
    }
    --index_;
    mergeOpen_ = false;
    notifyIndex(wasClean);
    return true;
}

bool UndoStack::redo() {
    if (!canRedo()) return false;
    const bool wasClean = isClean();
    bool ok;
    {
        Guarded guard(guard_);
        ok = steps_[size_t(index_)]->apply();
    }
    if (!ok) {
        // The world no longer allows the step (it was changed outside the
        // stack): it and everything after it are dropped.
        lastError_ = steps_[size_t(index_)]->error();
        steps_.erase(steps_.begin() + index_, steps_.end());
        // Same clean rule as in push. The index stays where it was, so only stepsChanged is sent.
        if (clean_ > index_) clean_ = -1;
        notifySteps();
        return false;
    }
    ++index_;
    mergeOpen_ = false;
    notifyIndex(wasClean);
    return true;
}

std::string UndoStack::text(int i) const {
    const EditCommand* c = command(i);
    return c ? c->name() : std::string();
}

std::string UndoStack::undoText() const { return canUndo() ? text(index_ - 1) : std::string(); }
std::string UndoStack::redoText() const { return canRedo() ? text(index_) : std::string(); }

void UndoStack::setIndex(int i) {
    // Targets out of range are clamped. A failing redo stops the walk, because it has already
    // erased the failing step and every step after it.
    i = std::clamp(i, 0, count());
    while (index_ > i) undo();
    while (index_ < i)
        if (!redo()) break;
}

void UndoStack::setClean() {
    const bool wasClean = isClean();
    clean_ = index_;
    // Closing the merge makes the next edit a new step instead of changing the saved one.
    closeMerge();
    // Only cleanChanged is sent, because the index did not move.
    if (!wasClean)
        for (auto* l : listeners_) l->cleanChanged(true);
}

void UndoStack::clear(bool clean) {
    const bool wasClean = isClean();
    steps_.clear();
    index_ = 0;
    clean_ = clean ? 0 : -1;
    mergeOpen_ = false;
    notifySteps();
    notifyIndex(wasClean);
}

void UndoStack::setLimit(int limit) {
    limit_ = std::max(limit, 0);
    applyLimit();
    notifySteps();
}

void UndoStack::setMemoryLimit(size_t bytes) {
    memoryLimit_ = bytes;
    applyLimit();
    notifySteps();
}

void UndoStack::applyLimit() {
    // Oldest steps go first; only steps in effect are dropped from the front,
    // and the newest step stays.
    int drop = limit_ > 0 && count() > limit_ ? count() - limit_ : 0;
    if (memoryLimit_ > 0) {
        size_t total = memoryBytes();
        // total leaves out the steps the count limit already drops. Further oldest steps go while
        // the rest holds more than the byte limit, but drop never passes count-1, so the newest
        // step stays.
        for (int i = 0; i < drop; ++i) total -= steps_[size_t(i)]->memoryBytes();
        while (total > memoryLimit_ && drop < count() - 1) total -= steps_[size_t(drop++)]->memoryBytes();
    }
    // Only steps in effect can go: at index 2, a drop of 5 becomes 2, and the undone steps are
    // kept.
    drop = std::min(drop, index_);
    if (drop <= 0) return;
    steps_.erase(steps_.begin(), steps_.begin() + drop);
    index_ -= drop;
    // A clean index inside the dropped steps becomes -1; otherwise it shifts down by the same
    // amount as the index.
    clean_ = clean_ >= drop ? clean_ - drop : -1;
}

size_t UndoStack::memoryBytes() const {
    size_t n = 0;
    for (auto& s : steps_) n += s->memoryBytes();
    return n;
}

void UndoStack::addListener(UndoListener* l) {
    // A null listener and one already in the list are ignored.
    if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void UndoStack::removeListener(UndoListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void UndoStack::notifyIndex(bool wasClean) {
    // Loops over a copy, so a listener that adds or removes listeners inside its callback does not
    // disturb the loop.
    for (auto* l : std::vector<UndoListener*>(listeners_)) l->indexChanged(index_);
    if (wasClean != isClean())
        for (auto* l : std::vector<UndoListener*>(listeners_)) l->cleanChanged(isClean());
}

void UndoStack::notifySteps() {
    for (auto* l : std::vector<UndoListener*>(listeners_)) l->stepsChanged();
}

}  // namespace rw
