// The game database as a document: the tables of "gamedata.vx3", their
// undo stack, dirty flag and listeners.
//
// The root object owns the database (it may swap in a freshly read one);
// the document reaches it through the owner's pointer every time.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "edit/DocumentListener.h"
#include "edit/MapDocument.h"
#include "edit/UndoStack.h"
#include "world/GameData.h"

namespace rw {

class DatabaseDocument {
public:
    // `owner` holds the database; `path` is the full path of "gamedata.vx3".
    DatabaseDocument(std::unique_ptr<GameDatabase>& owner, std::string path, int undoLimit = 100);
    ~DatabaseDocument();
    DatabaseDocument(const DatabaseDocument&) = delete;
    DatabaseDocument& operator=(const DatabaseDocument&) = delete;

    GameDatabase& db() { return *owner_; }
    const GameDatabase& db() const { return *owner_; }
    UndoStack& stack() { return stack_; }
    const UndoStack& stack() const { return stack_; }
    const std::string& filePath() const { return path_; }

    bool push(std::unique_ptr<EditCommand> cmd) { return stack_.push(std::move(cmd)); }
    bool isDirty() const { return !stack_.isClean(); }

    // Writes the file through the atomic writer (every item's carried count
    // is 0 in the file). On failure the old file stays whole and the
    // document stays dirty.
    SaveResult save();
    // Reads the file again into a fresh database and swaps it in (closing
    // the animation editor without OK); the steps are forgotten. On failure
    // nothing changes.
    SaveResult reload();
    // Call after the owner swapped in another database.
    void reset();

    void addListener(DocumentListener* l);
    void removeListener(DocumentListener* l);
    void notifyRecord(DbTable table, int number);

private:
    std::unique_ptr<GameDatabase>& owner_;
    std::string path_;
    UndoStack stack_;
    std::vector<DocumentListener*> listeners_;
    struct DirtyForward : UndoListener {
        DatabaseDocument* doc = nullptr;
        void cleanChanged(bool clean) override;
    } forward_;
};

}  // namespace rw
