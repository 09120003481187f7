/*
 * Connects a World it does not own to an undo stack, a file path with that file's stamp, and the
 * views' listeners. As the stack's guard, the document takes the cursor light out of the event
 * light sums before each change or save and puts it back afterwards. It also forwards the stack's
 * clean state to listeners as the dirty flag. Commands report their changes through the notify
 * methods. Each broadcast iterates over a copy of the listener list, so a listener can remove
 * itself while it is being called.
 */
#include "edit/MapDocument.h"

#include <algorithm>
#include <filesystem>

#include "common/Text.h"
#include "edit/ResizeMap.h"
#include "world/MapFile.h"

namespace rw {

MapDocument::MapDocument(World& world, int undoLimit) : world_(world), stack_(undoLimit) {
    forward_.doc = this;
    stack_.addListener(&forward_);
    stack_.setGuard(this);
}

// After this the stack holds no pointer to the document or its forwarder.
MapDocument::~MapDocument() {
    stack_.setGuard(nullptr);
    stack_.removeListener(&forward_);
}

// The stack reports clean and the listeners want dirty, hence the negation.
void MapDocument::DirtyForward::cleanChanged(bool clean) {
    for (auto* l : std::vector<DocumentListener*>(doc->listeners_)) l->dirtyChanged(!clean);
}

void MapDocument::reset() {
    // The light shown at the cursor belonged to the grid that was replaced.
    cursorShown_ = false;
    lifted_ = 0;
    stack_.clear(true);
    notice_.clear();
    // With no path, the stamp is reset and no temporary files are looked for.
    if (path_.empty()) {
        stamp_ = FileStamp{};
        return;
    }
    stamp_ = StampFile(path_);
    const std::vector<std::string> stale = RemoveStaleTemporaries(path_);
    if (!stale.empty()) {
        notice_ = Hu("Egy megszakadt mentés ideiglenes fájlja törölve:");
        for (const std::string& n : stale) notice_ += " " + Utf8ToCp1250(n);
    }
}

SaveResult MapDocument::save(bool overwriteChanged) {
    SaveResult r;
    if (path_.empty()) {
        r.message = Hu("A térképnek nincs fájlneve.");
        return r;
    }
    // The cursor light is the editor's view, not the author's map.
    beforeChange();
    std::string err;
    WriteCheck check;
    // A null expectation skips the comparison with the stamp, so a file changed on disk is
    // overwritten.
    check.expect = overwriteChanged ? nullptr : &stamp_;
    const bool ok = WriteMapFile(path_, world_.grid, world_.settings, world_.events, &err, &check);
    // Puts the cursor light back whether or not the write succeeded, balancing the beforeChange()
    // above.
    afterChange();
    if (!ok) {
        if (check.changedOnDisk) {
            r.changedOnDisk = true;
            r.message = Hu("A térkép fájlját a megnyitása óta más megváltoztatta, ezért nem írtam felül: ") +
                        Utf8ToCp1250(path_);
            return r;
        }
        r.message = Hu("A térkép mentése nem sikerült: ") + Utf8ToCp1250(path_);
        if (!err.empty()) r.message += " (" + Utf8ToCp1250(err) + ")";
        return r;
    }
    // The next save compares the file with this new stamp, and setClean() makes isDirty() false.
    stamp_ = check.written;
    stack_.setClean();
    r.ok = true;
    return r;
}

SaveResult MapDocument::createMap(const std::string& path, int zCount, int xCount, int yCount, bool repeating) {
    SaveResult r;
    // RefuseSize gives an empty string for acceptable counts and otherwise the message to show.
    r.message = ResizeMap::RefuseSize(zCount, xCount, yCount);
    if (!r.message.empty()) return r;
    World fresh;
    try {
        fresh.grid.resize(zCount, xCount, yCount, true);
    } catch (const std::bad_alloc&) {
        r.message = Hu("Nincs elég memória az új térképhez.");
        return r;
    }
    fresh.grid.setRepeating(repeating);
    std::string err;
    WriteCheck check;
    // The file is written from the fresh world, with the current settings, before anything in the
    // document changes. A failed write therefore leaves the open map as it was.
    if (!WriteMapFile(path, fresh.grid, world_.settings, fresh.events, &err, &check)) {
        r.message = Hu("A térkép mentése nem sikerült: ") + Utf8ToCp1250(path);
        if (!err.empty()) r.message += " (" + Utf8ToCp1250(err) + ")";
        return r;
    }
    // The cursor light is not subtracted, because the grid it was added to is swapped out.
    cursorShown_ = false;   // it lit the grid that goes now
    world_.grid.swap(fresh.grid);
    world_.events.swap(fresh.events);
    world_.cells.clear();
    path_ = path;
    stamp_ = check.written;
    stack_.clear(true);
    notifySetting(MapSetting::Size);
    notifySetting(MapSetting::Events);
    // The box covers the whole new map; for example, counts 2, 20, 15 give levels 0–1, x 0–19 and
    // y 0–14.
    notifyCells(CellBox{0, 0, 0, zCount - 1, xCount - 1, yCount - 1});
    r.ok = true;
    return r;
}

SaveResult MapDocument::renameFile(const std::string& newPath) {
    SaveResult r;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The same path succeeds without touching the disk.
    if (newPath == path_) {
        r.ok = true;
        return r;
    }
    if (fs::exists(newPath, ec)) {
        r.message = Hu("Már van ilyen nevű térkép: ") + Utf8ToCp1250(newPath);
        return r;
    }
    // Hard-linking first, then unlinking the old name, never replaces a file
    // that appeared in between.
    fs::create_hard_link(path_, newPath, ec);
    // If linking fails, the old name is not removed; with either failure path_ keeps its old
    // value.
    if (!ec) fs::remove(path_, ec);
    if (ec) {
        r.message = Hu("A térkép átnevezése nem sikerült: ") + Utf8ToCp1250(path_);
        return r;
    }
    path_ = newPath;
    // The same file under its new name: the stamp stays.
    r.ok = true;
    return r;
}

void MapDocument::addListener(DocumentListener* l) {
    // Null and already registered listeners are ignored, so each listener is called once per
    // broadcast.
    if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void MapDocument::removeListener(DocumentListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void MapDocument::notifyCells(const CellBox& box) {
    // An empty box calls no listener.
    if (box.empty()) return;
    for (auto* l : std::vector<DocumentListener*>(listeners_)) l->cellsChanged(box);
}

void MapDocument::notifyEvent(int index, EventChange what) {
    for (auto* l : std::vector<DocumentListener*>(listeners_)) l->eventChanged(index, what);
}

void MapDocument::notifySetting(MapSetting what) {
    for (auto* l : std::vector<DocumentListener*>(listeners_)) l->settingChanged(what);
}

CellBox MapDocument::lightBox(int z, int x, int y) const {
    const WorldGrid& g = world_.grid;
    CellBox b;
    // The box reaches 5 cells each way, clipped to the grid. For example, z = 2 on a 10-level map
    // spans levels 0–7; a repeating map takes the whole x and y range.
    b.z0 = std::max(z - 5, 0);
    b.z1 = std::min(z + 5, g.zCount() - 1);
    if (g.repeating()) {
        b.x0 = 0; b.x1 = g.xCount() - 1;
        b.y0 = 0; b.y1 = g.yCount() - 1;
    } else {
        b.x0 = std::max(x - 5, 0); b.x1 = std::min(x + 5, g.xCount() - 1);
        b.y0 = std::max(y - 5, 0); b.y1 = std::min(y + 5, g.yCount() - 1);
    }
    return b;
}

void MapDocument::spreadCursor(int sign) {
    // sign 1 adds the colour and −1 subtracts it, so a second spread with the opposite sign
    // cancels the first.
    SpreadLight(world_.grid, cz_, cx_, cy_, sign * cursorColour_.r, sign * cursorColour_.g,
                sign * cursorColour_.b, LightTarget::Event);
}

void MapDocument::setCursorLight(int z, int x, int y, Rgb colour) {
    // While a change is under way the cursor is frozen and moves are ignored.
    if (lifted_ > 0) return;
    if (cursorShown_ && z == cz_ && x == cx_ && y == cy_ && colour == cursorColour_) return;
    clearCursorLight();
    cz_ = z; cx_ = x; cy_ = y;
    cursorColour_ = colour;
    cursorShown_ = true;
    // A zero colour is recorded as shown but adds nothing to the sums.
    if (!colour.isZero()) spreadCursor(1);
}

void MapDocument::clearCursorLight() {
    if (!cursorShown_ || lifted_ > 0) return;
    if (!cursorColour_.isZero()) spreadCursor(-1);
    cursorShown_ = false;
}

void MapDocument::beforeChange() {
    // lifted_ counts nesting: going from 0 to 1 lifts the light, and deeper calls only count.
    if (lifted_++ == 0 && cursorShown_ && !cursorColour_.isZero()) spreadCursor(-1);
}

void MapDocument::afterChange() {
    // Only the call that brings the count back to 0 spreads the light again, at the stored cell
    // and colour.
    if (--lifted_ == 0 && cursorShown_ && !cursorColour_.isZero()) spreadCursor(1);
}

}  // namespace rw
