// The writer that never loses a file: every save has a temporary file of its
// own, a save that finds the target changed since it was read writes
// nothing, the temporary files of killed saves are found and removed (never
// one still being written), and a failure names the system's reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/Bytes.h"
#include "common/TempFiles.h"
#include "support/TestSupport.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Bytes(const std::string& path) {
    std::vector<uint8_t> b;
    EXPECT_TRUE(ReadFileBytes(path, b)) << path;
    return b;
}

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir)) n.push_back(e.path().filename().string());
    std::sort(n.begin(), n.end());
    return n;
}

// Large enough that the writers' bytes interleave on the disk.
std::vector<uint8_t> Content(int writer) { return std::vector<uint8_t>(300000 + size_t(writer) * 7, uint8_t(writer + 1)); }

}  // namespace

// Two or more saves of one file at once, each holding what it read: one of
// them is saved with its own bytes, every other is told the file changed,
// and nothing is left beside the file. Without that check each save is whole:
// the file holds exactly one writer's bytes.
TEST(SafeWrite, WritersOfOneFileAtOnceNeverLoseEditsSilently) {
    rwtest::TempDir dir;
    const std::string path = dir / "a.map";
    ASSERT_TRUE(WriteFileAtomic(path, {9, 9, 9}));
    for (bool checked : {true, false}) {
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE(std::string(checked ? "checked" : "unchecked") + " round " + std::to_string(round));
            const FileStamp opened = StampFile(path);
            constexpr int kWriters = 4;
            std::vector<int> ok(kWriters, 0), changed(kWriters, 0);
            std::atomic<int> ready{0};
            std::vector<std::thread> threads;
            for (int w = 0; w < kWriters; ++w)
                threads.emplace_back([&, w] {
                    WriteCheck check;
                    if (checked) check.expect = &opened;
                    ++ready;
                    while (ready < kWriters) {}
                    std::string err;
                    ok[size_t(w)] = WriteFileAtomic(path, Content(w), &err, &check);
                    changed[size_t(w)] = check.changedOnDisk;
                    if (!ok[size_t(w)]) EXPECT_TRUE(check.changedOnDisk) << err;
                });
            for (auto& t : threads) t.join();
            const std::vector<uint8_t> now = Bytes(path);
            int saved = 0, holder = -1;
            for (int w = 0; w < kWriters; ++w) {
                saved += ok[size_t(w)];
                if (now == Content(w)) holder = w;
            }
            ASSERT_GE(holder, 0) << "the file holds no writer's whole bytes";
            EXPECT_TRUE(ok[size_t(holder)]);
            if (checked) {
                EXPECT_EQ(saved, 1) << "only the first save over what was read may succeed";
                for (int w = 0; w < kWriters; ++w) EXPECT_EQ(changed[size_t(w)], w != holder);
            } else {
                EXPECT_EQ(saved, kWriters);
            }
            EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"a.map"});
        }
    }
}

