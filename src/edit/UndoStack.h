// The undo stack of a document: steps that were applied, an index that says
// how many of them are in effect, a limit on the number of steps and the
// clean index (the index at which the document equals its file).
//
// The Qt side puts this behind a QUndoStack-like front (menu texts, a
// QUndoView, shortcuts, the title star) through UndoModel and
// UndoListener only:
// - actions call undo()/redo() and read canUndo()/canRedo(),
//   undoText()/redoText() (Windows-1250 texts: convert at the UI);
// - a list view shows count() rows, row i is text(i), the current row is
//   index(); choosing row r calls setIndex(r);
// - UndoListener tells when the index, the steps or the clean state change.
// Indices follow QUndoStack: index() == number of steps in effect
// (0..count()); cleanIndex() is -1 when no state of the stack is clean.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "edit/EditCommand.h"

namespace rw {

class UndoListener {
public:
    virtual ~UndoListener() = default;
    virtual void indexChanged(int index) {}
    virtual void cleanChanged(bool clean) {}
    // Steps were added, merged, dropped by the limit or cleared.
    virtual void stepsChanged() {}
};

// What an undo front end needs of a stack.
class UndoModel {
public:
    virtual ~UndoModel() = default;
    // Applies `cmd` and makes it the newest step (dropping the steps that
    // were undone). False when apply() failed: nothing changed and
    // lastError() says why.
    virtual bool push(std::unique_ptr<EditCommand> cmd) = 0;
    virtual bool undo() = 0;
    virtual bool redo() = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual std::string undoText() const = 0;
    virtual std::string redoText() const = 0;
    virtual int index() const = 0;
    virtual int count() const = 0;
    virtual std::string text(int i) const = 0;
    // Undoes or redoes until index() == i.
    virtual void setIndex(int i) = 0;
    virtual int cleanIndex() const = 0;
    virtual void setClean() = 0;
    virtual bool isClean() const = 0;
    virtual void addListener(UndoListener* l) = 0;
    virtual void removeListener(UndoListener* l) = 0;
};

// Called around every apply() and revert() of a stack (the map document
// lifts its cursor light there).
class UndoGuard {
public:
    virtual ~UndoGuard() = default;
    virtual void beforeChange() = 0;
    virtual void afterChange() = 0;
};

class UndoStack : public UndoModel {
public:
    // `limit` steps are kept at most (0: no limit), holding 1 GiB at most.
    explicit UndoStack(int limit = 100) : limit_(limit) {}

    bool push(std::unique_ptr<EditCommand> cmd) override;
    bool undo() override;
    bool redo() override;
    bool canUndo() const override { return index_ > 0; }
    bool canRedo() const override { return index_ < count(); }
    std::string undoText() const override;
    std::string redoText() const override;
    int index() const override { return index_; }
    int count() const override { return int(steps_.size()); }
    std::string text(int i) const override;
    void setIndex(int i) override;
    int cleanIndex() const override { return clean_; }
    void setClean() override;
    bool isClean() const override { return clean_ == index_; }
    void addListener(UndoListener* l) override;
    void removeListener(UndoListener* l) override;

    // The next push starts a step of its own even if it could merge (the
    // end of a mouse stroke, a text box losing the focus).
    void breakMerge() { closeMerge(); }
    // Drops every step; the current state becomes clean when `clean`.
    void clear(bool clean = true);
    int limit() const { return limit_; }
    void setLimit(int limit);
    // The oldest steps are also dropped while all steps together hold more
    // than `bytes` (0: no limit); the newest step always stays.
    size_t memoryLimit() const { return memoryLimit_; }
    void setMemoryLimit(size_t bytes);
    const EditCommand* command(int i) const { return i >= 0 && i < count() ? steps_[size_t(i)].get() : nullptr; }
    // Bytes held by all steps.
    size_t memoryBytes() const;
    const std::string& lastError() const { return lastError_; }
    void setGuard(UndoGuard* g) { guard_ = g; }

private:
    void closeMerge();
    void notifyIndex(bool wasClean);
    void notifySteps();
    void applyLimit();

    std::vector<std::unique_ptr<EditCommand>> steps_;
    std::vector<UndoListener*> listeners_;
    int index_ = 0;
    int clean_ = 0;
    int limit_ = 100;
    size_t memoryLimit_ = size_t(1) << 30;
    bool mergeOpen_ = false;
    std::string lastError_;
    UndoGuard* guard_ = nullptr;
};

}  // namespace rw
