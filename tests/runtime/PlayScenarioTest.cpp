// Small games played by the headless runner with scripted keys: the hero
// placed by its map, steered relative to the camera, the confirm key, touch
// events and a teleport into a map in a sub-folder. Checked through the
// state dump.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "common/Text.h"
#include "demomaker/DemoProject.h"
#include "root/HeadlessGame.h"
#include "world/GameData.h"
#include "support/Builders.h"
#include "support/TestSupport.h"
#include "world/MapFile.h"

using namespace rw;

namespace {

NPC Event(const std::string& name, int x, int y, const std::string& setup = "", const std::string& page = "",
          uint8_t trigger = TriggerPushKey) {
    return rwtest::NewEvent(name).At(x, y).Setup(setup).Page(page).Trigger(trigger);
}

// A project folder with the icon, three small sheets and a database whose
// hero 1 walks at speed step 5.
class PlayProject {
public:
    PlayProject() {
        EXPECT_TRUE(rwtest::WriteGameIcon(dir.path()));
        for (const char* f : {"chipset/sheet.bmp", "charset/sheet.bmp", "animation/sheet.bmp"})
            EXPECT_TRUE(rwtest::WriteBmp(dir / f, rwtest::Solid(16, 16)));
        auto db = std::make_unique<GameDatabase>();
        db->heroes[1].name.set("Aliz");
        db->heroes[1].ap.speed = 5;
        EXPECT_TRUE(rwtest::WriteDatabase(dir / "gamedata.vx3", *db));
    }

    // A 3 x 10 x 10 map with a floor of blocking cubes, its events on level 1.
    void Map(const std::string& rel, const std::vector<NPC>& events) {
        WorldGrid g = rwtest::Grid(3, 10, 10);
        rwtest::Floor(g);
        ASSERT_TRUE(rwtest::WriteMap(dir / rel, g, rwtest::Sheets("sheet.bmp", "sheet.bmp", "sheet.bmp"), events));
    }

    // Plays `frames` frames from the title map with the keys of `input`;
    // returns the state dump.
    std::string Play(long frames, const std::string& input) {
        EXPECT_TRUE(rwtest::WriteText(dir / "keys.txt", input));
        HeadlessOptions o;
        o.project = dir.path();
        o.frames = frames;
        o.skipIntro = true;
        o.inputFile = dir / "keys.txt";
        o.dumpFile = dir / "state.json";
        testing::internal::CaptureStderr();
        int status = RunHeadless(o, nullptr);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 0) << err;
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ReadFileBytes(o.dumpFile, bytes));
        return std::string(bytes.begin(), bytes.end());
    }

    rwtest::TempDir dir;
};

