// The game database as a document: the tables of "gamedata.vx3", their
// undo stack, dirty flag and listeners.
//
// The root object owns the database (it may swap in a freshly read one);
// the document reaches it through the owner's pointer every time.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "edit/DocumentListener.h"
#include "edit/MapDocument.h"
#include "edit/UndoStack.h"
#include "world/GameData.h"

namespace rw {

class DatabaseDocument {
public:
    // `owner` holds the database, read from `path`, the full path of
    // "gamedata.vx3". Takes the file's stamp (what a save compares it with)
    // and removes the temporary files a killed save left behind; notice()
    // then says so.
    DatabaseDocument(std::unique_ptr<GameDatabase>& owner, std::string path, int undoLimit = 100);
    ~DatabaseDocument();
    DatabaseDocument(const DatabaseDocument&) = delete;
    DatabaseDocument& operator=(const DatabaseDocument&) = delete;

    GameDatabase& db() { return *owner_; }
    const GameDatabase& db() const { return *owner_; }
    UndoStack& stack() { return stack_; }
    const UndoStack& stack() const { return stack_; }
    const std::string& filePath() const { return path_; }
    // What the last reading of the file has to tell the author
    // (Windows-1250); empty when nothing happened.
    const std::string& notice() const { return notice_; }

    bool push(std::unique_ptr<EditCommand> cmd) { return stack_.push(std::move(cmd)); }
    bool isDirty() const { return !stack_.isClean(); }

    // Writes the file through the atomic writer (every item's carried count
    // is 0 in the file). On failure the old file stays whole and the
    // document stays dirty. A file that was changed on disk since it was
    // read or last saved is not overwritten (changedOnDisk) unless
    // `overwriteChanged` is set, which the author chooses after being asked.
    SaveResult save(bool overwriteChanged = false);
    // Reads the file again into a fresh database and swaps it in (closing
    // the animation editor without OK); the steps are forgotten, stale
    // temporary files removed as on construction. On failure nothing
    // changes.
    SaveResult reload();
    // Call after the owner swapped in another database read from the file:
    // forgets the steps and takes the file's stamp.
    void reset();

    void addListener(DocumentListener* l);
    void removeListener(DocumentListener* l);
    void notifyRecord(DbTable table, int number);

private:
    void removeStale();

    std::unique_ptr<GameDatabase>& owner_;
    std::string path_;
    FileStamp stamp_;   // the file as read or last written
    std::string notice_;
    UndoStack stack_;
    std::vector<DocumentListener*> listeners_;
    struct DirtyForward : UndoListener {
        DatabaseDocument* doc = nullptr;
        void cleanChanged(bool clean) override;
    } forward_;
};

}  // namespace rw
