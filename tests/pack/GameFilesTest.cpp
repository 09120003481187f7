// The packager's collection of a game's files: what is taken, what is left
// out, and a missing named file refusing the package with where it is named.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "common/Text.h"
#include "pack/GameFiles.h"
#include "pack/Package.h"
#include "support/Builders.h"
#include "support/TestSupport.h"
#include "world/GameData.h"

using namespace rw;
namespace fs = std::filesystem;

namespace {

// A project naming one file of each kind, with files named nowhere beside them.
struct Project {
    // Each kind of reference is named once: a hero's face, an item's picture, a sound in an item's
    // script, a sheet in the title map's settings, and a piece in the title event's page. Beside
    // them are files nothing names: a spare sound, an unused piece, a second face, an old sheet, a
    // text file and a save.
    explicit Project(const std::string& root) : dir(root) {
        db = std::make_unique<GameDatabase>();
        db->heroes[1].name.set("Aliz");
        db->heroes[1].face.set("aliz.bmp");
        db->items[2].name.set("Pajzs");
        db->items[2].picture.set("pajzs.bmp");
        db->items[2].useScript.set("play_sound[chime.wav, 80];\n");
        settings = rwtest::Sheets("tiles.bmp", "", "");
        title = {rwtest::NewEvent("Kapu").Page("msg Szia;\nplay_music[tema.mp3, 80];\n")};
        for (const char* f : {"sound/chime.wav", "sound/spare.wav", "music/tema.mp3", "music/unused.mp3",
                              "faceset/aliz.bmp", "faceset/bence.bmp", "items/pajzs.bmp", "chipset/tiles.bmp",
                              "chipset/old.bmp", "menu/menu_bg.bmp", "title/titlescreen.bmp", "picture/logo.bmp",
                              "notes.txt", "save/save_1.save"})
            EXPECT_TRUE(rwtest::WriteText(dir + "/" + f, "x"));
        EXPECT_TRUE(rwtest::WriteGameIcon(dir));
        // This second map sits in a subfolder, and nothing names it.
        EXPECT_TRUE(rwtest::WriteMap(dir + "/maps/town/inn.map", rwtest::Grid(1, 4, 4), MapSettings{}, {}));
    }
    // The database and the title map are written here rather than in the constructor, so a test
    // can change db, settings or title before writing.
    bool Write() {
        return rwtest::WriteDatabase(dir + "/gamedata.vx3", *db) &&
               rwtest::WriteMap(dir + "/maps/titlescreen.map", rwtest::Grid(2, 6, 6), settings, title);
    }
    std::string dir;
    std::unique_ptr<GameDatabase> db;
    MapSettings settings;
    std::vector<NPC> title;
};

TEST(GameFiles, TakesEveryMapTheDatabaseAndTheNamedFilesAndListsTheRest) {
    rwtest::TempDir tmp;
    Project p(tmp / "game");
    // A picture named by a query's value is known only at run time: its
    // folder goes whole.
    p.title[0].pages[1] = Hu("show_picture[1] var(1).bmp, 0, 0, 10, 10, none, 255, 0;\n");
    ASSERT_TRUE(p.Write());

    const GameFiles g = CollectGameFiles(p.dir);
    ASSERT_TRUE(g.ok) << g.error;
    EXPECT_TRUE(g.missing.empty());
    // Every map is taken, named or not, along with the database, the icon, menu/menu_bg.bmp and
    // title/titlescreen.bmp. picture/logo.bmp is here only because its folder goes whole.
    EXPECT_EQ(g.files, (std::vector<std::string>{
                           "chipset/tiles.bmp", "faceset/aliz.bmp", "gamedata.vx3", "gameicon.ico", "items/pajzs.bmp",
                           "maps/titlescreen.map", "maps/town/inn.map", "menu/menu_bg.bmp", "music/tema.mp3",
                           "picture/logo.bmp", "sound/chime.wav", "title/titlescreen.bmp"}));
    // Files left out are listed too, the save and the text file among them.
    EXPECT_EQ(g.unnamed, (std::vector<std::string>{"chipset/old.bmp", "faceset/bence.bmp", "music/unused.mp3",
                                                   "notes.txt", "save/save_1.save", "sound/spare.wav"}));
    EXPECT_EQ(g.wholeFolders, std::vector<std::string>{"picture/"});
}

// Each case names one file that does not exist. For every package kind the package fails with that
// single finding, and tmp holds nothing but the project.
TEST(GameFiles, AMissingNamedFileRefusesThePackageWithWhereItIsNamedAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<void(Project&)> change;
        std::string line;  // how the missing file is reported
    };
    // The column points at the file name's first character. play_sound[ is 11 characters, so
    // nincs.wav starts at column 12; msg setface( is 12, giving 13; teleport[ is 9, giving 10.
    // Event pages count from 1, so pages[3] is oldal 4.
    const Case cases[] = {
        {"a sound of an event's script",
         [](Project& p) { p.title[0].pages[0] = Hu("msg Szia;\nplay_sound[nincs.wav, 80];\n"); },
         "maps/titlescreen.map: event 0 \"Kapu\": Nincs ilyen fájl: sound/nincs.wav "
         "(EventID: 0, oldal: 1, sor: 2) [line 2, column 12]"},
        {"a face in a message of an item's script",
         [](Project& p) { p.db->items[2].useScript.set("msg Hm.;\nmsg setface(nincs.bmp, 0)Hm.;\n"); },
         "gamedata.vx3: item 2 \"Pajzs\": Nincs ilyen fájl: faceset/nincs.bmp (oldal: 0, sor: 2) [line 2, column 13]"},
        {"a map a teleport goes to",
         [](Project& p) { p.title[0].pages[3] = Hu("teleport[barlang.map] 1, 1, 1, up;\n"); },
         "maps/titlescreen.map: event 0 \"Kapu\": Nincs ilyen fájl: maps/barlang.map "
         "(EventID: 0, oldal: 4, sor: 1) [line 1, column 10]"},
        {"a sky box picture of a map",
         [](Project& p) { p.settings.panorama[4].set("nincs.bmp"); },
         "maps/titlescreen.map: Nincs ilyen fájl: panorama/nincs.bmp"},
        {"a hero's face", [](Project& p) { p.db->heroes[1].face.set("nincs.bmp"); },
         "gamedata.vx3: hero 1 \"Aliz\": Nincs ilyen fájl: faceset/nincs.bmp"},
        {"an item's picture", [](Project& p) { p.db->items[2].picture.set(Hu("pajzs_régi.bmp")); },
         "gamedata.vx3: item 2 \"Pajzs\": Nincs ilyen fájl: items/pajzs_régi.bmp"},
        {"the game icon", [](Project& p) { fs::remove(p.dir + "/gameicon.ico"); },
         "gameicon.ico: Nincs ilyen fájl: gameicon.ico"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rwtest::TempDir tmp;
        Project p(tmp / "game");
        c.change(p);
        ASSERT_TRUE(p.Write());
        for (PackageKind kind : {PackageKind::Linux, PackageKind::LinuxTar, PackageKind::Web}) {
            PackageRequest r;
            r.project = p.dir;
            // The tar kind writes one file; the other kinds write a folder.
            r.out = tmp / (kind == PackageKind::LinuxTar ? "out.tar.gz" : "out");
            r.kind = kind;
            // These paths do not exist, and the missing file stops the package before they are
            // needed.
            r.player = r.webBuild = tmp / "nothing-needed";
            const PackageResult result = WritePackage(r);
            EXPECT_FALSE(result.ok);
            ASSERT_EQ(result.files.missing.size(), 1u);
            EXPECT_EQ(FormatLintFinding(result.files.missing[0]), c.line);
            // Nothing beside the project: no package, no half-made folder.
            std::vector<std::string> left;
            // tmp holds the project as game, and nothing else may appear beside it.
            for (const auto& e : fs::directory_iterator(tmp.path())) left.push_back(e.path().filename().string());
            EXPECT_EQ(left, std::vector<std::string>{"game"});
        }
    }
}

TEST(GameFiles, ThePackageIsNeverMadeInsideTheProjectOrOverSomething) {
    rwtest::TempDir tmp;
    Project p(tmp / "game");
    ASSERT_TRUE(p.Write());
    ASSERT_TRUE(rwtest::WriteText(tmp / "full/x", "x"));
    // Three outputs are refused: a folder inside the project, an existing folder with a file in
    // it, and an existing file.
    for (const std::string& out : {p.dir + "/out", tmp / "full", tmp / "full/x"}) {
        PackageRequest r;
        r.project = p.dir;
        r.out = out;
        const PackageResult result = WritePackage(r);
        EXPECT_FALSE(result.ok) << out;
        EXPECT_FALSE(result.error.empty()) << out;
    }
    // The refused outputs are left as they were: nothing is made in the project, and the existing
    // file is kept.
    EXPECT_FALSE(fs::exists(p.dir + "/out"));
    EXPECT_TRUE(fs::exists(tmp / "full/x"));
}

// Here every named file exists, so the check passes and the failure comes later, from the player
// or web build that is not there.
TEST(GameFiles, AFailedStepAfterTheCheckLeavesNothingBehind) {
    rwtest::TempDir tmp;
    Project p(tmp / "game");
    ASSERT_TRUE(p.Write());
    for (PackageKind kind : {PackageKind::Linux, PackageKind::Web}) {
        PackageRequest r;
        r.project = p.dir;
        r.out = tmp / "out";
        r.kind = kind;
        r.player = r.webBuild = tmp / "no-such-build";  // no player, no web player
        const PackageResult result = WritePackage(r);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        EXPECT_TRUE(result.files.missing.empty());
        // Even after a late failure, nothing is left beside the project.
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(tmp.path())) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"game"});
    }
}

}  // namespace
