/*
 * Ties the owner's database pointer to its file. Construction stamps the file and removes stale
 * temporaries, save writes atomically and checks the stamp, and reload parses into a fresh
 * database before swapping it in. The undo stack's clean changes reach the listeners through the
 * nested forwarder, which is registered in the constructor and removed in the destructor.
 */
#include "edit/DatabaseDocument.h"

#include <algorithm>

#include "common/Bytes.h"
#include "common/Text.h"

namespace rw {

DatabaseDocument::DatabaseDocument(std::unique_ptr<GameDatabase>& owner, std::string path, int undoLimit)
    : owner_(owner), path_(std::move(path)), stamp_(StampFile(path_)), stack_(undoLimit) {
    // forward_ needs its back pointer before the stack can call it.
    forward_.doc = this;
    stack_.addListener(&forward_);
    removeStale();
}

DatabaseDocument::~DatabaseDocument() { stack_.removeListener(&forward_); }

void DatabaseDocument::removeStale() {
    notice_.clear();
    const std::vector<std::string> stale = RemoveStaleTemporaries(path_);
    if (stale.empty()) return;
    notice_ = Hu("Egy megszakadt mentés ideiglenes fájlja törölve:");
    for (const std::string& n : stale) notice_ += " " + Utf8ToCp1250(n);
}

void DatabaseDocument::DirtyForward::cleanChanged(bool clean) {
    // Iterates over a copy, so a listener may add or remove listeners during the call.
    for (auto* l : std::vector<DocumentListener*>(doc->listeners_)) l->dirtyChanged(!clean);
}

SaveResult DatabaseDocument::save(bool overwriteChanged) {
    SaveResult r;
    // The file never keeps what the party carries.
    for (int i = 1; i <= kItemCount; ++i) owner_->items[size_t(i)].count = 0;
    std::string err;
    WriteCheck check;
    // A null expect lets the writer overwrite whatever is on disk; otherwise the writer compares
    // the file with stamp_.
    check.expect = overwriteChanged ? nullptr : &stamp_;
    if (!WriteFileAtomic(path_, BuildGameData(*owner_), &err, &check)) {
        if (check.changedOnDisk) {
            r.changedOnDisk = true;
            r.message = Hu("A gamedata.vx3 fájlt a beolvasása óta más megváltoztatta, ezért nem írtam felül: ") +
                        Utf8ToCp1250(path_);
            return r;
        }
        r.message = Hu("A gamedata.vx3 mentése nem sikerült: ") + Utf8ToCp1250(err);
        return r;
    }
    // The new stamp makes the next save compare against what this save wrote.
    stamp_ = check.written;
    stack_.setClean();
    r.ok = true;
    return r;
}

SaveResult DatabaseDocument::reload() {
    SaveResult r;
    std::vector<uint8_t> bytes;
    // Taken before the read, so the stamp never describes a newer file than the bytes that were
    // read.
    const FileStamp read = StampFile(path_);
    if (!ReadFileBytes(path_, bytes)) {
        r.message = Hu("A gamedata.vx3 nem olvasható.");
        return r;
    }
    auto fresh = std::make_unique<GameDatabase>();
    GameDataParse res = ParseGameData(bytes, *fresh);
    if (res.status != GameDataParse::Ok) {
        r.message = res.error;
        return r;
    }
    // The swap happens only after a successful parse, so any failure keeps the old database; after
    // the swap, fresh holds the old one and frees it on return.
    owner_.swap(fresh);
    stack_.clear(true);
    stamp_ = read;
    removeStale();
    r.ok = true;
    return r;
}

void DatabaseDocument::reset() {
    stack_.clear(true);
    stamp_ = StampFile(path_);
}

void DatabaseDocument::addListener(DocumentListener* l) {
    // Null and duplicate listeners are ignored.
    if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void DatabaseDocument::removeListener(DocumentListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

void DatabaseDocument::notifyRecord(DbTable table, int number) {
    for (auto* l : std::vector<DocumentListener*>(listeners_)) l->recordChanged(table, number);
}

}  // namespace rw