// A file changed on disk after it was read is not overwritten: not when it
// was replaced, not when only its bytes differ at the same size and time,
// not when it was removed; the stamp of a save is what the next one expects.
TEST(SafeWrite, AChangedFileIsNotOverwritten) {
    rwtest::TempDir dir;
    const std::string path = dir / "a.map";
    WriteCheck first;
    ASSERT_TRUE(WriteFileAtomic(path, {1, 2, 3, 4}, nullptr, &first));
    EXPECT_EQ(first.written, StampFile(path));
    EXPECT_EQ(first.written.size, 4u);

    struct Case { const char* what; void (*change)(const std::string&); };
    const Case cases[] = {
        {"replaced", [](const std::string& p) { ASSERT_TRUE(WriteFileAtomic(p, {7, 7})); }},
        {"same size and time, other bytes", [](const std::string& p) {
             struct stat st {};
             ASSERT_EQ(::stat(p.c_str(), &st), 0);
             int fd = ::open(p.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::pwrite(fd, "\x05", 1, 0), 1);
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::futimens(fd, times), 0);
             ::close(fd);
         }},
        {"removed", [](const std::string& p) { fs::remove(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileAtomic(path, {1, 2, 3, 4}));
        const FileStamp opened = StampFile(path);
        c.change(path);
        const bool existed = fs::exists(path);
        const std::vector<uint8_t> theirs = existed ? Bytes(path) : std::vector<uint8_t>{};
        WriteCheck check;
        check.expect = &opened;
        std::string err;
        EXPECT_FALSE(WriteFileAtomic(path, {6, 6, 6}, &err, &check));
        EXPECT_TRUE(check.changedOnDisk);
        EXPECT_NE(err.find("changed on disk"), std::string::npos) << err;
        EXPECT_EQ(fs::exists(path), existed);
        if (existed) EXPECT_EQ(Bytes(path), theirs);
        EXPECT_EQ(Names(dir.path()).size(), existed ? 1u : 0u);
    }
    // Unchanged since it was read: saved, and the next save expects the new stamp.
    ASSERT_TRUE(WriteFileAtomic(path, {1}));
    WriteCheck check;
    const FileStamp opened = StampFile(path);
    check.expect = &opened;
    ASSERT_TRUE(WriteFileAtomic(path, {2, 2}, nullptr, &check));
    WriteCheck next;
    next.expect = &check.written;
    EXPECT_TRUE(WriteFileAtomic(path, {3}, nullptr, &next));
}

// What a killed save leaves beside its target goes when the target is
// opened; a save still writing (its temporary file locked), other files'
// temporaries and other names stay.
TEST(SafeWrite, StaleTemporaryFilesOfTheTargetAreRemoved) {
    rwtest::TempDir dir;
    const std::string path = dir / "a.map";
    ASSERT_TRUE(WriteFileAtomic(path, {1}));
    for (const char* n : {"a.map.k3x9q2.tmp~", "a.map.tmp~", "a.map.live01.tmp~", "b.map.k3x9q2.tmp~",
                          "a.map.toolong1.tmp~", "a.map.k3x9q2.bak", "a.mapx.k3x9q2.tmp~"})
        ASSERT_TRUE(WriteFileAtomic(dir / n, std::vector<uint8_t>(1000, 1)));
    int live = ::open((dir / "a.map.live01.tmp~").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    std::vector<std::string> removed = RemoveStaleTemporaries(path);
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"a.map.k3x9q2.tmp~", "a.map.tmp~"}));
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.map", "a.map.k3x9q2.bak", "a.map.live01.tmp~",
                                                           "a.map.toolong1.tmp~", "a.mapx.k3x9q2.tmp~",
                                                           "b.map.k3x9q2.tmp~"}));
    ::close(live);
    EXPECT_EQ(RemoveStaleTemporaries(path), std::vector<std::string>{"a.map.live01.tmp~"});
}

// A folder of many targets (the saved games) is cleaned by the targets'
// ending: what killed saves of such targets left goes, a save still writing,
// temporaries of other targets and names not of ours stay.
TEST(SafeWrite, StaleTemporaryFilesInAFolderAreRemovedByTheTargetsEnding) {
    rwtest::TempDir dir;
    for (const char* n : {"save_1.save", "save_1.save.k3x9q2.tmp~", "save_7.save.tmp~", "save_2.save.live01.tmp~",
                          "notes.txt.k3x9q2.tmp~", "save_3.savex.k3x9q2.tmp~", "save_4.save.K3X9Q2.tmp~",
                          ".save.tmp~", "save_5.save.k3x9q2.tmp"})
        ASSERT_TRUE(WriteFileAtomic(dir / n, std::vector<uint8_t>(100, 1)));
    int live = ::open((dir / "save_2.save.live01.tmp~").c_str(), O_RDONLY);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    EXPECT_EQ(RemoveStaleTemporariesIn(dir.path(), ".save"),
              (std::vector<std::string>{"save_1.save.k3x9q2.tmp~", "save_7.save.tmp~"}));
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{".save.tmp~", "notes.txt.k3x9q2.tmp~", "save_1.save",
                                                           "save_2.save.live01.tmp~", "save_3.savex.k3x9q2.tmp~",
                                                           "save_4.save.K3X9Q2.tmp~", "save_5.save.k3x9q2.tmp"}));
    ::close(live);
    EXPECT_EQ(RemoveStaleTemporariesIn(dir.path(), ".save"), std::vector<std::string>{"save_2.save.live01.tmp~"});
    EXPECT_TRUE(RemoveStaleTemporariesIn(dir / "missing", ".save").empty());
}

// A failure says what could not be done and the system's reason for it, and
// leaves nothing behind.
TEST(SafeWrite, FailuresNameTheSystemsReason) {
    rwtest::TempDir dir;
    std::string err;
    EXPECT_FALSE(WriteFileAtomic(dir / "gone/a.map", {1}, &err));
    EXPECT_NE(err.find("cannot create"), std::string::npos) << err;
    EXPECT_NE(err.find(SystemErrorText(ENOENT)), std::string::npos) << err;

    // A folder where the target should be: the rename fails, the file is whole.
    fs::create_directory(dir / "taken");
    ASSERT_TRUE(WriteFileAtomic(dir / "taken/x", {1}));
    err.clear();
    EXPECT_FALSE(WriteFileAtomic(dir / "taken", {1, 2}, &err));
    EXPECT_NE(err.find("cannot replace"), std::string::npos) << err;
    EXPECT_NE(err.find(SystemErrorText(EISDIR)), std::string::npos) << err;
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"taken"});
}
