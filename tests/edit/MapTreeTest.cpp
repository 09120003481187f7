// The map tree's listing, selection, drop rules and file operations on a
// small "maps/" folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/Text.h"
#include "edit/MapTree.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using rw::MapTree;

// maps/: a.map, b/ (c.map, d/ (e.map)), notes.txt, ".." and "." never shown.
struct TreeFolder : ::testing::Test {
    rwtest::TempDir dir;
    // Initialised after dir, as declared; it ends in '/', so the tests append relative paths to it
    // directly.
    std::string project = dir.path() + "/";
    TreeFolder() {
        fs::create_directories(project + "maps/b/d");
        // Touch writes "x" into each file, making the tree described above.
        for (const char* f : {"maps/a.map", "maps/b/c.map", "maps/b/d/e.map", "maps/notes.txt"}) Touch(f);
    }
    void Touch(const std::string& rel, const std::string& text = "x") const { std::ofstream(project + rel) << text; }
    // symlink_status tests the entry itself, so a link counts even when its target is gone, and a
    // deleted link reads as absent.
    bool Exists(const std::string& rel) const { return fs::exists(fs::symlink_status(project + rel)); }
    // Each test builds a fresh tree; a failed Build fails the test but still returns the tree.
    MapTree Tree() const {
        MapTree t;
        EXPECT_TRUE(t.Build(project + "maps"));
        return t;
    }
};

TEST_F(TreeFolder, ListsEveryEntryBelowTheRootInNameOrder) {
    const MapTree t = Tree();
    std::vector<std::string> paths;
    for (int i = 0; i < t.size(); ++i) paths.push_back(t.TreePath(i));
    // Level by level: the root, then its entries in name order, then b's entries, then d's; folder
    // paths end in '/'.
    EXPECT_EQ(paths, (std::vector<std::string>{"maps/", "maps/a.map", "maps/b/", "maps/notes.txt", "maps/b/c.map",
                                               "maps/b/d/", "maps/b/d/e.map"}));
    // Find is the inverse of TreePath for every node.
    for (int i = 0; i < t.size(); ++i) EXPECT_EQ(t.Find(t.TreePath(i)), i);
    // A folder's children lie side by side.
    const rw::MapTreeNode& b = t.node(t.Find("maps/b/"));
    EXPECT_EQ(b.childCount, 2);
    // b's children are contiguous from firstChild: c.map first, then d.
    EXPECT_EQ(t.node(b.firstChild + 1).name, "d");
    EXPECT_EQ(t.Find("maps/b"), -1);        // a folder's path ends in '/'
    EXPECT_EQ(t.Find("maps/a.map/"), -1);
    EXPECT_EQ(t.Find("maps/x.map"), -1);
    // A missing folder gives the root alone.
    MapTree empty;
    // Build reports the missing folder but still leaves the root node, so the size is 1.
    EXPECT_FALSE(empty.Build(project + "nothing"));
    EXPECT_EQ(empty.size(), 1);
}

TEST_F(TreeFolder, ALinkIsShownButNotFollowed) {
    fs::create_directory_symlink(project + "maps/b", project + "maps/loop");
    const MapTree t = Tree();
    // A link is listed under its own name without a trailing '/', as a non-folder with no
    // children, so a link back to b cannot make the walk loop.
    const int link = t.Find("maps/loop");
    ASSERT_GT(link, 0);
    EXPECT_FALSE(t.node(link).folder);
    EXPECT_EQ(t.node(link).firstChild, -1);
}

TEST_F(TreeFolder, SelectionIsTheFolderAndTheFile) {
    const MapTree t = Tree();
    struct Case {
        std::string node, folder, file;
        bool map;
    } cases[] = {
        {"maps/", "maps/", "", false},
        {"maps/b/d/e.map", "maps/b/d/", "e.map", true},
        {"maps/b/d/", "maps/b/d/", "", false},
        {"maps/notes.txt", "maps/", "notes.txt", false},
    };
    for (const Case& c : cases) {
        // Select gives the folder (the node itself for a folder, its parent for a file) and the
        // file name, which is empty for a folder; only a .map file counts as a map.
        const rw::MapTreeSelection s = t.Select(t.Find(c.node));
        EXPECT_EQ(s.folder, c.folder) << c.node;
        EXPECT_EQ(s.file, c.file) << c.node;
        EXPECT_EQ(s.isMap(), c.map) << c.node;
    }
}

