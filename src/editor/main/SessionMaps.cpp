// The session's maps and files: opening a map by the project's relative
// path or the file dialog's absolute one, saving, and the maps last opened
// in each project (a per-user setting).
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "common/Text.h"
#include "edit/DatabaseDocument.h"
#include "edit/MapDocument.h"
#include "edit/MapTree.h"
#include "edit/ResizeMap.h"
#include "editor/main/Ask.h"
#include "editor/main/EditorSession.h"
#include "editor/widgets/UndoAdapter.h"
#include "root/Unit1.h"
#include "world/MapFile.h"

namespace rw {

namespace {

// Converts the program's Windows-1250 text to a QString by way of UTF-8.
QString Utf(const std::string& cp1250) { return QString::fromStdString(Cp1250ToUtf8(cp1250)); }
// Remember trims each project's list to this many entries.
constexpr int kRecentCount = 8;

// "maps/a/b.map" (UTF-8) as the program's reference to it (Windows-1250).
MapRef RefOf(const std::string& treePath) {
    // Split after conversion, at the last '/'. For example, "maps/a/b.map" gives folder "maps/a/"
    // and file "b.map". With no slash, rfind gives npos, npos + 1 wraps to 0, and the folder is
    // empty.
    const std::string cp = Utf8ToCp1250(treePath);
    const size_t slash = cp.rfind('/');
    return MapRef{cp.substr(0, slash + 1), cp.substr(slash + 1)};
}

// The settings key of a project: its folder, whatever the spelling of its path.
QString ProjectKey(const std::string& project) {
    // canonicalFilePath resolves links and "..", so two spellings of one folder share a key. The
    // SHA-1 hex keeps the path's slashes out of the key, since QSettings reads '/' as a group
    // separator.
    const QString canon = QFileInfo(QString::fromStdString(project)).canonicalFilePath();
    return QStringLiteral("recentMaps/") +
           QString::fromLatin1(QCryptographicHash::hash(canon.toUtf8(), QCryptographicHash::Sha1).toHex());
}

}  // namespace

QStringList EditorSession::recentMaps() const {
    // Read from the settings on each call, in the order Remember stores it: most recent first.
    return QSettings(QStringLiteral("Realmwright3D"), QStringLiteral("editor")).value(ProjectKey(project_)).toStringList();
}

void EditorSession::Remember(const std::string& rel) {
    QSettings settings(QStringLiteral("Realmwright3D"), QStringLiteral("editor"));
    // Moves rel to the front and drops any earlier copy, so there are no duplicates. For example,
    // with 8 entries and a new name the list grows to 9 and the oldest is dropped.
    QStringList list = settings.value(ProjectKey(project_)).toStringList();
    const QString name = QString::fromStdString(rel);
    list.removeAll(name);
    list.prepend(name);
    while (list.size() > kRecentCount) list.removeLast();
    settings.setValue(ProjectKey(project_), list);
}

// ---- maps and files -----------------------------------------------------------------

bool EditorSession::MapInProject(const QString& path, QString& rel, QString& reason) const {
    // Backslashes become slashes before any test, so a Windows-style path is checked the same way.
    rel = path;
    rel.replace('\\', '/');
    // Only absolute paths are mapped into the project; a relative one is taken as project-relative
    // already.
    if (QFileInfo(rel).isAbsolute()) {
        // The file dialog's path, inside this project's "maps/" folder (links resolved).
        const QString maps = QFileInfo(mapsFolder()).canonicalFilePath();
        const QString file = QFileInfo(rel).canonicalFilePath();
        // canonicalFilePath is empty for a file that does not exist.
        if (file.isEmpty()) {
            reason = QStringLiteral("a fájl nem létezik.");
            return false;
        }
        // A file outside the maps folder gives a relative path that starts with "../", or an
        // absolute one on another drive. Both are refused, as is a missing maps folder (an empty
        // inside).
        const QString inside = maps.isEmpty() ? QString() : QDir(maps).relativeFilePath(file);
        if (inside.isEmpty() || inside.startsWith(QStringLiteral("../")) || QFileInfo(inside).isAbsolute()) {
            reason = QStringLiteral("a fájl nincs a projekt térképmappájában (") + mapsFolder() +
                     QStringLiteral("); csak onnan nyitható meg térkép.");
            return false;
        }
        // For example, maps folder /p/maps and file /p/maps/a/b.map give inside "a/b.map" and rel
        // "maps/a/b.map".
        rel = QStringLiteral("maps/") + inside;
    }
    // A relative input is checked here only by its prefix and suffix. OpenMap then has MapFilePath
    // refuse a path that leads out of the folder.
    if (!rel.startsWith(QStringLiteral("maps/")) || !rel.endsWith(QStringLiteral(".map"))) {
        reason = QStringLiteral("a térkép a projekt maps mappájában lévő .map fájl lehet.");
        return false;
    }
    return true;
}

bool EditorSession::OpenMap(const QString& path, QString& reason) {
    // Fails with no reason when there is no tool state.
    if (!tools_) return false;
    if (!editorMode()) {
        reason = QStringLiteral("játék közben nem nyitható meg térkép.");
        return false;
    }
    QString rel;
    if (!MapInProject(path, rel, reason)) return false;
    const std::string cp = Utf8ToCp1250(rel.toStdString());
    const size_t slash = cp.rfind('/');
    // Same split as RefOf: folder up to and including the last '/', then the file.
    const MapRef ref{cp.substr(0, slash + 1), cp.substr(slash + 1)};
    const std::string full = root_->MapFilePath(ref);
    if (full.empty()) {
        reason = QStringLiteral("az útvonal kivezet a maps mappából.");
        return false;
    }
    if (!QFileInfo::exists(Utf(full))) {
        reason = QStringLiteral("a fájl nem létezik.");
        return false;
    }
    bool ok = false;
    // The load runs inside WithGl. A failed load restores toLoad and leaves open untouched, so the
    // session's idea of its maps stays as it was.
    WithGl([&] {
        const MapRef before = root_->maps.toLoad;
        root_->maps.toLoad = ref;
        ok = root_->LoadMap();
        if (!ok) root_->maps.toLoad = before;
        else root_->maps.open = ref;
    });
    if (!ok) {
        reason = QStringLiteral("a fájl sérült vagy nem olvasható.");
        return false;
    }
    // Only after a good load does the document take the new file and reset, and the undo adapter
    // then syncs with it.
    map_->setFilePath(full);
    map_->reset();
    mapUndo_->Sync();
    // Loading a map shows its chipset.
    if (root_->ready.sheetKind >= 0 && root_->ready.sheetKind <= 2) tools_->SheetShown(root_->ready.sheetKind);
    // Remembered before mapOpened so the menus that listen to it already see this map.
    Remember(rel.toStdString());
    emit mapOpened();
    emit dirtyChanged();
    // A notice from the load goes to the status line, then Notice runs.
    if (!map_->notice().empty()) emit status(Utf(map_->notice()));
    Notice();
    return true;
}

bool EditorSession::Save(QString& reason) {
    // An empty open file name means no map is open.
    if (!tools_ || root_->maps.open.file.empty()) {
        reason = QStringLiteral("nincs megnyitott térkép.");
        return false;
    }
    if (!editorMode()) {
        // What plays is the game's state, not the author's map.
        reason = QStringLiteral("játék közben a térkép nem menthető.");
        return false;
    }
    // The first save is not forced; changedOnDisk means someone else changed the file since it was
    // opened or last saved.
    SaveResult r = map_->save();
    if (r.changedOnDisk) {
        const QString name = mapName();
        // The chosen button's index: 0 forces the save, 1 reloads from disk, and anything else
        // (Mégse) keeps the unforced result, whose ok and message are returned.
        switch (AskChangedOnDisk(name)) {
            case 0: r = map_->save(true); break;
            case 1:
                // Their file, opened again as it is now; the edits are dropped.
                if (!OpenMap(name, reason)) return false;
                emit status(QStringLiteral("A térkép újra betöltve a lemezről: ") + name);
                return true;
            default: break;
        }
    }
    // Emitted whatever the result, so the title and status bar read the dirty state again.
    emit dirtyChanged();
    if (!r.ok) reason = Utf(r.message);
    return r.ok;
}

// ---- the map tree and the map settings -------------------------------------------------

bool EditorSession::MapRecord(MapSettings& settings, int& zc, int& xc, int& yc, bool& repeating) const {
    // With no map open it returns false and leaves the outputs unchanged; otherwise it copies the
    // loaded world's settings and grid sizes.
    if (!tools_ || root_->maps.open.file.empty()) return false;
    const World& w = root_->game.world;
    settings = w.settings;
    zc = w.grid.zCount();
    xc = w.grid.xCount();
    yc = w.grid.yCount();
    repeating = w.grid.repeating();
    return true;
}

bool EditorSession::OpenTreeMap(const QString& treePath, QString& reason) {
    if (!tools_) return false;
    // The map being edited is saved before another one opens.
    if (editorMode() && map_->isDirty() && !root_->maps.open.file.empty()) {
        QString why;
        if (!Save(why)) {
            reason = QStringLiteral("a megnyitott térkép (") + mapName() + QStringLiteral(") mentése nem sikerült: ") + why;
            return false;
        }
    }
    return OpenMap(treePath, reason);
}

// The open map's file is now `ref`: the program's other names of this map
// follow it too.
void EditorSession::OpenMapMoved(const MapRef& ref) {
    // toLoad and running follow only when they named the same map as open, so they are compared
    // before open changes.
    if (root_->maps.toLoad == root_->maps.open) root_->maps.toLoad = ref;
    if (root_->maps.running == root_->maps.open) root_->maps.running = ref;
    root_->maps.open = ref;
}

void EditorSession::TreeEntryMoved(const QString& from, const QString& to) {
    if (!tools_ || root_->maps.open.file.empty()) return;
    // FollowMove gives the open map's new path after a tree entry moved from `from` to `to`, or an
    // empty string when the move does not touch it.
    const std::string now = FollowMove(mapName().toStdString(), from.toStdString(), to.toStdString());
    if (now.empty()) return;
    const MapRef ref = RefOf(now);
    const std::string full = root_->MapFilePath(ref);
    if (full.empty()) return;
    // The same file in its new place: the undo steps and unsaved changes stay.
    map_->setFilePath(full);
    OpenMapMoved(ref);
    // Nothing is reloaded, yet the new path goes into the recent list and mapOpened is emitted, so
    // the menus, title and status line show the new name.
    Remember(now);
    emit mapOpened();
    emit dirtyChanged();
}

bool EditorSession::CreateMap(const QString& folder, const QString& name, const std::array<int, 3>& size,
                              bool repeating, const MapSettings& settings, QString& reason) {
    if (!tools_ || !editorMode()) {
        reason = QStringLiteral("játék közben nem hozható létre térkép.");
        return false;
    }
    // The ".map" suffix is added here. The folder is joined as given, so it must end with '/' or
    // be empty.
    const std::string file = name.toStdString() + ".map";
    const std::string rel = folder.toStdString() + file;
    // ValidEntryName checks the file name and TreeFilePath the whole relative path; if either
    // fails, full is empty and the map is refused.
    const std::string full = ValidEntryName(file) ? TreeFilePath(project_, rel) : std::string();
    if (full.empty()) {
        reason = QStringLiteral("érvénytelen térképnév vagy mappa: ") + QString::fromStdString(rel);
        return false;
    }
    // A symbolic link is refused even when exists() reports false for it, because exists() follows
    // the link.
    if (QFileInfo(QString::fromStdString(full)).exists() || QFileInfo(QString::fromStdString(full)).isSymLink()) {
        reason = QStringLiteral("már van ilyen nevű fájl: ") + QString::fromStdString(rel);
        return false;
    }
    // Every check comes before MayLeaveMap, so a refused request never touches the open map.
    if (const std::string refuse = ResizeMap::RefuseSize(size[0], size[1], size[2]); !refuse.empty()) {
        reason = Utf(refuse);
        return false;
    }
    if (!MayLeaveMap(QStringLiteral("Új térkép"))) {
        reason = QStringLiteral("az új térkép nem készült el, a megnyitott térkép maradt.");
        return false;
    }
    std::string err;
    bool written = false;
    try {
        // The empty map gets the requested grid and no events. An allocation failure for a large
        // size is reported as a reason instead of ending the program.
        World fresh;
        fresh.grid.resize(size[0], size[1], size[2], true);
        fresh.grid.setRepeating(repeating);
        written = WriteMapFile(full, fresh.grid, settings, EventRecords(), &err);
    } catch (const std::bad_alloc&) {
        err = "nincs elég memória";
    }
    if (!written) {
        reason = QStringLiteral("a térkép mentése nem sikerült: ") + QString::fromStdString(rel) +
                 (err.empty() ? QString() : QStringLiteral(" (") + QString::fromStdString(err) + ')');
        return false;
    }
    // mapsChanged comes before opening, so the tree lists the new file. If OpenMap then fails, the
    // file stays written and its reason is returned.
    emit mapsChanged();
    return OpenMap(QString::fromStdString(rel), reason);
}

bool EditorSession::RenameOpenMap(const QString& name, QString& reason) {
    if (!tools_ || root_->maps.open.file.empty()) {
        reason = QStringLiteral("nincs megnyitott térkép.");
        return false;
    }
    const std::string file = name.toStdString() + ".map";
    const QString open = mapName();
    // Keeps the open map's folder: "maps/a/b.map" renamed to "c" gives "maps/a/c.map". The same
    // name returns true with nothing changed.
    const std::string rel = open.left(open.lastIndexOf('/') + 1).toStdString() + file;
    if (rel == open.toStdString()) return true;
    const std::string full = ValidEntryName(file) ? TreeFilePath(project_, rel) : std::string();
    if (full.empty()) {
        reason = QStringLiteral("érvénytelen térképnév: ") + name;
        return false;
    }
    // The document moves its own file; on failure no name in the program changes.
    const SaveResult r = map_->renameFile(full);
    if (!r.ok) {
        reason = Utf(r.message);
        return false;
    }
    // The same follow-up as a tree move: the program's names, the recent list, then the notices;
    // mapsChanged also makes the tree relist.
    const MapRef ref = RefOf(rel);
    OpenMapMoved(ref);
    Remember(rel);
    emit mapsChanged();
    emit mapOpened();
    emit dirtyChanged();
    return true;
}

bool EditorSession::SaveDatabase(QString& reason) {
    if (!db_) return false;
    SaveResult r = db_->save();
    // Same three-way choice as Save. On a reload that fails, the break leaves r as the reload's
    // result, so its message becomes the reason.
    if (r.changedOnDisk) {
        switch (AskChangedOnDisk(QStringLiteral("gamedata.vx3"))) {
            case 0: r = db_->save(true); break;
            case 1:
                r = db_->reload();
                if (r.ok) {
                    emit status(QStringLiteral("Az adatbázis újra beolvasva a lemezről."));
                    return true;
                }
                break;
            default: break;
        }
    }
    if (!r.ok) reason = Utf(r.message);
    return r.ok;
}

int EditorSession::AskChangedOnDisk(const QString& file) {
    const QString text = QStringLiteral("A fájlt (") + file +
                         QStringLiteral(") a megnyitása vagy legutóbbi mentése óta más megváltoztatta.\n"
                                        "Felülírás: a te változatod kerül a fájlba, az övé elvész.\n"
                                        "Újratöltés: az övé töltődik be, a te változtatásaid elvesznek.");
    // Returns the index of the chosen button in the order Felülírás, Újratöltés, Mégse. Callers
    // treat 0 and 1 and read anything else as Mégse.
    return ask_.Choose(QStringLiteral("Mentés"), text,
                       {QStringLiteral("Felülírás"), QStringLiteral("Újratöltés"), QStringLiteral("Mégse")});
}

}  // namespace rw