// Grid cell and facing of the event called `name` in a state dump.
struct Place {
    int x = -1, y = -1, z = -1, facing = -1;
    bool operator==(const Place&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Place& p) {
    return os << "(" << p.x << ", " << p.y << ", " << p.z << ") facing " << p.facing;
}
Place PlaceOf(const std::string& dump, const std::string& name) {
    Place p;
    size_t at = dump.find("\"name\":\"" + name + "\"");
    if (at == std::string::npos) return p;
    std::sscanf(dump.c_str() + at, "\"name\":\"%*[^\"]\",\"x\":%d,\"y\":%d,\"z\":%d", &p.x, &p.y, &p.z);
    size_t f = dump.find("\"facing\":", at);
    if (f != std::string::npos) std::sscanf(dump.c_str() + f, "\"facing\":%d", &p.facing);
    return p;
}
bool Has(const std::string& dump, const std::string& fragment) { return dump.find(fragment) != std::string::npos; }

// The hero placeholder: the hero stands where the event stands, and the
// camera, `eye` cells away, jumps into place.
std::string HeroSetup(const std::string& eye = "0, 5, 3") {
    return "set_hero[this] = 1;\ncamera_position[" + eye + "];\ncamera_teleport;";
}

TEST(PlayScenario, TheHeroWalksRelativeToTheViewingDirection) {
    // The follow camera's eye offsets that make it look toward +y, +x, -y, -x,
    // and where up and right lead then.
    struct Direction { const char* eye; int upX, upY, rightX, rightY; };
    const Direction dirs[4] = {
        {"0, -5, 3", 0, 1, -1, 0}, {"-5, 0, 3", 1, 0, 0, 1}, {"0, 5, 3", 0, -1, 1, 0}, {"5, 0, 3", -1, 0, 0, -1}};
    for (int d = 0; d < 4; ++d) {
        const Direction& dir = dirs[d];
        SCOPED_TRACE("viewing direction " + std::to_string(d));
        PlayProject p;
        p.Map("maps/titlescreen.map", {Event("hero", 5, 5, HeroSetup(dir.eye))});
        std::string dump = p.Play(60, "2 Up tap\n17 Up tap\n32 Right tap\n");
        EXPECT_EQ(PlaceOf(dump, "hero"), (Place{5 + 2 * dir.upX + dir.rightX, 5 + 2 * dir.upY + dir.rightY, 1,
                                                 // facing: the way the right step went
                                                 dir.rightX ? (dir.rightX > 0 ? 1 : 3) : (dir.rightY > 0 ? 0 : 2)}))
            << dump;
        EXPECT_TRUE(Has(dump, "\"direction\":" + std::to_string(d))) << dump;
        dump = p.Play(60, "2 Down tap\n17 Down tap\n32 Left tap\n");
        EXPECT_EQ(PlaceOf(dump, "hero").x, 5 - 2 * dir.upX - dir.rightX) << dump;
        EXPECT_EQ(PlaceOf(dump, "hero").y, 5 - 2 * dir.upY - dir.rightY) << dump;
    }
}

TEST(PlayScenario, ConfirmStartsTheEventInFrontOnlyWhenItBlocks) {
    for (bool blocking : {true, false}) {
        SCOPED_TRACE(blocking ? "blocking" : "not blocking");
        PlayProject p;
        NPC sign = Event("sign", 5, 6, "", "var[1] = 1;");   // the hero faces +y: in front
        sign.ap.blocking = blocking;
        NPC mat = Event("mat", 5, 5, "", "var[2] = 1;");     // under the hero
        p.Map("maps/titlescreen.map", {Event("hero", 5, 5, HeroSetup()), sign, mat});
        std::string dump = p.Play(10, "3 Enter tap\n");
        EXPECT_TRUE(Has(dump, blocking ? "\"variables\":{\"1\":1,\"2\":1}" : "\"variables\":{\"2\":1}")) << dump;
        EXPECT_TRUE(Has(dump, "\"hero_blocking\":0,")) << dump;
        EXPECT_EQ(PlaceOf(dump, "sign").facing, blocking ? 2 : 0) << dump;   // turned to the hero
        EXPECT_EQ(PlaceOf(dump, "hero"), (Place{5, 5, 1, 0})) << dump;
    }
}

TEST(PlayScenario, TouchEventsStartOnEnteringTheirCell) {
    PlayProject p;
    // The default camera looks toward -y: down leads to y+1.
    p.Map("maps/titlescreen.map", {Event("hero", 5, 4, HeroSetup()),
                                   Event("mat", 5, 5, "", "var[3] = var(3) + 1;", TriggerHeroTouch)});
    // Onto the mat, stand there, off it and back.
    std::string dump = p.Play(100, "2 Down tap\n60 Down tap\n75 Up tap\n");
    EXPECT_EQ(PlaceOf(dump, "hero"), (Place{5, 5, 1, 2})) << dump;
    EXPECT_TRUE(Has(dump, "\"variables\":{\"3\":2}")) << dump;
}

TEST(PlayScenario, TeleportIntoASubFolderPlacesTheHeroByTheNewMap) {
    PlayProject p;
    p.Map("maps/titlescreen.map",
          {Event("hero", 2, 2, HeroSetup()), Event("counter", 8, 8, "", "var[1] = var(1) + 1;", TriggerParallel),
           Event("door", 2, 3, "", "teleport[town\\inn.map] 5, 6, 1, up;", TriggerHeroTouch)});
    p.Map("maps/town/inn.map", {Event("keeper", 1, 2), Event("placeholder", 1, 1, "set_hero[this] = 1;")});
    std::string dump = p.Play(40, "2 Down tap\n");
    EXPECT_TRUE(Has(dump, "\"map\":{\"folder\":\"maps/town/\",\"file\":\"inn.map\",\"size\":[3,10,10]")) << dump;
    EXPECT_EQ(PlaceOf(dump, "placeholder"), (Place{5, 6, 1, 2})) << dump;
    EXPECT_TRUE(Has(dump, "\"hero_event\":1,\"hero_number\":1,")) << dump;
    EXPECT_TRUE(Has(dump, "\"hero_blocking\":0,")) << dump;
    EXPECT_TRUE(Has(dump, "\"runs\":[],\"messages\":[],\"messages_shown\":[],\"script_errors\":[]")) << dump;
    EXPECT_TRUE(Has(dump, "\"px\":80,\"py\":96,\"pz\":16")) << dump;
}

TEST(PlayScenario, TheDemoHeroWalksThroughTheHouseDoorAndBack) {
    rwtest::TempDir dir;
    std::string err;
    ASSERT_TRUE(MakeDemoProject(dir.path(), err)) << err;
    // Start the game on the demo's start map instead of its title valley,
    // with the opening scene already seen (its switch on).
    std::filesystem::copy_file(dir / "maps/start.map", dir / "maps/titlescreen.map",
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(dir / "gamedata.vx3", bytes));
    auto db = std::make_unique<GameDatabase>();
    ASSERT_EQ(ParseGameData(bytes, *db).status, GameDataParse::Ok);
    db->switches[5] = 1;
    ASSERT_TRUE(rwtest::WriteDatabase(dir / "gamedata.vx3", *db));
    std::string keys;
    long frame = 60;   // the follow camera has settled behind the hero, looking north
    for (const char* k : {"Right", "Right", "Right", "Right", "Up", "Up", "Up", "Up", "Up"}) {   // to the door in the south wall
        keys += std::to_string(frame) + " " + k + " tap\n";
        frame += 12;
    }
    ASSERT_TRUE(rwtest::WriteText(dir / "keys.txt", keys));
    HeadlessOptions o;
    o.project = dir.path();
    o.skipIntro = true;
    o.inputFile = dir / "keys.txt";
    o.dumpFile = dir / "state.json";
    auto play = [&](long frames) {
        o.frames = frames;
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunHeadless(o, nullptr), 0);
        testing::internal::GetCapturedStderr();
        std::vector<uint8_t> dumpBytes;
        EXPECT_TRUE(ReadFileBytes(o.dumpFile, dumpBytes));
        return std::string(dumpBytes.begin(), dumpBytes.end());
    };
    std::string dump = play(frame + 40);
    EXPECT_TRUE(Has(dump, "\"folder\":\"maps/falu/\",\"file\":\"haz.map\"")) << dump;
    EXPECT_EQ(PlaceOf(dump, "hos"), (Place{5, 6, 1, 2})) << dump;
    // Down onto the house's door: back in front of it, facing away.
    keys += std::to_string(frame + 60) + " Down tap\n";
    ASSERT_TRUE(rwtest::WriteText(dir / "keys.txt", keys));
    dump = play(frame + 100);
    EXPECT_TRUE(Has(dump, "\"folder\":\"maps/\",\"file\":\"start.map\"")) << dump;
    EXPECT_EQ(PlaceOf(dump, "hos"), (Place{10, 12, 1, 0})) << dump;
    EXPECT_TRUE(Has(dump, "\"script_errors\":[]")) << dump;
}

}  // namespace