TEST_F(TreeFolder, DragOverRefusesTheRootItselfAndItsOwnFolder) {
    const MapTree t = Tree();
    // may(dragged, target).
    auto may = [&](const char* a, const char* b) { return t.MayDrop(t.Find(a), t.Find(b)); };
    EXPECT_FALSE(may("maps/", "maps/b/"));
    EXPECT_FALSE(may("maps/b/", "maps/b/"));
    EXPECT_FALSE(may("maps/b/d/", "maps/b/"));     // onto its own parent
    EXPECT_FALSE(may("maps/b/c.map", "maps/b/"));
    EXPECT_TRUE(may("maps/a.map", "maps/b/c.map"));
    EXPECT_TRUE(may("maps/b/", "maps/b/d/"));      // allowed here, refused by the move
    // A drop on a file goes into that file's folder.
    EXPECT_EQ(t.DropFolder(t.Find("maps/b/c.map")), t.Find("maps/b/"));
    EXPECT_EQ(t.DropFolder(t.Find("maps/b/d/")), t.Find("maps/b/d/"));
    // IsBelow is strict: a folder is not below itself.
    EXPECT_TRUE(t.IsBelow(t.Find("maps/b/d/e.map"), t.Find("maps/b/")));
    EXPECT_FALSE(t.IsBelow(t.Find("maps/b/"), t.Find("maps/b/")));
}

TEST_F(TreeFolder, NamesAndPathsThatLeaveTheFolderAreRefused) {
    // Empty names, dot names, either slash and a newline are refused; accented letters and spaces
    // pass.
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "x\n"}) EXPECT_FALSE(rw::ValidEntryName(bad)) << bad;
    EXPECT_TRUE(rw::ValidEntryName("Gáspár falu.map"));
    // A tree path must stay under maps/ in plain form: not the root itself, no . or .. parts, no
    // absolute path, no doubled slash.
    for (const char* bad : {"maps/", "maps/../x.map", "maps/a/../../x", "/etc/passwd", "maps//a.map", "other/a.map",
                            "maps/./a.map"})
        EXPECT_FALSE(rw::ValidTreePath(bad)) << bad;
    EXPECT_TRUE(rw::ValidTreeFolder("maps/"));
    EXPECT_TRUE(rw::ValidTreeFolder("maps/b/d/"));
    EXPECT_FALSE(rw::ValidTreeFolder("maps/b"));
    // A folder reached through a link that leaves "maps/" is outside.
    fs::create_directory(project + "outside");
    std::ofstream(project + "outside/keep.map") << "k";
    fs::create_directory_symlink(project + "outside", project + "maps/out");
    // maps/out links to a folder outside maps/, so the resolved path leaves the tree and
    // TreeFilePath returns empty; the delete, move and new-folder calls refuse likewise.
    EXPECT_EQ(rw::TreeFilePath(project, "maps/out/keep.map"), "");
    EXPECT_FALSE(rw::DeleteTreeEntry(project, "maps/out/keep.map").ok);
    EXPECT_FALSE(rw::MoveTreeEntry(project, "maps/a.map", "maps/out/").ok);
    EXPECT_FALSE(rw::DeleteTreeEntry(project, "maps/../outside/").ok);
    // A folder name containing .. is refused before anything is made.
    EXPECT_FALSE(rw::MakeMapFolder(project, "maps/", "../evil").ok);
    EXPECT_TRUE(Exists("outside/keep.map"));
    EXPECT_TRUE(Exists("maps/a.map"));
    // The link itself is an entry of "maps/": deleting it leaves what it points to.
    EXPECT_TRUE(rw::DeleteTreeEntry(project, "maps/out").ok);
    EXPECT_FALSE(Exists("maps/out"));
    EXPECT_TRUE(Exists("outside/keep.map"));
}

TEST_F(TreeFolder, DeleteAndNewFolder) {
    EXPECT_FALSE(rw::DeleteTreeEntry(project, "maps/").ok);   // never the root
    EXPECT_FALSE(rw::DeleteTreeEntry(project, "maps/b").ok);  // a folder is named as one
    // A folder named with '/' is deleted with its contents, so c.map below it is gone too.
    EXPECT_TRUE(rw::DeleteTreeEntry(project, "maps/b/").ok);
    EXPECT_FALSE(Exists("maps/b"));
    const rw::TreeResult missing = rw::DeleteTreeEntry(project, "maps/b/c.map");
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.message.empty());
    // New folder names may carry accented letters; newPath is the new folder's tree path, ending
    // in '/'.
    const rw::TreeResult made = rw::MakeMapFolder(project, "maps/", "új");
    EXPECT_TRUE(made.ok) << made.message;
    EXPECT_EQ(made.newPath, "maps/új/");
    EXPECT_TRUE(fs::is_directory(project + "maps/új"));
    // A second folder with the same name is refused.
    EXPECT_FALSE(rw::MakeMapFolder(project, "maps/", "új").ok);
}

