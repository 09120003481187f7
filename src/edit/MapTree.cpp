/*
 * Builds an in-memory tree of the maps folder, translates between tree nodes and "maps/…" paths,
 * and creates, deletes and moves entries on disk. All nodes live in one vector: node 0 is the
 * "maps" root, and each folder's children form one consecutive block chained by sibling links. In
 * a tree path a folder ends with '/' and a file does not. Before any disk operation, a path is
 * turned into a file path only when the folder it lies in resolves inside the project's maps
 * folder after links are followed. The file also holds the size limits of the map settings dialog.
 */
#include "edit/MapTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "common/Bytes.h"
#include "common/Numbers.h"
#include "common/Text.h"

namespace rw {

namespace fs = std::filesystem;

namespace {

bool EndsWith(const std::string& s, const std::string& end) {
    // An empty end always matches.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// compare() stops at the end of s, so a shorter s never matches a longer non-empty start.
bool StartsWith(const std::string& s, const std::string& start) { return s.compare(0, start.size(), start) == 0; }

// The last name of a tree path ("b.map" of "maps/a/b.map", "a" of "maps/a/").
std::string LastName(const std::string& treePath) {
    std::string p = treePath;
    // The trailing slash goes first so that a folder path yields its own name.
    if (!p.empty() && p.back() == '/') p.pop_back();
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string Join(const std::string& project, const std::string& rel) {
    if (project.empty()) return rel;
    // A trailing slash on the project is not doubled: "proj/" and "maps/a.map" give
    // "proj/maps/a.map".
    return project.back() == '/' ? project + rel : project + "/" + rel;
}

// Whether `path` lies inside `dir` (both canonical) or is it.
bool Inside(const fs::path& path, const fs::path& dir) {
    // Compares whole path elements, so "/p/maps/a" is inside "/p/maps" but "/p/mapsx" is not.
    auto d = dir.begin(), p = path.begin();
    for (; d != dir.end(); ++d, ++p)
        if (p == path.end() || *p != *d) return false;
    return true;
}

// Reads one folder's entries: name and whether it is a folder (a link is
// not one, wherever it points).
bool ListFolder(const std::string& path, std::vector<std::pair<std::string, bool>>& out) {
    out.clear();
    DIR* d = opendir(path.c_str());
    // An unreadable folder gives false with out left empty.
    if (!d) return false;
    const int fd = dirfd(d);
    while (const dirent* e = readdir(d)) {
        const char* n = e->d_name;
        // Skips the "." and ".." entries.
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        bool folder = e->d_type == DT_DIR;
        // When the file system does not report the type, fstatat without following links decides,
        // so a link to a folder still does not count as one.
        if (e->d_type == DT_UNKNOWN) {
            struct stat st{};
            folder = fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        out.emplace_back(n, folder);
    }
    closedir(d);
    // Sorted by name and then by the folder flag, so the order does not depend on what readdir
    // returns.
    std::sort(out.begin(), out.end());
    return true;
}

}  // namespace

// A folder selection has an empty file name and is never a map.
bool MapTreeSelection::isMap() const { return EndsWith(file, ".map"); }

// ---- the tree ---------------------------------------------------------------------------

bool MapTree::Build(const std::string& mapsDir) {
    // Swapping with an empty vector releases the old capacity, which clear() would keep.
    std::vector<MapTreeNode>().swap(nodes_);
    nodes_.push_back(MapTreeNode{"maps", -1, -1, -1, 0, true});
    std::vector<std::pair<std::string, bool>> entries;
    std::string path = mapsDir;
    if (!path.empty() && path.back() != '/') path += '/';
    // Depth first, one folder's entries in a row; `path` grows and shrinks.
    struct Walk {
        MapTree& t;
        std::vector<std::pair<std::string, bool>>& entries;
        std::string& path;
        // Appends all entries of the folder at path as one block before descending. For example,
        // maps holding "a" (a folder) and "b.map" gives nodes 1 and 2 linked as siblings, and a's
        // children start at node 3.
        bool List(int parent) {
            // A subfolder that cannot be listed keeps no children; Build() returns false only when
            // the maps folder itself fails.
            if (!ListFolder(path, entries)) return false;
            const int first = t.size();
            const int n = int(entries.size());
            for (int k = 0; k < n; ++k)
                t.nodes_.push_back(MapTreeNode{std::move(entries[size_t(k)].first), parent, -1,
                                               k + 1 < n ? first + k + 1 : -1, 0, entries[size_t(k)].second});
            if (n) t.nodes_[size_t(parent)].firstChild = first;
            t.nodes_[size_t(parent)].childCount = n;
            for (int k = 0; k < n; ++k) {
                if (!t.nodes_[size_t(first + k)].folder) continue;
                // The path is cut back after each subfolder, so the next sibling's path is built
                // from the parent folder's path.
                const size_t keep = path.size();
                path += t.nodes_[size_t(first + k)].name;
                path += '/';
                List(first + k);
                path.resize(keep);
            }
            return true;
        }
    } walk{*this, entries, path};
    const bool ok = walk.List(0);
    // The tree is built once and then only read, so the spare capacity is released.
    nodes_.shrink_to_fit();
    return ok;
}

size_t MapTree::memoryBytes() const {
    size_t n = sizeof(*this) + nodes_.capacity() * sizeof(MapTreeNode);
    for (const MapTreeNode& m : nodes_)
        if (m.name.capacity() > std::string().capacity()) n += m.name.capacity() + 1;
    return n;
}

std::string MapTree::TreePath(int i) const {
    if (i < 0 || i >= size()) return {};
    std::vector<int> up;
    // Collects the nodes up to but not including the root, then appends their names from the top
    // down. A file "b.map" in folder "a" gives "maps/a/b.map", folder "a" gives "maps/a/", and
    // node 0 gives "maps/".
    for (int k = i; k > 0; k = nodes_[size_t(k)].parent) up.push_back(k);
    std::string p = "maps/";
    for (auto it = up.rbegin(); it != up.rend(); ++it) {
        p += nodes_[size_t(*it)].name;
        if (nodes_[size_t(*it)].folder) p += '/';
    }
    return p;
}

MapTreeSelection MapTree::Select(int i) const {
    MapTreeSelection s;
    // The root and out-of-range indices give an empty selection.
    if (i <= 0 || i >= size()) return s;
    const MapTreeNode& n = nodes_[size_t(i)];
    // A file selects its parent folder plus its own name; a folder selects itself with no file.
    if (!n.folder) {
        s.file = n.name;
        s.folder = TreePath(n.parent);
    } else {
        s.folder = TreePath(i);
    }
    return s;
}

int MapTree::Find(const std::string& treePath) const {
    if (!StartsWith(treePath, "maps/") || nodes_.empty()) return -1;
    int at = 0;
    // 5 is the length of "maps/".
    size_t p = 5;
    while (p < treePath.size()) {
        size_t e = treePath.find('/', p);
        // A name followed by '/' must match a folder and a final name without one must match a
        // file, so "maps/a" does not find folder "a".
        const bool folder = e != std::string::npos;
        if (!folder) e = treePath.size();
        const std::string_view name(treePath.data() + p, e - p);
        int c = nodes_[size_t(at)].firstChild;
        while (c >= 0 && !(nodes_[size_t(c)].name == name && nodes_[size_t(c)].folder == folder))
            c = nodes_[size_t(c)].nextSibling;
        // "maps/" alone never enters the loop and gives 0, the root.
        if (c < 0) return -1;
        at = c;
        p = e + 1;
    }
    return at;
}

bool MapTree::IsBelow(int i, int folder) const {
    if (i < 0 || i >= size() || folder < 0 || folder >= size()) return false;
    // Only ancestors count, so a node is not below itself.
    for (int k = nodes_[size_t(i)].parent; k >= 0; k = nodes_[size_t(k)].parent)
        if (k == folder) return true;
    return false;
}

bool MapTree::MayDrop(int dragged, int target) const {
    if (dragged <= 0 || dragged >= size() || target < 0 || target >= size()) return false;
    // The root cannot be dragged, and dropping onto itself or onto its current parent is refused.
    return target != dragged && target != nodes_[size_t(dragged)].parent;
}

int MapTree::DropFolder(int target) const {
    if (target < 0 || target >= size()) return -1;
    // Dropping onto a file means dropping into the folder that holds it.
    return nodes_[size_t(target)].folder ? target : nodes_[size_t(target)].parent;
}

// ---- names and paths ------------------------------------------------------------------

bool ValidEntryName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    // Control characters, DEL and both slash kinds are refused; bytes from 0x80 up pass, so UTF-8
    // names are accepted.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
    return true;
}

namespace {

// The names of a tree path after "maps/"; false when one is not valid.
bool Names(const std::string& treePath, std::vector<std::string>& names, bool& folder) {
    if (!StartsWith(treePath, "maps/")) return false;
    // The trailing slash decides folder or file; back() has a character because the path starts
    // with "maps/".
    folder = treePath.back() == '/';
    // Strips "maps/" and, for a folder, the final slash.
    const std::string rest = treePath.substr(5, treePath.size() - 5 - (folder ? 1 : 0));
    names.clear();
    // With nothing after the prefix, only the folder form ("maps/") is valid, with no names.
    if (rest.empty()) return folder;
    size_t p = 0;
    while (true) {
        const size_t e = rest.find('/', p);
        names.push_back(rest.substr(p, e == std::string::npos ? std::string::npos : e - p));
        if (!ValidEntryName(names.back())) return false;
        if (e == std::string::npos) return true;
        p = e + 1;
    }
}

}  // namespace

bool ValidTreePath(const std::string& treePath) {
    std::vector<std::string> names;
    bool folder = false;
    // At least one name is required, so "maps/" is a valid folder but not a valid entry path.
    return Names(treePath, names, folder) && !names.empty();
}

bool ValidTreeFolder(const std::string& folder) {
    std::vector<std::string> names;
    bool isFolder = false;
    return Names(folder, names, isFolder) && isFolder;
}

std::string TreeFilePath(const std::string& project, const std::string& treePath) {
    if (!ValidTreePath(treePath) && !ValidTreeFolder(treePath)) return {};
    std::string rel = treePath;
    if (rel.back() == '/') rel.pop_back();
    const std::string full = Join(project, rel);
    // The folder it lies in must be inside "maps/" after every link is
    // followed; the entry itself may be a link (it is moved or deleted, not
    // what it points to).
    std::error_code ec;
    const fs::path maps = fs::canonical(Join(project, "maps"), ec);
    if (ec) return {};
    // The maps folder itself needs no check of its parent.
    if (rel == "maps") return full;
    // Only the parent is resolved and the last name is kept as written, so a link entry stays the
    // link.
    const fs::path parent = fs::weakly_canonical(fs::path(full).parent_path(), ec);
    if (ec || !Inside(parent, maps)) return {};
    return full;
}

// ---- file operations --------------------------------------------------------------------

TreeResult MakeMapFolder(const std::string& project, const std::string& folder, const std::string& name) {
    TreeResult r;
    // folder ends with '/', so folder + name + "/" is the new folder's tree path.
    const std::string full = ValidEntryName(name) ? TreeFilePath(project, folder + name + "/") : std::string();
    if (full.empty()) {
        r.message = Hu("Érvénytelen mappanév: ") + Utf8ToCp1250(name);
        return r;
    }
    std::error_code ec;
    // create_directory returns false without an error code when the folder already exists, which
    // selects the "already exists" text.
    if (!fs::create_directory(full, ec)) {
        r.message = Hu("A mappa nem hozható létre: ") + Utf8ToCp1250(folder + name) +
                    (ec ? " (" + Utf8ToCp1250(ec.message()) + ")" : Hu(" (már létezik)"));
        return r;
    }
    r.ok = true;
    r.newPath = folder + name + "/";
    return r;
}

TreeResult DeleteTreeEntry(const std::string& project, const std::string& treePath) {
    TreeResult r;
    // ValidTreePath rejects "maps/", so the root is never deleted.
    const std::string full = ValidTreePath(treePath) ? TreeFilePath(project, treePath) : std::string();
    if (full.empty()) {
        r.message = Hu("Ez nem törölhető: ") + Utf8ToCp1250(treePath);
        return r;
    }
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(full, ec);
    // Reads the entry without following links, and the trailing slash must agree with what is on
    // disk. A file path never removes a folder, and a link to a folder is removed only through its
    // file form.
    if (!fs::exists(st) || (treePath.back() == '/') != fs::is_directory(st)) {
        r.message = Hu("A törlés nem sikerült, nincs ilyen: ") + Utf8ToCp1250(treePath);
        return r;
    }
    fs::remove_all(full, ec);   // a link goes, never what it points to
    if (ec) {
        r.message = Hu("A törlés nem sikerült: ") + Utf8ToCp1250(treePath) + " (" + Utf8ToCp1250(ec.message()) + ")";
        return r;
    }
    r.ok = true;
    return r;
}

TreeResult MoveTreeEntry(const std::string& project, const std::string& treePath, const std::string& destFolder) {
    TreeResult r;
    const std::string name = LastName(treePath);
    const std::string shownTarget = Utf8ToCp1250(name) + " (" + Utf8ToCp1250(destFolder + name) + ")";
    const std::string from = ValidTreePath(treePath) ? TreeFilePath(project, treePath) : std::string();
    std::string dest = ValidTreeFolder(destFolder) ? TreeFilePath(project, destFolder) : std::string();
    {
        // The folder that takes it must be inside "maps/" itself, not a link out.
        std::error_code ec;
        const fs::path maps = fs::canonical(Join(project, "maps"), ec);
        // The destination itself is resolved here, links included, because the entry is placed
        // inside it.
        const fs::path real = fs::weakly_canonical(dest, ec);
        if (dest.empty() || ec || !Inside(real, maps)) dest.clear();
    }
    if (from.empty() || dest.empty()) {
        r.message = Hu("Ez nem mozgatható: ") + Utf8ToCp1250(treePath) + " -> " + Utf8ToCp1250(destFolder);
        return r;
    }
    // A folder into itself or one of its own folders would take itself away.
    if (treePath.back() == '/' && StartsWith(destFolder, treePath)) {
        r.message = Hu("Mappa nem mozgatható önmagába vagy a saját almappájába: ") + shownTarget +
                    Hu(". Az átmozgatás nem sikerült");
        return r;
    }
    const std::string to = dest + "/" + name;
    struct stat st{};
    // lstat does not follow links, so even a dangling link at the target blocks the move.
    if (lstat(to.c_str(), &st) == 0) {
        r.message = Hu(S_ISDIR(st.st_mode) ? "Már van ilyen file nevü mappa: " : "Már van ilyen file nevü file: ") +
                    shownTarget + Hu(". Az átmozgatás nem sikerült");
        return r;
    }
    struct stat dst{};
    // Never replaces what appeared there in between.
    if (stat(dest.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode) ||
        renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        r.message = Hu("Nem sikerült átmozgatni a könyvtárat..");
        return r;
    }
    r.ok = true;
    // A folder's new tree path keeps its trailing slash.
    r.newPath = destFolder + name + (treePath.back() == '/' ? "/" : "");
    return r;
}

std::string FollowMove(const std::string& openPath, const std::string& from, const std::string& to) {
    if (openPath.empty() || from.empty()) return {};
    if (openPath == from) return to;
    // Moving folder "maps/a/" to "maps/b/a/" while "maps/a/x.map" is open gives "maps/b/a/x.map";
    // a path the move does not affect gives an empty string.
    if (from.back() == '/' && StartsWith(openPath, from)) return to + openPath.substr(from.size());
    return {};
}

bool Holds(const std::string& treePath, const std::string& openPath) {
    if (treePath.empty() || openPath.empty()) return false;
    // A folder path holds everything beneath it, and a file path holds only itself.
    return openPath == treePath || (treePath.back() == '/' && StartsWith(openPath, treePath));
}

// ---- the map settings' sizes -------------------------------------------------------------

int MapSizeMin(MapSizeBox box, bool repeating) {
    switch (box) {
        case MapSizeBox::Levels: return 1;
        // Repeating maps need at least 32 cells in x and in y.
        case MapSizeBox::X: return repeating ? 32 : 20;
        case MapSizeBox::Y: return repeating ? 32 : 15;
    }
    return 1;
}

int MapSizeMax(MapSizeBox box) { return box == MapSizeBox::Levels ? 30 : 500; }

int LimitMapSize(MapSizeBox box, const std::string& text, bool repeating) {
    const int lo = MapSizeMin(box, repeating), hi = MapSizeMax(box);
    const auto n = ReadInt(text);
    // Text that does not read as a number gives the minimum. For example, X with "900" gives 500,
    // and "abc" on a repeating map gives 32.
    const int v = n ? *n : lo;
    return std::clamp(v, lo, hi);
}

}  // namespace rw
