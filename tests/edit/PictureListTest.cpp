// The graphics list's content: which files a pattern lists, which entry a
// current name selects, and what the caller gets back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "common/Text.h"
#include "edit/PictureList.h"
#include "support/TestSupport.h"

using namespace rw;

TEST(PictureList, MasksMatchAsTheAuthorsFileSystemDoes) {
    struct Case { const char* name; const char* mask; bool match; };
    const Case cases[] = {
        {"sky.bmp", "*.bmp", true},     {"SKY.BMP", "*.bmp", true},     {"sky.bmp.png", "*.bmp", false},
        {"a.b.bmp", "*.bmp", true},     {"bmp", "*.bmp", false},        {"x.bmp", "?.bmp", true},
        {"xy.bmp", "?.bmp", false},     {"sky_1.bmp", "sky*1.bmp", true}, {"sky_12.bmp", "sky*1.bmp", false},
        {"", "*", true},                {"\xC9G.bmp", "\xE9g.BMP", true},  // accented letters without case
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST(PictureList, ListsTheMatchingFilesOfTheFolderOnly) {
    rwtest::TempDir dir;
    const std::string project = dir.path() + "/";
    ::mkdir((dir / "panorama").c_str(), 0755);
    ::mkdir((dir / "panorama/folder.bmp").c_str(), 0755);   // a folder is no picture
    for (const char* f : {"panorama/b.bmp", "panorama/A.BMP", "panorama/c.png", "panorama/\xC3\xA9g.bmp", "top.bmp"})
        std::ofstream(dir / f) << "x";
    const std::vector<std::string> want{"A.BMP", "b.bmp", "\xE9g.bmp"};   // "ég.bmp" in Windows-1250
    EXPECT_EQ(MatchingFiles(project, "panorama/*.bmp"), want);
    EXPECT_EQ(MatchingFiles(project, "Panorama/*.bmp"), want);   // the folder in other letter case
    EXPECT_TRUE(MatchingFiles(project, "../*.bmp").empty());
    EXPECT_TRUE(MatchingFiles(project, "faceset/*.bmp").empty());
    EXPECT_EQ(MatchingFiles(project, "*.bmp"), std::vector<std::string>{"top.bmp"});

    PictureList l;
    l.Open(project, "panorama/*.bmp", "panorama", "B.BMP");   // letter case does not matter
    EXPECT_EQ(l.selected(), 1);
    EXPECT_EQ(l.Result(), "b.bmp");
    EXPECT_EQ(l.PreviewPath(), dir / "panorama/b.bmp");
    l.Select(2);
    EXPECT_EQ(l.Result(), "\xE9g.bmp");
    EXPECT_EQ(l.PreviewPath(), dir / "panorama/\xC3\xA9g.bmp");   // on disk in UTF-8
    l.Clear();   // "Töröl"
    EXPECT_EQ(l.Result(), "");
    EXPECT_EQ(l.PreviewPath(), "");
    l.Select(3);   // past the list: nothing
    EXPECT_EQ(l.selected(), -1);
    for (const char* current : {"", "gone.bmp"}) {
        l.Open(project, "panorama/*.bmp", "panorama", current);
        EXPECT_EQ(l.selected(), -1) << current;
        EXPECT_EQ(l.Result(), "") << current;
    }
}