// The cases run in order on one tree: the refusals change nothing, and the last two moves build on
// each other.
TEST_F(TreeFolder, MovesAndTheirRefusals) {
    fs::create_directory(project + "maps/x");
    Touch("maps/x/a.map", "other");
    fs::create_directory(project + "maps/y");
    fs::create_directory(project + "maps/y/d");
    struct Case {
        std::string from, to;
        bool ok;
        std::string message;   // its start (UTF-8)
    } cases[] = {
        {"maps/a.map", "maps/x/", false, "Már van ilyen file nevü file: a.map (maps/x/a.map). Az átmozgatás nem sikerült"},
        {"maps/b/d/", "maps/y/", false, "Már van ilyen file nevü mappa: d (maps/y/d). Az átmozgatás nem sikerült"},
        {"maps/b/", "maps/b/d/", false, "Mappa nem mozgatható önmagába vagy a saját almappájába: b (maps/b/d/b)"},
        {"maps/b/", "maps/b/", false, "Mappa nem mozgatható önmagába"},
        {"maps/a.map", "maps/nope/", false, "Nem sikerült átmozgatni a könyvtárat.."},
        {"maps/a.map", "maps/b/d/", true, ""},
        {"maps/b/", "maps/y/", true, ""},
    };
    // Messages are compared by their start, after the Cp1250 text is turned into UTF-8.
    for (const Case& c : cases) {
        const rw::TreeResult r = rw::MoveTreeEntry(project, c.from, c.to);
        EXPECT_EQ(r.ok, c.ok) << c.from << " -> " << c.to;
        EXPECT_EQ(rw::Cp1250ToUtf8(r.message).substr(0, c.message.size()), c.message) << c.from << " -> " << c.to;
    }
    // The second move took the first one's map with it; nothing was replaced.
    EXPECT_TRUE(Exists("maps/y/b/d/a.map"));
    EXPECT_TRUE(Exists("maps/y/b/c.map"));
    // The refused move left x/a.map with its own text.
    std::ifstream kept(project + "maps/x/a.map");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "other");
}

TEST(MapTreeFollow, TheOpenMapFollowsItsFileOrItsFolder) {
    // FollowMove gives the open map's new path when the move took its file or a folder above it,
    // and empty otherwise; maps/bb/ does not count as under maps/b/, because the match includes
    // the '/'.
    EXPECT_EQ(rw::FollowMove("maps/a.map", "maps/a.map", "maps/x/a.map"), "maps/x/a.map");
    EXPECT_EQ(rw::FollowMove("maps/b/d/e.map", "maps/b/", "maps/y/b/"), "maps/y/b/d/e.map");
    EXPECT_EQ(rw::FollowMove("maps/bb/e.map", "maps/b/", "maps/y/b/"), "");
    EXPECT_EQ(rw::FollowMove("maps/a.map", "maps/c.map", "maps/x/c.map"), "");
    // A folder holds the paths below it, a file holds only itself, and nothing holds an empty
    // path.
    EXPECT_TRUE(rw::Holds("maps/b/", "maps/b/d/e.map"));
    EXPECT_TRUE(rw::Holds("maps/a.map", "maps/a.map"));
    EXPECT_FALSE(rw::Holds("maps/b/", "maps/bb/e.map"));
    EXPECT_FALSE(rw::Holds("maps/a.map", ""));
}

// LimitMapSize clamps a typed size when its box is left: width at least 20 and height at least 15,
// both at least 32 when repeating, width at most 500, and levels from 1 to 30. Text that is not a
// number ("abc" or empty) gives the minimum.
TEST(MapSizeLimits, AppliedWhenABoxIsLeft) {
    using B = rw::MapSizeBox;
    struct Case {
        B box;
        const char* text;
        bool repeat;
        int want;
    } cases[] = {
        {B::X, "5", false, 20},   {B::X, "5", true, 32},    {B::X, "900", false, 500}, {B::X, "abc", false, 20},
        {B::Y, "5", false, 15},   {B::Y, "5", true, 32},    {B::Y, "40", true, 40},    {B::Levels, "0", false, 1},
        {B::Levels, "31", false, 30}, {B::Levels, "", false, 1}, {B::X, "-7", false, 20},   {B::Levels, "7", true, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(rw::LimitMapSize(c.box, c.text, c.repeat), c.want) << c.text;
}

}  // namespace
