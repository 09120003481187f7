// One change of a document that can be applied and reverted. Every change
// the editor makes goes through a command pushed on its document's undo
// stack (UndoStack::push applies it).
//
// Rules every command keeps:
// - apply() either changes the document completely and returns true, or
//   leaves it exactly as it was and returns false (error() says why, in
//   Hungarian, Windows-1250).
// - revert() after a successful apply() restores the exact bytes the
//   document had before (grid cells with their light sums, events,
//   settings, records); apply() after revert() restores the exact bytes it
//   produced the first time.
// - A command keeps only what it changes: its memory grows with the size of
//   the change, never with the size of the map.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace rw {

class EditCommand {
public:
    virtual ~EditCommand() = default;

    virtual bool apply() = 0;
    virtual void revert() = 0;
    // The menu text of the step ("Visszavonás: " + name()), Windows-1250.
    virtual std::string name() const = 0;
    // Takes `next` (already applied) into this command, which is on top of
    // the stack, so that both are one undo step. False when they do not
    // belong together; `next` is then a step of its own.
    virtual bool mergeWith(const EditCommand& next) { return false; }
    // Bytes this command holds for undo and redo (for the memory limit and
    // the measurements).
    virtual size_t memoryBytes() const { return sizeof(*this); }
    // A command that turned out to change nothing after apply() (stamping a
    // cell with what it already holds); the stack then drops it.
    virtual bool changedNothing() const { return false; }
    // Nothing more will merge into this command: it may give back the spare
    // room it kept for growing.
    virtual void trim() {}

    const std::string& error() const { return error_; }

protected:
    std::string error_;
};

}  // namespace rw
