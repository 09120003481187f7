// `w3dtool package --linux`: the folder plays the game from anywhere with its
// own libraries, and `--tar` holds the same folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/Bytes.h"
#include "pack/LinuxPlayer.h"
#include "pack/Programs.h"
#include "support/Builders.h"
#include "support/TestSupport.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

// The path comes from the RW3D_BIN_DIR macro given at build time; SetUp skips every test in this
// file when no player exists there.
const std::string kPlayer = std::string(RW3D_BIN_DIR) + "/realmwright3d";
const std::string kTool = std::string(RW3D_BIN_DIR) + "/w3dtool";

// A prefix test: rfind at position 0 only matches at the start, and the added slash keeps a
// sibling such as "spielx/…" or the folder itself from counting as inside "spiel".
bool Inside(const std::string& path, const std::string& folder) { return path.rfind(folder + "/", 0) == 0; }

// Every regular file under `root`, relative, with its bytes.
std::map<std::string, std::vector<uint8_t>> Contents(const std::string& root) {
    // Keys are generic (forward-slash) paths relative to the root, so trees under different roots
    // compare equal with map ==, which checks every name and byte in sorted order.
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // Directories are skipped, so an empty folder makes no difference to the comparison.
        if (!e.is_regular_file()) continue;
        std::vector<uint8_t> bytes;
        // EXPECT rather than ASSERT because ASSERT cannot return from a function that returns a
        // value; a failed read still stores an empty entry.
        EXPECT_TRUE(ReadFileBytes(e.path().string(), bytes)) << e.path();
        out[fs::relative(e.path(), root).generic_string()] = std::move(bytes);
    }
    return out;
}

// A game whose title map plays a sound, so that the package carries one.
bool WriteGame(const std::string& dir) {
    // The title map names only chime.wav, so the packer should carry it and report spare.wav as
    // unused; both files hold just the four bytes "RIFF".
    return rwtest::WriteSmallGame(dir) && rwtest::WriteText(dir + "/sound/chime.wav", "RIFF") &&
           rwtest::WriteText(dir + "/sound/spare.wav", "RIFF") &&
           rwtest::WriteMap(dir + "/maps/titlescreen.map", rwtest::Grid(1, 4, 4), MapSettings{},
                            {rwtest::NewEvent("Harang").Page("play_sound[chime.wav, 80];\n")});
}

// Google Test builds a new fixture for each test, so each test starts with its own tmp holding a
// fresh game folder.
class LinuxPackage : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP inside SetUp makes the whole test count as skipped, not failed.
        if (!FileExists(kPlayer)) GTEST_SKIP() << "the player is not built (RW3D_WITH_UI off)";
        // A missing patchelf is a failure, not a skip, unlike a missing player.
        ASSERT_TRUE(HasProgram("patchelf")) << "tools/setup installs patchelf";
        ASSERT_TRUE(WriteGame(tmp / "game"));
    }
    // Runs w3dtool with args after the program path; the exit code is returned and everything the
    // tool printed lands in output.
    int Tool(const std::vector<std::string>& args, std::string& output) {
        std::vector<std::string> argv = {kTool};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, &output);
    }
    rwtest::TempDir tmp;
};

