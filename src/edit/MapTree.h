// The project's "maps/" folder as the map tree shows it, and the tree's
// file operations: a new folder, deleting, moving by drag and drop, and the
// map settings' limits.
//
// Tree paths are relative to the project folder, with forward slashes, in
// the file system's bytes (UTF-8): "maps/" for the root, "maps/a/b/" for a
// folder, "maps/a/b.map" for a file. Every operation takes its paths from
// the tree and checks them again before touching the disk: a name with
// "..", "." or a separator, an absolute path, or a path that leaves the
// "maps/" folder through a link is refused, and nothing outside "maps/" is
// ever deleted or moved. Messages are Hungarian, in Windows-1250.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace rw {

struct MapTreeNode {
    std::string name;        // the entry's name ("maps" for the root)
    int32_t parent = -1;     // -1 for the root
    int32_t firstChild = -1;
    int32_t nextSibling = -1;
    int32_t childCount = 0;  // the children are the nodes firstChild .. firstChild + childCount - 1
    bool folder = false;     // a directory (the root too)
};

// What a click on a node selects: the folder the node is in (or is) and,
// for a file, its name. `file` ending in ".map" makes it the map to load.
struct MapTreeSelection {
    std::string folder = "maps/";
    std::string file;
    bool isMap() const;
    std::string path() const { return folder + file; }
};

class MapTree {
public:
    // Lists `mapsDir` (the project's "maps" folder) and everything below it:
    // node 0 is the root, then one node for each entry, each folder's entries
    // in byte order of their names, side by side. A link is shown but never followed. A
    // folder that cannot be read shows empty. False when `mapsDir` itself
    // cannot be read (the tree is then the root alone).
    bool Build(const std::string& mapsDir);

    const std::vector<MapTreeNode>& nodes() const { return nodes_; }
    const MapTreeNode& node(int i) const { return nodes_[size_t(i)]; }
    int size() const { return int(nodes_.size()); }
    // Bytes the tree holds (its nodes and their names).
    size_t memoryBytes() const;

    // "maps/" + the folders from the root down, each with "/", and for a file
    // its name: "maps/a/b.map", "maps/a/" for the folder a, "maps/" for the root.
    std::string TreePath(int i) const;
    MapTreeSelection Select(int i) const;
    // The node of a tree path, -1 when there is none.
    int Find(const std::string& treePath) const;
    // Whether `i` lies inside folder `folder` (at any depth, not itself).
    bool IsBelow(int i, int folder) const;

    // Drag over: a drop of `dragged` on `target` may go ahead (not the root,
    // not onto itself, not onto its own folder).
    bool MayDrop(int dragged, int target) const;
    // The folder node a drop on `target` goes into: the target, or its
    // folder when it is a file.
    int DropFolder(int target) const;

private:
    std::vector<MapTreeNode> nodes_;
};

// ---- names and paths ---------------------------------------------------------------

// One entry name as the author may give it: not empty, not "." or "..", no
// separator ('/' or '\\') and no control characters, at most 255 bytes.
bool ValidEntryName(const std::string& name);
// A tree path of an entry under "maps/" (not the root), every part a valid name.
bool ValidTreePath(const std::string& treePath);
// The folder's tree path ("maps/" or "maps/a/b/") is valid.
bool ValidTreeFolder(const std::string& folder);

// ---- file operations ---------------------------------------------------------------

struct TreeResult {
    bool ok = false;
    std::string message;    // Windows-1250; empty on success
    std::string newPath;    // a move's new tree path; a new folder's tree path
};

// The project's folder ending in '/' (or not); every path below is under it.
// Makes folder `name` inside `folder` ("maps/" or "maps/a/").
TreeResult MakeMapFolder(const std::string& project, const std::string& folder, const std::string& name);
// Deletes the entry at `treePath`, with everything in it.
TreeResult DeleteTreeEntry(const std::string& project, const std::string& treePath);
// Moves the entry at `treePath` into `destFolder`. Refused, with the message
// the author sees, when the folder already holds an entry of that name or a
// folder would go into itself or one of its own folders; an existing entry
// is never replaced.
TreeResult MoveTreeEntry(const std::string& project, const std::string& treePath, const std::string& destFolder);
// Where the map at `openPath` is after `from` moved to `to` (a file, or a
// folder the map lies in); empty when the move did not touch it.
std::string FollowMove(const std::string& openPath, const std::string& from, const std::string& to);
// Whether the entry at `treePath` is the map at `openPath` or holds it.
bool Holds(const std::string& treePath, const std::string& openPath);
// The full path of a tree path under the project, after the checks above;
// empty when it is refused.
std::string TreeFilePath(const std::string& project, const std::string& treePath);

// ---- the map settings' sizes --------------------------------------------------------

enum class MapSizeBox { Levels, X, Y };
// A size box's value when it loses the focus: its number, or the minimum
// when the text is not a number, limited to the box's range (x and y have a
// larger minimum on a repeating map).
int LimitMapSize(MapSizeBox box, const std::string& text, bool repeating);
int MapSizeMin(MapSizeBox box, bool repeating);
int MapSizeMax(MapSizeBox box);

}  // namespace rw
