// The map tree (TMapExpl, "Térképfa"): the project's "maps/" folder as a
// tree, rebuilt each time it shows and whenever the folder changes on disk.
// A click selects a folder or a map, a double click opens a map (the open
// one saved first), the pop-up menu makes a map or a folder or deletes the
// selection after asking, and dragging moves the selected entries into a
// folder. The file work and its checks are the editing core's (MapTree).
#pragma once
#include <QAbstractItemModel>
#include <QIcon>
#include <QTreeView>
#include <functional>
#include <QWidget>

#include "edit/MapTree.h"

class QFileSystemWatcher;
class QTimer;

namespace rw {

class EditorSession;
class MapSettingsDialog;
class MapTreeWindow;

// The tree's items, read straight from its nodes (a node's index is its
// number in the tree); drags carry tree paths and drops go to the window.
class MapTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    MapTreeModel(MapTreeWindow& w, const MapTree& tree, QObject* parent);
    // `build` changes the tree; the views start afresh.
    void Rebuilt(const std::function<void()>& build);
    // The node shown in bold: the map being edited (-1: none).
    void SetOpenNode(int node);
    QModelIndex IndexOf(int node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    bool hasChildren(const QModelIndex& parent = {}) const override { return rowCount(parent) > 0; }
    QVariant data(const QModelIndex& i, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    MapTreeWindow& w_;
    const MapTree& tree_;
    mutable QIcon icons_[3];   // the root, a folder, any other entry (made when first drawn)
    int open_ = -1;
};

// The view: a drag moves files through the drop, never by removing rows.
class MapTreeView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

protected:
    void startDrag(Qt::DropActions supported) override;
};

class MapTreeWindow : public QWidget {
    Q_OBJECT
public:
    MapTreeWindow(EditorSession& s, MapSettingsDialog& settings, QWidget* parent);

    // Shows the window with the tree built afresh.
    void Open();
    // Lists "maps/" again, keeping the opened folders and the selection.
    void Rebuild();

    const MapTree& tree() const { return tree_; }
    const MapTreeSelection& selection() const { return sel_; }
    // Drag over and drop (from the model): the dragged tree paths onto the
    // node of `target`.
    bool MayDrop(const QStringList& paths, const QModelIndex& target) const;
    void Drop(const QStringList& paths, const QModelIndex& target);
    QString PathOf(const QModelIndex& i) const;
    int NodeOf(const QModelIndex& i) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Select(const QModelIndex& i);
    void KeepSiblings();
    void DoubleClick(const QModelIndex& i);
    void NewMap();
    void NewFolder();
    void DeleteSelected();
    void Watch();
    void MarkOpenMap();
    void Say(const QString& text);

    EditorSession& s_;
    MapSettingsDialog& settings_;
    MapTree tree_;
    MapTreeSelection sel_;
    MapTreeView* view_ = nullptr;
    MapTreeModel* model_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* later_ = nullptr;   // a rebuild after the folder changed on disk
    bool building_ = false;
};

}  // namespace rw
