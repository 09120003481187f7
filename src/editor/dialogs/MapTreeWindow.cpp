/*
 * Shows the project's maps folder as a tree of a root, folders and maps, and lets the author open,
 * create, delete and move entries. MapTreeModel exposes the MapTree nodes by number: an index's
 * internal id is its node number, its row is its place among its parent's children, and node 0,
 * the root, is the only top row. MapTreeWindow owns tree_ and rebuilds it from disk when shown, on
 * mapsChanged, and shortly after a watched folder changes. A rebuild restores expanded folders,
 * the current node and the selection by path. A drag carries tree paths as newline-separated text
 * under kMime; the window checks each drop and moves the files.
 */
#include "editor/dialogs/MapTreeWindow.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QFileSystemWatcher>
#include <QMimeData>
#include <QFont>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

#include "common/Text.h"
#include "editor/dialogs/MapSettingsDialog.h"
#include "editor/main/Ask.h"
#include "editor/main/EditorSession.h"

namespace rw {

namespace {

// A format of its own: drops are accepted only from this tree.
const char* const kMime = "application/x-rw3d-maptree";

QString Utf(const std::string& cp1250) { return QString::fromStdString(Cp1250ToUtf8(cp1250)); }

// Null or foreign data gives an empty list, which MayDrop refuses.
QStringList PathsOf(const QMimeData* data) {
    if (!data || !data->hasFormat(QString::fromLatin1(kMime))) return {};
    return QString::fromUtf8(data->data(QString::fromLatin1(kMime))).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

// ---- the model and the view ------------------------------------------------------------

MapTreeModel::MapTreeModel(MapTreeWindow& w, const MapTree& tree, QObject* parent)
    : QAbstractItemModel(parent), w_(w), tree_(tree) {}

// The tree changes only between the begin and end of the reset, so the view never reads it half
// built. open_ is cleared because node numbers may now mean other entries.
void MapTreeModel::Rebuilt(const std::function<void()>& build) {
    beginResetModel();
    build();
    open_ = -1;
    endResetModel();
}

// Both the old and the new node are repainted; a number with no index, such as -1, is skipped.
void MapTreeModel::SetOpenNode(int node) {
    if (node == open_) return;
    const int before = open_;
    open_ = node;
    for (int n : {before, node})
        if (QModelIndex i = IndexOf(n); i.isValid()) emit dataChanged(i, i, {Qt::FontRole});
}

// A node's children have consecutive numbers from firstChild, so the row is the distance from it.
// If the parent's firstChild is 5, node 7 is row 2.
QModelIndex MapTreeModel::IndexOf(int node) const {
    if (node < 0 || node >= tree_.size()) return {};
    if (node == 0) return createIndex(0, 0, quintptr(0));
    return createIndex(node - tree_.node(tree_.node(node).parent).firstChild, 0, quintptr(node));
}

// At the top only row 0, the root, exists. Under a node, row r is node firstChild + r, and a row
// past childCount gives an invalid index.
QModelIndex MapTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0 || tree_.size() == 0) return {};
    if (!parent.isValid()) return row == 0 ? IndexOf(0) : QModelIndex();
    const MapTreeNode& p = tree_.node(int(parent.internalId()));
    return row < p.childCount ? createIndex(row, 0, quintptr(p.firstChild + row)) : QModelIndex();
}

QModelIndex MapTreeModel::parent(const QModelIndex& child) const {
    // The root and invalid indexes have no parent.
    if (!child.isValid() || child.internalId() == 0) return {};
    return IndexOf(tree_.node(int(child.internalId())).parent);
}

int MapTreeModel::rowCount(const QModelIndex& parent) const {
    if (tree_.size() == 0) return 0;
    // A non-empty tree has exactly one top row, the root.
    if (!parent.isValid()) return 1;
    return tree_.node(int(parent.internalId())).childCount;
}

QVariant MapTreeModel::data(const QModelIndex& i, int role) const {
    if (!i.isValid()) return {};
    const int n = int(i.internalId());
    const MapTreeNode& node = tree_.node(n);
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(node.name);
        case Qt::DecorationRole: {
            // The icons are fetched from the style on first request and kept.
            if (icons_[0].isNull()) {
                QStyle* st = QApplication::style();
                icons_[0] = st->standardIcon(QStyle::SP_DriveHDIcon);
                icons_[1] = st->standardIcon(QStyle::SP_DirIcon);
                icons_[2] = st->standardIcon(QStyle::SP_FileIcon);
            }
            // The root gets a drive icon, folders a folder icon and maps a file icon.
            return icons_[n == 0 ? 0 : (node.folder ? 1 : 2)];
        }
        case Qt::FontRole: {
            if (n != open_) return {};
            QFont f;
            f.setBold(true);
            return f;
        }
        default: return {};
    }
}

