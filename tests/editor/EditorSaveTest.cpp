// Saving a map someone else changed on disk while it was open: the editor
// asks whether to overwrite their file, keep theirs and open it again, or
// cancel; a script answers as the author would, and without an answer the
// save is refused and says so. Opening a map removes what a killed save of
// it left behind and says so in the status bar.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "editor/EditorFixture.h"

using edtest::EditorProject;
using edtest::RunResult;
using edtest::kStroke;

namespace {

namespace fs = std::filesystem;

// Runs `script` while another writer replaces "maps/small.map" by `theirs`
// once the editor has opened it and before its first save: the test holds
// the maps folder's save lock from the start, sees the map opened when the
// killed save's temporary file it left there is gone, writes its file and
// lets the editor's save go on. (The lock is not handed to the editor.)
RunResult RunWithOutsideChange(EditorProject& p, const std::string& script, long frames,
                               const std::vector<uint8_t>& theirs) {
    const std::string stale = p.mapPath("small.map.q1w2e3.tmp~");
    EXPECT_TRUE(rw::WriteFileAtomic(stale, std::vector<uint8_t>(3000, 7)));
    const int lock = ::open(p.mapPath("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(lock, 0);
    EXPECT_EQ(::flock(lock, LOCK_EX), 0);
    RunResult r;
    std::thread editor([&] { r = p.Run(script, frames); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (fs::exists(stale) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(fs::exists(stale)) << "the editor did not open the map";
    // Their save: a whole new file renamed over the map (written without
    // the atomic writer, which would wait for the lock this test holds).
    std::ofstream(p.mapPath("theirs.part"), std::ios::binary)
        .write(reinterpret_cast<const char*>(theirs.data()), std::streamsize(theirs.size()));
    fs::rename(p.mapPath("theirs.part"), p.mapPath("small.map"));
    ::close(lock);
    editor.join();
    return r;
}

}  // namespace

TEST(EditorSave, AMapChangedOnDiskAsksOverwriteReloadOrCancel) {
    struct Case {
        std::string answer;   // empty: none waiting
        std::string save;     // the line that saves
        int status;
        bool mine;            // the file holds the editor's map (else theirs)
        bool dirty;
        std::vector<int> size;   // the open map's levels, columns and rows
    } cases[] = {
        {"Felülírás", "menu TForm1 Mentés", 0, true, false, {3, 8, 8}},
        {"Yes", "shortcut TForm1 Ctrl+S", 0, true, false, {3, 8, 8}},
        {"Újratöltés", "menu TForm1 Mentés", 0, false, false, {2, 4, 4}},
        {"Mégse", "menu TForm1 Mentés", 0, false, true, {3, 8, 8}},
        {"", "save", 2, false, true, {3, 8, 8}},   // no answer: refused, and the line fails saying why
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer + " / " + c.save);
        EditorProject p;
        const std::vector<uint8_t> theirs = p.mapBytes("wrap.map");
        std::string s = kStroke;
        if (!c.answer.empty()) s += "70 answer " + c.answer + "\n";
        s += "71 " + c.save + "\n";
        RunResult r = RunWithOutsideChange(p, s, 74, theirs);
        ASSERT_EQ(r.status, c.status) << r.stderrText;
        ASSERT_TRUE(r.dump.ok) << r.dump.error;
        const std::vector<uint8_t> now = p.mapBytes("small.map");
        EXPECT_EQ(now == theirs, !c.mine);
        if (c.mine) {
            // The stroke's three cubes on the floor's level, saved.
            const rw::MapData m = p.readMap("small.map");
            EXPECT_EQ(m.grid.at(0, 2, 0).ap.sides[0], (rw::TileRect{4, 0, 4, 0}));
        }
        EXPECT_EQ(r.dump.flag("editor.undo.clean"), !c.dirty);
        EXPECT_EQ(r.dump.ints("map.size"), c.size);
        EXPECT_EQ(r.dump.str("editor.open_map"), "maps/small.map");
        const std::string asked = r.dump.str("editor.modals[0]");
        EXPECT_EQ(asked.find("Mentés: A fájlt (maps/small.map) a megnyitása vagy legutóbbi mentése óta más "
                             "megváltoztatta."), 0u) << asked;
        EXPECT_NE(asked.find("[Felülírás / Újratöltés / Mégse] -> " + (c.answer.empty() ? "Cancel" : c.answer)),
                  std::string::npos) << asked;
        const bool refused = c.dirty;
        if (refused && c.status == 0) {
            // Cancelled from the menu: the author is told nothing was written.
            EXPECT_NE(r.dump.str("editor.modals[1]").find("más megváltoztatta, ezért nem írtam felül"), std::string::npos);
        }
        if (c.status != 0) {
            EXPECT_NE(r.stderrText.find("modal without an answer, cancelled: Mentés"), std::string::npos);
            EXPECT_NE(r.stderrText.find("the map was not saved: A térkép fájlját a megnyitása óta más megváltoztatta"),
                      std::string::npos) << r.stderrText;
        }
        if (c.size[0] == 2) {
            const int w = r.dump.window("TForm1");
            ASSERT_GE(w, 0);
            EXPECT_EQ(r.dump.str("editor.windows[" + std::to_string(w) + "].controls.statusHint.text"),
                      "A térkép újra betöltve a lemezről: maps/small.map");
        }
    }
}

// What a killed save of the map or of the database left behind goes when
// the editor reads the file, and the status bar says so.
TEST(EditorSave, ReadingAFileRemovesAKilledSavesTemporaryFileAndSaysSo) {
    const std::pair<std::string, std::string> cases[] = {
        {"maps/small.map.q1w2e3.tmp~", "small.map.q1w2e3.tmp~"},
        {"gamedata.vx3.k3x9q2.tmp~", "gamedata.vx3.k3x9q2.tmp~"},
    };
    for (const auto& [file, name] : cases) {
        EditorProject p;
        const std::string stale = p.root() + "/" + file;
        ASSERT_TRUE(rw::WriteFileAtomic(stale, std::vector<uint8_t>(3000, 7)));
        ASSERT_TRUE(rw::WriteFileAtomic(p.mapPath("small.map.k3x9q2.bak"), std::vector<uint8_t>(3, 7)));
        RunResult r = p.Run("", 3);
        ASSERT_EQ(r.status, 0) << r.stderrText;
        EXPECT_FALSE(fs::exists(stale)) << file;
        EXPECT_TRUE(fs::exists(p.mapPath("small.map.k3x9q2.bak")));
        const int w = r.dump.window("TForm1");
        ASSERT_GE(w, 0);
        EXPECT_EQ(r.dump.str("editor.windows[" + std::to_string(w) + "].controls.statusHint.text"),
                  "Egy megszakadt mentés ideiglenes fájlja törölve: " + name);
    }
}