// Names in scripts are Windows-1250 text; on disk the files have UTF-8
// names, possibly in other letter case. A face, a picture, a music piece and
// a map in a folder are all found; a name that climbs out of its folder is not.
TEST(PlayScenario, AccentedAndOtherCaseFileNamesAreFound) {
    PlayProject p;
    ASSERT_TRUE(rwtest::WriteBmp(p.dir / "faceset/Gáspár.bmp", rwtest::Solid(96, 96)));
    ASSERT_TRUE(rwtest::WriteBmp(p.dir / "picture/Őszi kép.bmp", rwtest::Solid(40, 30)));
    ASSERT_TRUE(rwtest::WriteBmp(p.dir / "picture.bmp", rwtest::Solid(40, 30)));   // outside its folder
    ASSERT_TRUE(rwtest::WriteText(p.dir / "music/Dal.mp3", std::string("ID3\0", 4)));
    p.Map("maps/titlescreen.map",
          {Event("hero", 2, 2, HeroSetup()),
           Event("scene", 8, 8, "",
                 "msg setface(GÁSPÁR.bmp, 1)Szia!;\n"
                 "show_picture[2] ../picture.bmp, 0, 0, 0, 0, none, 255, 0;\n"
                 "show_picture[1] ŐSZI KÉP.BMP, 10, 20, 0, 0, none, 255, 0;\n"
                 "play_music[dal.MP3, 80];\n"
                 "teleport[VÁR\\terem.MAP] 5, 6, 1, up;",
                 TriggerAutostart)});
    p.Map("maps/Vár/Terem.map", {Event("placeholder", 1, 1, "set_hero[this] = 1;")});
    const std::string dump = p.Play(40, "10 Enter tap\n");
    EXPECT_TRUE(Has(dump, "\"face\":{\"file\":\"GÁSPÁR.bmp\",\"index\":1}")) << dump;
    EXPECT_TRUE(Has(dump, "\"messages_shown\":[\"Szia!\"]")) << dump;
    EXPECT_TRUE(Has(dump, "\"pictures\":[{\"n\":1,\"file\":\"ŐSZI KÉP.BMP\",\"x\":10,\"y\":20,")) << dump;
    EXPECT_TRUE(Has(dump, "\"music\":{\"file\":\"dal.MP3\",\"volume\":80")) << dump;
    EXPECT_TRUE(Has(dump, "\"map\":{\"folder\":\"maps/VÁR/\",\"file\":\"terem.MAP\",\"size\":[3,10,10]")) << dump;
    EXPECT_EQ(PlaceOf(dump, "placeholder"), (Place{5, 6, 1, 2})) << dump;
    EXPECT_TRUE(Has(dump, "\"script_errors\":[]")) << dump;
}

// What the player is told when a teleport finds no map is in the dump too.
TEST(PlayScenario, AFailedTeleportIsAmongTheScriptErrors) {
    PlayProject p;
    p.Map("maps/titlescreen.map", {Event("hero", 2, 2, HeroSetup()),
                                   Event("door", 5, 5, "teleport[sehol\\nincs.map] 1, 1, 1, up;")});
    const std::string dump = p.Play(5, "");
    EXPECT_TRUE(Has(dump, "\"script_errors\":[\"A térképfájl nem olvasható: ")) << dump;
    EXPECT_TRUE(Has(dump, "maps/sehol/nincs.map\"]")) << dump;
}