TEST_F(LinuxPackage, ACopyElsewherePlaysHeadlessWithItsOwnLibraries) {
    std::string out;
    // Exit code 0 is required; the tool's output goes into the failure message so a packing error
    // is visible.
    ASSERT_EQ(Tool({"package", tmp / "game", tmp / "first/spiel", "--linux"}, out), 0) << out;
    EXPECT_NE(out.find("left out (named nowhere): sound/spare.wav"), std::string::npos) << out;
    // The package is copied elsewhere and the first copy deleted, so any path still pointing into
    // first/ would break the run below.
    const std::string copy = tmp / "elsewhere/spiel";
    fs::create_directories(tmp / "elsewhere");
    fs::copy(tmp / "first/spiel", copy, fs::copy_options::recursive);
    fs::remove_all(tmp / "first");
    EXPECT_TRUE(FileExists(copy + "/sound/chime.wav"));
    EXPECT_FALSE(FileExists(copy + "/sound/spare.wav"));

    // What the system brings: its base libraries and whatever they need.
    PlayerLibraries original;
    std::string error;
    // FindPlayerLibraries splits the built player's libraries into `system` (expected from the
    // host) and `bundle` (carried in the folder); both sets are names, and later checks compare
    // against them.
    ASSERT_TRUE(FindPlayerLibraries(kPlayer, original, error)) << error;

    // Without a display the run takes Qt's window-less platform (from the
    // folder's plugins); every library the process loads is the folder's
    // own or the system's.
    ASSERT_EQ(RunProgram({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                          "LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + (tmp / "loader"), copy + "/play", "--headless",
                          "--frames", "20", "--dump-state", tmp / "state.json"},
                         &out),
              0)
        << out;
    // A state dump with "frame":20 shows the headless run went through all 20 requested frames.
    std::vector<uint8_t> state;
    ASSERT_TRUE(ReadFileBytes(tmp / "state.json", state));
    EXPECT_NE(std::string(state.begin(), state.end()).find("\"frame\":20"), std::string::npos);
    std::vector<std::string> loaded;
    // LD_DEBUG_OUTPUT makes the loader write one file per process, named "loader." followed by its
    // process id, so every such file is read.
    for (const auto& e : fs::directory_iterator(tmp.path())) {
        if (e.path().filename().string().rfind("loader.", 0) != 0) continue;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(e.path().string(), bytes));
        const std::string text(bytes.begin(), bytes.end());
        const std::string mark = "calling init: ";
        // Each "calling init: " is followed by a library's full path, which ends at the next space
        // or newline; find from at + 1 moves on to the next occurrence.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
            const size_t start = at + mark.size();
            loaded.push_back(text.substr(start, text.find_first_of("\n ", start) - start));
        }
    }
    // Both flags must become true: the folder's own Qt core and its offscreen platform plugin were
    // actually loaded, not copies found elsewhere.
    bool ownCore = false, ownPlatform = false;
    for (const std::string& path : loaded) {
        ownCore = ownCore || path == copy + "/lib/libQt6Core.so.6";
        ownPlatform = ownPlatform || path == copy + "/plugins/platforms/libqoffscreen.so";
        // A library loaded from outside the copy passes only when its file name is in the system
        // set.
        if (!Inside(path, copy)) EXPECT_TRUE(original.system.count(fs::path(path).filename().string())) << path;
    }
    EXPECT_TRUE(ownCore);
    EXPECT_TRUE(ownPlatform);

    // ldd finds every library of the program and of its plugins, the
    // folder's own inside it and only the system's outside.
    std::vector<std::string> files = {copy + "/realmwright3d"};
    // Every regular file under plugins is checked like the program itself; at least three files
    // means the program and at least two plugins.
    for (const auto& e : fs::recursive_directory_iterator(copy + "/plugins"))
        if (e.is_regular_file()) files.push_back(e.path().string());
    EXPECT_GE(files.size(), 3u);
    for (const std::string& file : files) {
        std::vector<SharedLibrary> libs;
        ASSERT_TRUE(ListSharedLibraries(file, libs, error)) << error;
        for (const SharedLibrary& l : libs) {
            SCOPED_TRACE(file + ": " + l.name);
            // An empty path means ldd could not resolve the library at all.
            ASSERT_FALSE(l.path.empty()) << "not found";
            // A library that is bundled and not also a system one must resolve inside the copy;
            // any library resolved outside must be a system one.
            if (original.bundle.count(l.name) && !original.system.count(l.name)) EXPECT_TRUE(Inside(l.path, copy));
            if (!Inside(l.path, copy)) EXPECT_TRUE(original.system.count(l.name));
        }
    }
    // These four must be classed as bundled, so the checks above apply to Qt and SDL_mixer.
    for (const char* own : {"libQt6Core.so.6", "libQt6Gui.so.6", "libQt6XcbQpa.so.6", "libSDL2_mixer-2.0.so.0"})
        EXPECT_TRUE(original.bundle.count(own)) << own;
}

TEST_F(LinuxPackage, TheArchiveHoldsTheSameFolder) {
    std::string out;
    // The folder and the archive are made from the same game so their contents can be compared
    // file by file.
    ASSERT_EQ(Tool({"package", tmp / "game", tmp / "spiel", "--linux"}, out), 0) << out;
    ASSERT_EQ(Tool({"package", tmp / "game", tmp / "spiel.tar.gz", "--linux", "--tar"}, out), 0) << out;
    fs::create_directories(tmp / "x");
    // Extracting into an empty x/ shows what the archive holds at its top level.
    ASSERT_EQ(RunProgram({"tar", "-xzf", tmp / "spiel.tar.gz", "-C", tmp / "x"}, &out), 0) << out;
    std::vector<std::string> top;
    for (const auto& e : fs::directory_iterator(tmp / "x")) top.push_back(e.path().filename().string());
    // The archive holds exactly one top entry, the folder "spiel", not loose files.
    EXPECT_EQ(top, std::vector<std::string>{"spiel"});
    const auto folder = Contents(tmp / "spiel");
    const auto archive = Contents(tmp / "x/spiel");
    // More than 20 files keeps two empty or near-empty trees from passing the equality check.
    EXPECT_GT(folder.size(), 20u);
    EXPECT_TRUE(folder == archive);
    // The launcher's owner-execute bit must survive packing and extraction.
    EXPECT_NE(fs::status(tmp / "x/spiel/play").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(LinuxPackage, TheCommandNamesTheMissingFilesAndWritesNothing) {
    // The page's third line is play_sound[nincs.wav, 80]; "play_sound[" is 11 characters, so
    // column 12 is where the missing file name starts.
    ASSERT_TRUE(rwtest::WriteMap(tmp / "game/maps/titlescreen.map", rwtest::Grid(1, 4, 4), MapSettings{},
                                 {rwtest::NewEvent("Harang").Page("msg Szia;\n\nplay_sound[nincs.wav, 80];\n")}));
    // The same failure is expected from the Linux folder, the Linux archive and the web package;
    // each must exit with code 1.
    for (const std::vector<std::string>& how : {std::vector<std::string>{"--linux"}, {"--linux", "--tar"}, {"--web"}}) {
        std::vector<std::string> args = {"package", tmp / "game", tmp / "spiel"};
        args.insert(args.end(), how.begin(), how.end());
        std::string out;
        EXPECT_EQ(Tool(args, out), 1) << out;
        EXPECT_NE(out.find("maps/titlescreen.map: event 0 \"Harang\": Nincs ilyen fájl: sound/nincs.wav "
                           "(EventID: 0, oldal: 1, sor: 2) [line 3, column 12]"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("nothing written"), std::string::npos) << out;
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(tmp.path())) left.push_back(e.path().filename().string());
        // Only the game folder may remain in tmp: no output folder or archive, not even a partial
        // one. Because every mode writes to the same spiel path, a leftover from one mode would
        // also fail the next mode's check.
        EXPECT_EQ(left, std::vector<std::string>{"game"});
    }
}

}  // namespace
