// The session's maps and files: opening a map by the project's relative
// path or the file dialog's absolute one, saving, and the maps last opened
// in each project (a per-user setting).
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "common/Text.h"
#include "edit/MapDocument.h"
#include "editor/main/EditorSession.h"
#include "editor/widgets/UndoAdapter.h"
#include "root/Unit1.h"

namespace rw {

namespace {

QString Utf(const std::string& cp1250) { return QString::fromStdString(Cp1250ToUtf8(cp1250)); }
constexpr int kRecentCount = 8;

// The settings key of a project: its folder, whatever the spelling of its path.
QString ProjectKey(const std::string& project) {
    const QString canon = QFileInfo(QString::fromStdString(project)).canonicalFilePath();
    return QStringLiteral("recentMaps/") +
           QString::fromLatin1(QCryptographicHash::hash(canon.toUtf8(), QCryptographicHash::Sha1).toHex());
}

}  // namespace

QStringList EditorSession::recentMaps() const {
    return QSettings(QStringLiteral("Realmwright3D"), QStringLiteral("editor")).value(ProjectKey(project_)).toStringList();
}

void EditorSession::Remember(const std::string& rel) {
    QSettings settings(QStringLiteral("Realmwright3D"), QStringLiteral("editor"));
    QStringList list = settings.value(ProjectKey(project_)).toStringList();
    const QString name = QString::fromStdString(rel);
    list.removeAll(name);
    list.prepend(name);
    while (list.size() > kRecentCount) list.removeLast();
    settings.setValue(ProjectKey(project_), list);
}

// ---- maps and files -----------------------------------------------------------------

bool EditorSession::MapInProject(const QString& path, QString& rel, QString& reason) const {
    rel = path;
    rel.replace('\\', '/');
    if (QFileInfo(rel).isAbsolute()) {
        // The file dialog's path, inside this project's "maps/" folder (links resolved).
        const QString maps = QFileInfo(mapsFolder()).canonicalFilePath();
        const QString file = QFileInfo(rel).canonicalFilePath();
        if (file.isEmpty()) {
            reason = QStringLiteral("a fájl nem létezik.");
            return false;
        }
        const QString inside = maps.isEmpty() ? QString() : QDir(maps).relativeFilePath(file);
        if (inside.isEmpty() || inside.startsWith(QStringLiteral("../")) || QFileInfo(inside).isAbsolute()) {
            reason = QStringLiteral("a fájl nincs a projekt térképmappájában (") + mapsFolder() +
                     QStringLiteral("); csak onnan nyitható meg térkép.");
            return false;
        }
        rel = QStringLiteral("maps/") + inside;
    }
    if (!rel.startsWith(QStringLiteral("maps/")) || !rel.endsWith(QStringLiteral(".map"))) {
        reason = QStringLiteral("a térkép a projekt maps mappájában lévő .map fájl lehet.");
        return false;
    }
    return true;
}

bool EditorSession::OpenMap(const QString& path, QString& reason) {
    if (!tools_) return false;
    if (!editorMode()) {
        reason = QStringLiteral("játék közben nem nyitható meg térkép.");
        return false;
    }
    QString rel;
    if (!MapInProject(path, rel, reason)) return false;
    const std::string cp = Utf8ToCp1250(rel.toStdString());
    const size_t slash = cp.rfind('/');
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
    map_->setFilePath(full);
    map_->reset();
    mapUndo_->Sync();
    // Loading a map shows its chipset.
    if (root_->ready.sheetKind >= 0 && root_->ready.sheetKind <= 2) tools_->SheetShown(root_->ready.sheetKind);
    Remember(rel.toStdString());
    emit mapOpened();
    emit dirtyChanged();
    Notice();
    return true;
}

bool EditorSession::Save(QString& reason) {
    if (!tools_ || root_->maps.open.file.empty()) {
        reason = QStringLiteral("nincs megnyitott térkép.");
        return false;
    }
    if (!editorMode()) {
        // What plays is the game's state, not the author's map.
        reason = QStringLiteral("játék közben a térkép nem menthető.");
        return false;
    }
    const SaveResult r = map_->save();
    emit dirtyChanged();
    if (!r.ok) reason = Utf(r.message);
    return r.ok;
}

}  // namespace rw
