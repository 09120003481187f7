// The open map as a document: the world it edits (grid, settings, events,
// the one the 3D view draws), the file it came from, its undo stack, its
// dirty flag and the listeners of its views.
//
// The document does not own the world: the editor's root object does, so
// that the 3D view, the play test and the document see the same truth.
// Every change goes through a command pushed on stack(); the dirty flag is
// "the stack is not at its clean index".
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "edit/DocumentListener.h"
#include "edit/UndoStack.h"
#include "world/World.h"

namespace rw {

struct SaveResult {
    bool ok = false;
    std::string message;   // Hungarian (Windows-1250); empty on success
    // The file was changed on disk by someone else since it was opened or
    // last saved: nothing was written.
    bool changedOnDisk = false;
};

class MapDocument : private UndoGuard {
public:
    explicit MapDocument(World& world, int undoLimit = 100);
    ~MapDocument() override;
    MapDocument(const MapDocument&) = delete;
    MapDocument& operator=(const MapDocument&) = delete;

    World& world() { return world_; }
    const World& world() const { return world_; }
    WorldGrid& grid() { return world_.grid; }
    UndoStack& stack() { return stack_; }
    const UndoStack& stack() const { return stack_; }

    // The full path of the map file (the editor resolves it under "maps/").
    void setFilePath(std::string path) { path_ = std::move(path); }
    const std::string& filePath() const { return path_; }

    // Call after a map was loaded into the world: forgets every step and the
    // cursor light, and the document is clean. Takes the stamp of the file
    // (what a save compares it with) and removes the temporary files that a
    // killed save of this map left behind; notice() then says so.
    void reset();
    // What the last reset() has to tell the author (Windows-1250); empty
    // when nothing happened.
    const std::string& notice() const { return notice_; }

    // Convenience for push(), undo() and redo() of the stack.
    bool push(std::unique_ptr<EditCommand> cmd) { return stack_.push(std::move(cmd)); }
    bool isDirty() const { return !stack_.isClean(); }

    // "Új térkép": a map of the counts with every cell zero and no events,
    // keeping the map settings, written to `path` and made the open map.
    // The world changes only when the file was written; a size the machine
    // cannot hold or a failed write leaves everything as it was.
    SaveResult createMap(const std::string& path, int zCount, int xCount, int yCount, bool repeating);

    // The map settings dialog's new name: the map file moves to `newPath`
    // (a file already there is never replaced) and the document follows it.
    SaveResult renameFile(const std::string& newPath);

    // Writes the map through the atomic writer. On failure the old file is
    // left whole, the document stays dirty and the message says so. A file
    // that was changed on disk since it was opened or last saved is not
    // overwritten (changedOnDisk) unless `overwriteChanged` is set, which
    // the author chooses after being asked.
    SaveResult save(bool overwriteChanged = false);

    // ---- listeners -------------------------------------------------------
    void addListener(DocumentListener* l);
    void removeListener(DocumentListener* l);
    // Used by the commands.
    void notifyCells(const CellBox& box);
    void notifyEvent(int index, EventChange what);
    void notifySetting(MapSetting what);
    // The box a light spread at (z, x, y) reaches, clipped to the grid
    // (whole x or y range on a repeating map).
    CellBox lightBox(int z, int x, int y) const;

    // ---- the cursor light --------------------------------------------------
    // The editor shows the light of the current colour at the cursor cell
    // (into the event light sums) before anything is placed. The document
    // keeps it apart from the author's data: it is lifted before each
    // command is applied or reverted and before saving, and put back after.
    void setCursorLight(int z, int x, int y, Rgb colour);
    void clearCursorLight();
    bool cursorLightShown() const { return cursorShown_; }

private:
    void beforeChange() override;
    void afterChange() override;
    void spreadCursor(int sign);

    World& world_;
    UndoStack stack_;
    std::string path_;
    FileStamp stamp_;          // the file as opened or last written
    std::string notice_;
    std::vector<DocumentListener*> listeners_;
    struct DirtyForward : UndoListener {
        MapDocument* doc = nullptr;
        void cleanChanged(bool clean) override;
    } forward_;
    bool cursorShown_ = false;
    int cz_ = 0, cx_ = 0, cy_ = 0;
    Rgb cursorColour_;
    int lifted_ = 0;
};

}  // namespace rw
