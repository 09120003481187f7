// The web package: the player's files copied, the game's files in one data
// package the page unpacks, and nothing left behind when a part is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "common/Bytes.h"
#include "pack/WebPackage.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using rwtest::TempDir;

// Creates missing parent folders first; binary mode writes the bytes unchanged, including any NUL.
void Put(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A failed read is recorded as a test failure and yields an empty string.
std::string Get(const std::string& path) {
    std::vector<uint8_t> b;
    EXPECT_TRUE(rw::ReadFileBytes(path, b)) << path;
    return std::string(b.begin(), b.end());
}

// game.data read the way the page's loader reads it.
std::vector<std::pair<std::string, std::string>> Unpack(const std::string& d) {
    // Layout: "RW3DDATA", a u32 version 1, a u32 file count, then per file a u32 name length, the
    // name and a u32 size, then all contents in list order. For one file "a" of 3 bytes the entry
    // starts at 16 and takes 4 + 1 + 4 = 9 bytes, so contents run from 25 to 28, the total size.
    std::vector<std::pair<std::string, std::string>> files;
    // Little-endian u32; d.at throws std::out_of_range on a truncated package instead of reading
    // past the end.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(d.at(at))) | uint32_t(uint8_t(d.at(at + 1))) << 8 |
               uint32_t(uint8_t(d.at(at + 2))) << 16 | uint32_t(uint8_t(d.at(at + 3))) << 24;
    };
    EXPECT_EQ(d.substr(0, 8), "RW3DDATA");
    EXPECT_EQ(u32(8), 1u);
    const uint32_t count = u32(12);
    size_t at = 16;
    std::vector<uint32_t> sizes;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t n = u32(at);
        files.emplace_back(d.substr(at + 4, n), "");
        sizes.push_back(u32(at + 4 + n));
        at += 8 + n;
    }
    for (uint32_t i = 0; i < count; ++i) {
        files[i].second = d.substr(at, sizes[i]);
        at += sizes[i];
    }
    // Every byte must be used by the list and the contents; extra or missing bytes mean the header
    // and the body disagree.
    EXPECT_EQ(at, d.size()) << "the data package's list and its size disagree";
    return files;
}

struct WebPackage : ::testing::Test {
    // Three separate temporary folders: the game project, the built web player, and the package
    // output.
    TempDir project, web, out;
    const char* player[4] = {"index.html", "loader.js", "rw3d.js", "rw3d.wasm"};
    void SetUp() override {
        for (const char* f : player) Put(web / f, std::string("player part ") + f);
        // The explicit length 9 keeps the embedded NUL, which a plain C string would cut off.
        Put(project / "maps/start.map", std::string("map\0bytes", 9));
        // A UTF-8 folder entry name checks that non-ASCII names are stored unchanged.
        Put(project / "music/G\xc3\xa1sp\xc3\xa1r.mp3", "tune");
        // A zero-byte file gives an entry of size 0.
        Put(project / "gamedata.vx3", "");
    }
    bool Write(const std::vector<std::string>& files, std::string& error) {
        return rw::WriteWebPackage(project.path(), files, web.path(), out.path(), error);
    }
};

TEST_F(WebPackage, HoldsThePlayerAndTheNamedFilesByteForByte) {
    const std::vector<std::string> files = {"maps/start.map", "music/G\xc3\xa1sp\xc3\xa1r.mp3", "gamedata.vx3"};
    std::string error;
    ASSERT_TRUE(Write(files, error)) << error;
    // Player parts are copied byte for byte, and their content names each part, so a swapped part
    // would fail.
    for (const char* f : player) EXPECT_EQ(Get(out / f), std::string("player part ") + f);
    const auto got = Unpack(Get(out / "game.data"));
    ASSERT_EQ(got.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        // Entries keep the order of the given list, and each name is stored as given.
        EXPECT_EQ(got[i].first, files[i]);
        EXPECT_EQ(got[i].second, Get(project / files[i])) << files[i];
    }
    // only what was named: the page, the program and the data
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()), 5);
}

TEST_F(WebPackage, RefusesAndLeavesNothingWhenAPartIsMissingOrAPathLeavesTheProject) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* removePlayerPart;
        const char* errorNames;
    };
    const Case cases[] = {
        {"a missing game file", {"maps/start.map", "sound/none.wav"}, nullptr, "sound/none.wav"},
        {"a step out of the project", {"../outside.txt"}, nullptr, "../outside.txt"},
        {"an absolute path", {"/etc/hostname"}, nullptr, "/etc/hostname"},
        {"an empty folder name", {"maps//start.map"}, nullptr, "maps//start.map"},
        {"the player not built", {"maps/start.map"}, "rw3d.wasm", "rw3d.wasm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The player part is removed only for its own case and put back afterwards, so every other
        // case fails for its own reason alone.
        if (c.removePlayerPart) fs::remove(web / c.removePlayerPart);
        std::string error;
        EXPECT_FALSE(Write(c.files, error));
        EXPECT_NE(error.find(c.errorNames), std::string::npos) << error;
        // The output folder stays empty on every refusal, even when other named files such as
        // maps/start.map exist.
        EXPECT_TRUE(fs::is_empty(out.path()));
        if (c.removePlayerPart) Put(web / c.removePlayerPart, "back");
    }
}

}  // namespace