Qt::ItemFlags MapTreeModel::flags(const QModelIndex& i) const {
    if (!i.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    // Every node accepts drops, leaving the decision to MayDrop; only the root cannot be dragged.
    if (i.internalId() != 0) f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList MapTreeModel::mimeTypes() const { return {QString::fromLatin1(kMime)}; }

QMimeData* MapTreeModel::mimeData(const QModelIndexList& indexes) const {
    QStringList paths;
    for (const QModelIndex& i : indexes)
        if (i.column() == 0 && !paths.contains(w_.PathOf(i))) paths << w_.PathOf(i);
    auto* d = new QMimeData;
    d->setData(QString::fromLatin1(kMime), paths.join('\n').toUtf8());
    return d;
}

bool MapTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent) const {
    return w_.MayDrop(PathsOf(data), parent);
}

bool MapTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent) {
    const QStringList paths = PathsOf(data);
    // The paths are checked again, since the data at the drop need not be what was checked while
    // hovering.
    if (!w_.MayDrop(paths, parent)) return false;
    w_.Drop(paths, parent);
    return true;
}

// Replaces the view's own startDrag, which after a move removes the dragged rows itself. Only
// selected nodes other than the root are dragged.
void MapTreeView::startDrag(Qt::DropActions) {
    QModelIndexList dragged;
    for (const QModelIndex& i : selectedIndexes())
        if (i.flags() & Qt::ItemIsDragEnabled) dragged << i;
    if (dragged.isEmpty()) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(model()->mimeData(dragged));
    // The drop moved the files and rebuilt the tree: no rows are taken here.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

// ---- the window ---------------------------------------------------------------------------

MapTreeWindow::MapTreeWindow(EditorSession& s, MapSettingsDialog& settings, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), s_(s), settings_(settings) {
    setObjectName(QStringLiteral("TMapExpl"));
    setWindowTitle(QStringLiteral("Térképfa"));
    resize(260, 420);
    model_ = new MapTreeModel(*this, tree_, this);
    view_ = new MapTreeView(this);
    view_->setObjectName(QStringLiteral("TreeView1"));
    view_->setModel(model_);
    view_->setHeaderHidden(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setDragEnabled(true);
    view_->setAcceptDrops(true);
    view_->setDropIndicatorShown(true);
    view_->setDragDropMode(QAbstractItemView::DragDrop);
    view_->setDragDropOverwriteMode(true);   // a drop goes onto the node under the mouse
    view_->setDefaultDropAction(Qt::MoveAction);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    // The pop-up menu.
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each menu entry holds its object name, its text and the slot it runs.
    struct Item { const char* name; const char* text; void (MapTreeWindow::*run)(); };
    const Item items[] = {{"Ujterkep1", "Új térkép", &MapTreeWindow::NewMap},
                          {"Ujmappa1", "Új mappa", &MapTreeWindow::NewFolder},
                          {"Kijeloltorlese1", "Kijelölt törlése", &MapTreeWindow::DeleteSelected}};
    for (const Item& it : items) {
        auto* a = new QAction(QString::fromUtf8(it.text), view_);
        a->setObjectName(QString::fromLatin1(it.name));
        view_->addAction(a);
        connect(a, &QAction::triggered, this, it.run);
    }

    // The current node decides sel_, which the menu actions use.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now) { Select(now); });
    // After each selection change, rows outside the current node's folder are dropped.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MapTreeWindow::KeepSiblings);
    connect(view_, &QTreeView::doubleClicked, this, &MapTreeWindow::DoubleClick);
    connect(&s_, &EditorSession::mapOpened, this, &MapTreeWindow::MarkOpenMap);
    connect(&s_, &EditorSession::mapsChanged, this, [this] {
        if (isVisible()) Rebuild();
    });

    // A map added or removed outside the editor shows up.
    watcher_ = new QFileSystemWatcher(this);
    later_ = new QTimer(this);
    later_->setSingleShot(true);
    later_->setInterval(150);
    // Each change restarts the 150 ms single-shot timer, so a burst of changes gives one rebuild.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, later_, qOverload<>(&QTimer::start));
    connect(later_, &QTimer::timeout, this, [this] {
        if (isVisible()) Rebuild();
    });
}

void MapTreeWindow::Open() {
    // show() on a visible window sends no show event, so the rebuild is done here; otherwise
    // showEvent does it.
    if (isVisible()) Rebuild();
    show();
    raise();
}

void MapTreeWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    Rebuild();
}

QString MapTreeWindow::PathOf(const QModelIndex& i) const {
    const int n = NodeOf(i);
    // An index of another model gives an empty path.
    return n >= 0 ? QString::fromStdString(tree_.TreePath(n)) : QString();
}

int MapTreeWindow::NodeOf(const QModelIndex& i) const {
    // An invalid index, one of another model, or an id outside the tree all give -1.
    if (!i.isValid() || i.model() != model_) return -1;
    const int n = int(i.internalId());
    return n >= 0 && n < tree_.size() ? n : -1;
}

void MapTreeWindow::Rebuild() {
    if (!s_.started()) return;
    // Node numbers can change with each build, so open folders and selections are saved by path.
    // building_ keeps Select and KeepSiblings quiet while they are put back.
    building_ = true;
    // What the author had open and selected, by path.
    QSet<QString> expanded;
    QStringList selected;
    for (int n = 0; n < tree_.size(); ++n)
        if (tree_.node(n).folder && view_->isExpanded(model_->IndexOf(n))) expanded.insert(PathOf(model_->IndexOf(n)));
    for (const QModelIndex& i : view_->selectionModel()->selectedRows()) selected << PathOf(i);
    const QString current = PathOf(view_->currentIndex());

    model_->Rebuilt([&] { tree_.Build(s_.mapsFolder().toStdString()); });
    // The root is always expanded, whatever it was before.
    view_->expand(model_->IndexOf(0));
    auto indexOf = [&](const QString& path) { return model_->IndexOf(tree_.Find(path.toStdString())); };
    for (const QString& p : expanded)
        if (QModelIndex i = indexOf(p); i.isValid()) view_->expand(i);
    if (QModelIndex i = indexOf(current); i.isValid())
        view_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    for (const QString& p : selected)
        if (QModelIndex i = indexOf(p); i.isValid()) view_->selectionModel()->select(i, QItemSelectionModel::Select);
    building_ = false;
    // sel_ is updated once, from the restored current node.
    Select(view_->currentIndex());
    MarkOpenMap();
    Watch();
}

void MapTreeWindow::Watch() {
    // All watched folders are dropped before the new tree's folders are added, so a removed folder
    // is no longer watched.
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    const QString maps = s_.mapsFolder();
    QStringList folders;
    for (int i = 0; i < tree_.size(); ++i)
        if (tree_.node(i).folder) folders << maps + QString::fromStdString(tree_.TreePath(i)).mid(5);
    watcher_->addPaths(folders);
}

void MapTreeWindow::MarkOpenMap() { model_->SetOpenNode(tree_.Find(s_.mapName().toStdString())); }

// ---- selection and double click -------------------------------------------------------------

void MapTreeWindow::Select(const QModelIndex& i) {
    // Changes of the current node during a rebuild are ignored; Rebuild calls Select itself at the
    // end.
    if (building_) return;
    sel_ = tree_.Select(NodeOf(i));
}

void MapTreeWindow::KeepSiblings() {
    // Several nodes are selected only among siblings: those of the current
    // node's folder stay.
    if (building_) return;
    const QModelIndex cur = view_->currentIndex();
    if (!cur.isValid()) return;
    for (const QModelIndex& i : view_->selectionModel()->selectedRows())
        if (i.parent() != cur.parent()) view_->selectionModel()->select(i, QItemSelectionModel::Deselect);
}

void MapTreeWindow::DoubleClick(const QModelIndex& i) {
    const int n = NodeOf(i);
    // The root (0), invalid indexes (-1) and folders are not opened.
    if (n <= 0 || tree_.node(n).folder) return;
    const MapTreeSelection s = tree_.Select(n);
    if (!s.isMap()) return;
    QString why;
    if (!s_.OpenTreeMap(QString::fromStdString(s.path()), why))
        Say(QStringLiteral("A térkép (") + QString::fromStdString(s.path()) + QStringLiteral(") nem nyitható meg: ") + why);
    MarkOpenMap();
}

// ---- the pop-up menu -------------------------------------------------------------------------

void MapTreeWindow::NewMap() {
    // Beside a selected map, inside a selected folder, or at the top.
    settings_.OpenForNew(QString::fromStdString(sel_.folder));
}

void MapTreeWindow::NewFolder() {
    QString name;
    // A cancelled prompt or an empty name makes no folder.
    if (!s_.ask().InputText(QStringLiteral("Új mappa létrehozása"), QString::fromStdString(sel_.folder), name) ||
        name.isEmpty())
        return;
    // The folder is made in sel_.folder, the selected folder or the folder of a selected map.
    const TreeResult r = MakeMapFolder(s_.projectFolder(), sel_.folder, name.toStdString());
    if (!r.ok) Say(Utf(r.message));
    // The tree is rebuilt even when making the folder failed.
    Rebuild();
}

void MapTreeWindow::DeleteSelected() {
    const int n = NodeOf(view_->currentIndex());
    // The current index only guards against the root and no selection; the path deleted is sel_'s.
    if (n <= 0) return;   // the root is never deleted
    const std::string path = sel_.path();
    // Holds reports whether the deleted path is or contains the open map, and then the question
    // adds a warning about unsaved changes.
    const bool open = Holds(path, s_.mapName().toStdString());
    QString question = QStringLiteral("Biztosan törlöd? (") + QString::fromStdString(path) + QStringLiteral(")");
    if (open && s_.mapDirty())
        question += QStringLiteral("\nA megnyitott térkép nem mentett változásai nem kerülnek fájlba, "
                                   "a térkép a szerkesztőben marad.");
    if (!s_.ask().Confirm(QStringLiteral("Térképfa"), question)) return;
    const TreeResult r = DeleteTreeEntry(s_.projectFolder(), path);
    // A failure is shown. When the open map's file went, the status bar says the map stays in the
    // editor.
    if (!r.ok) Say(Utf(r.message));
    else if (open)
        emit s_.status(QStringLiteral("A megnyitott térkép fájlja törölve: ") + s_.mapName() +
                       QStringLiteral("; a térkép a szerkesztőben marad."));
    Rebuild();
}

// ---- drag and drop -----------------------------------------------------------------------------

bool MapTreeWindow::MayDrop(const QStringList& paths, const QModelIndex& target) const {
    const int t = NodeOf(target);
    // An empty list or a target that is not a node of this tree is refused.
    if (paths.isEmpty() || t < 0) return false;
    for (const QString& p : paths)
        if (!tree_.MayDrop(tree_.Find(p.toStdString()), t)) return false;
    return true;
}

void MapTreeWindow::Drop(const QStringList& paths, const QModelIndex& target) {
    // DropFolder turns the target node into the folder that receives the entries.
    const std::string dest = tree_.TreePath(tree_.DropFolder(NodeOf(target)));
    // Each entry is moved on its own; a failure is shown and the rest still move. The tree is
    // rebuilt once at the end.
    for (const QString& p : paths) {
        const TreeResult r = MoveTreeEntry(s_.projectFolder(), p.toStdString(), dest);
        if (!r.ok) {
            Say(Utf(r.message));
            continue;
        }
        // The map being edited stays open in its new place.
        s_.TreeEntryMoved(p, QString::fromStdString(r.newPath));
    }
    Rebuild();
}

// Every message of the tree window appears under the title "Térképfa".
void MapTreeWindow::Say(const QString& text) { s_.ask().Inform(QStringLiteral("Térképfa"), text); }

}  // namespace rw

#include "moc_MapTreeWindow.cpp"
