#include "demomaker/DemoProject.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "common/Bytes.h"
#include "common/Text.h"
#include "demomaker/DemoAudio.h"
#include "demomaker/DemoGraphics.h"
#include "demomaker/DemoPictures.h"
#include "demomaker/DemoMenus.h"
#include "runtime/GameData.h"
#include "world/MapFile.h"

namespace rw {

namespace {

using namespace demo::tiles;

bool MakeDir(const std::string& path) {
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

TileRect T(const int (&t)[2], int w = 1, int h = 1) {
    return TileRect{uint16_t(t[0]), uint16_t(t[1]), uint16_t(t[0] + w - 1), uint16_t(t[1] + h - 1)};
}

// A character's look: four views of 2 x 2 tiles in the middle column.
Appearance CharacterLook(const int (&at)[2], int facing) {
    Appearance a;
    a.shape = ShapeCharacter;
    a.sheet = 1;
    a.frameCount = 4;
    a.speed = 3;
    for (int v = 0; v < 4; ++v)
        a.sides[v] = TileRect{uint16_t(at[0] + 2), uint16_t(at[1] + 2 * v), uint16_t(at[0] + 3), uint16_t(at[1] + 2 * v + 1)};
    a.setFacing(uint16_t(facing));
    return a;
}

// Builds a map cell by cell with the program's own grid and light spreading.
class MapBuilder {
public:
    MapBuilder(int zc, int xc, int yc, bool repeat) {
        g.resize(zc, xc, yc, true);
        g.setRepeating(repeat);
        s.chipset.set("chipset.bmp");
        s.charset.set("charset.bmp");
        s.animation.set("animation.bmp");
        const char* pano[6] = {"sky_ground.bmp", "sky_top.bmp", "sky_south.bmp",
                               "sky_east.bmp", "sky_north.bmp", "sky_west.bmp"};
        for (int i = 0; i < 6; ++i) s.panorama[i].set(pano[i]);
    }
    int X(int x) const { return ((x % g.xCount()) + g.xCount()) % g.xCount(); }
    int Y(int y) const { return ((y % g.yCount()) + g.yCount()) % g.yCount(); }
    Appearance& at(int z, int x, int y) { return g.at(z, X(x), Y(y)).ap; }

    // A cube: `top` on top, `side` on the four sides, `bottom` below.
    Appearance& Cube(int z, int x, int y, const int (&top)[2], const int (&side)[2], const int (&bottom)[2]) {
        Appearance& a = at(z, x, y);
        a = Appearance{};
        a.shape = ShapeCube;
        a.blocking = 1;   // walls hold walkers out, floors hold them up
        for (int s2 = 0; s2 < 4; ++s2) a.sides[s2] = T(side);
        a.sides[SideTop] = T(top);
        a.sides[SideBottom] = T(bottom);
        return a;
    }
    Appearance& Cube(int z, int x, int y, const int (&all)[2]) { return Cube(z, x, y, all, all, all); }
    Appearance& Flat(int z, int x, int y, Shape shape, TileRect r, int facing = 0) {
        Appearance& a = at(z, x, y);
        a = Appearance{};
        a.shape = shape;
        for (int v = 0; v < 4; ++v) a.sides[v] = r;
        if (shape == ShapeWalkAround)
            for (int v = 0; v < 4; ++v)
                a.sides[v] = TileRect{uint16_t(r.left + v), r.top, uint16_t(r.right + v), r.bottom};
        if (shape == ShapeWalkAround || shape == ShapeCharacter) a.setFacing(uint16_t(facing));
        return a;
    }
    // A block that gives off light: its sums go to the cells around it.
    void Light(int z, int x, int y, int r, int gg, int b) {
        wmap& c = g.at(z, X(x), Y(y));
        c.light = Rgb{r, gg, b};
        SpreadLight(g, z, X(x), Y(y), r, gg, b, LightTarget::Block);
    }
    bool Write(const std::string& path, std::string& error) {
        std::vector<uint8_t> bytes;
        if (!BuildMap(g, s, events, bytes)) {
            error = "cannot build " + path;
            return false;
        }
        return WriteFileAtomic(path, bytes, &error);
    }
    NPC& Event(const std::string& name, int x, int y, int z) {
        events.emplace_back();
        NPC& e = events.back();
        e.name = name;
        e.x = X(x);
        e.y = Y(y);
        e.z = z;
        return e;
    }

    WorldGrid g;
    MapSettings s;
    std::vector<NPC> events;
};

void Ground(MapBuilder& m) {
    for (int x = 0; x < m.g.xCount(); ++x)
        for (int y = 0; y < m.g.yCount(); ++y)
            m.Cube(0, x, y, (x * 7 + y * 13) % 11 == 0 ? kGrassFlowers : kGrass, kDirtSide, kDirtSide);
}

// The title map: a small repeating valley laid out for the default camera,
// which looks south from above the map's north-west corner.
bool TitleMap(const std::string& path, std::string& error) {
    MapBuilder m(4, 24, 24, true);
    Ground(m);
    for (int x = 0; x < 24; ++x) {
        m.Cube(0, x, 5, kSand);
        m.Cube(0, x, 7, kSand);
        Appearance& w = m.Cube(0, x, 6, kWater);
        w.frameCount = 4;
        w.speed = 2;
    }
    // A path of stones down to a plank bridge.
    for (int y = -4; y <= 4; ++y) m.Cube(0, 0, y, kStone, kDirtSide, kDirtSide);
    m.Cube(0, 0, 6, kPlanks);
    // A house beyond the river.
    for (int x = -2; x <= 2; ++x)
        for (int y = 9; y <= 12; ++y) {
            for (int z = 1; z <= 2; ++z) {
                const bool wall = x == -2 || x == 2 || y == 9 || y == 12;
                if (!wall) continue;
                Appearance& a = m.Cube(z, x, y, kPlanks, kBrick, kPlanks);
                if (y == 9 && x == 0 && z == 1) a.sides[SideNorth] = T(kDoor);
                if (y == 9 && (x == -1 || x == 1) && z == 2) a.sides[SideNorth] = T(kWindow);
            }
            m.Cube(3, x, y, kRoof, kRoof, kPlanks);
        }
    // Trees, bushes, flowers, fences, a signpost and a stone column.
    for (auto [x, y] : {std::pair{-7, -1}, {9, 4}, {-10, 5}, {4, 9}, {-6, 9}, {11, 0}, {-3, 4}})
        m.Flat(1, x, y, ShapeCameraRect, T(kTree, 2, 2));
    for (auto [x, y] : {std::pair{2, -3}, {-2, -3}, {9, 1}, {-6, 2}, {-9, -3}, {6, 8}})
        m.Flat(1, x, y, ShapeCrossed, T(kBush));
    for (auto [x, y] : {std::pair{1, 0}, {-2, 1}, {4, 3}, {-5, -2}, {-1, -2}})
        m.Flat(1, x, y, ShapeCameraRect, T(kFlower));
    for (int x = -8; x <= -5; ++x) m.Flat(1, x, 3, ShapeRectEW, T(kFence));
    for (int y = -3; y <= -1; ++y) m.Flat(1, -3, y, ShapeRectNS, T(kFence));
    m.Flat(1, 1, 3, ShapeWalkAround, T(kSign), 2);
    m.Cube(1, -9, 1, kStone);
    m.Cube(2, -9, 1, kStone);
    // The dark corner: dark stone, shadows, a lamp and a glowing crystal.
    for (int x = 2; x <= 7; ++x)
        for (int y = -1; y <= 4; ++y) m.Cube(0, x, y, kDarkStone);
    m.Light(1, 7, 0, -90, -90, -80);
    m.Light(1, 6, 4, -90, -90, -80);
    m.Light(1, 2, -1, -60, -60, -50);
    m.Flat(1, 3, 1, ShapeCameraRect, T(kLamp, 1, 2));
    m.Light(1, 3, 1, 90, 70, 20);
    Appearance& crystal = m.Cube(1, 5, 3, kCrystal);
    crystal.frameCount = 4;
    crystal.speed = 6;
    m.Light(1, 5, 3, 0, 30, 90);

    NPC& title = m.Event("title", 2, 2, 1);
    title.trigger = TriggerAutostart;
    title.pages[0] = "titlescreen;";
    NPC& elder = m.Event(Hu("öreg"), -1, 2, 1);
    elder.ap = CharacterLook(kElder, 2);
    elder.ap.blocking = 1;
    NPC& girl = m.Event("lany", -4, 0, 1);
    girl.ap = CharacterLook(kGirl, 1);
    girl.ap.blocking = 1;
    return m.Write(path, error);
}

bool StartMap(const std::string& path, std::string& error) {
    MapBuilder m(4, 16, 16, false);
    Ground(m);
    // A pond with animated water.
    for (int x = 9; x <= 12; ++x)
        for (int y = 9; y <= 11; ++y) {
            Appearance& w = m.Cube(0, x, y, kWater);
            w.frameCount = 4;
            w.speed = 2;
        }
    // Walls along the north edge, a cottage corner.
    for (int x = 0; x < 16; ++x) m.Cube(1, x, 0, kStone);
    for (int y = 1; y <= 4; ++y) {
        m.Cube(1, 12, y, kBrick);
        m.Cube(2, 12, y, kBrick);
        m.Cube(3, 12, y, kRoof);
    }
    for (auto [x, y] : {std::pair{2, 7}, {7, 12}, {14, 8}, {1, 13}})
        m.Flat(1, x, y, ShapeCameraRect, T(kTree, 2, 2));
    for (auto [x, y] : {std::pair{3, 3}, {8, 6}, {5, 10}})
        m.Flat(1, x, y, ShapeCrossed, T(kBush));
    for (int x = 5; x <= 8; ++x) m.Flat(1, x, 8, ShapeRectEW, T(kFence));
    for (int y = 10; y <= 12; ++y) m.Flat(1, 4, y, ShapeRectNS, T(kFence));
    m.Flat(1, 7, 4, ShapeWalkAround, T(kSign), 2);
    Appearance& crystal = m.Cube(1, 9, 3, kCrystal);
    crystal.frameCount = 4;
    crystal.speed = 6;
    // A dark corner in the south-east with a lamp.
    for (int x = 12; x < 16; ++x)
        for (int y = 12; y < 16; ++y) m.Cube(0, x, y, kDarkStone);
    m.Light(1, 14, 14, -100, -100, -90);
    m.Flat(1, 13, 13, ShapeCameraRect, T(kLamp, 1, 2));
    m.Light(1, 13, 13, 80, 60, 10);

    // A platform two levels high against the cottage with a ladder up to
    // it: climb, walk over the top and drop off the far side.
    for (int z = 1; z <= 2; ++z) {
        for (int y = 6; y <= 7; ++y) m.Cube(z, 13, y, kPlanks, kBrick, kPlanks);
        Appearance& rung = m.Flat(z, 12, 6, ShapeRectNS, T(kFence));
        rung.ladder = 1;
    }

    // The hero stands where this placeholder stands, in the database hero's looks.
    NPC& hero = m.Event("hero", 4, 4, 1);
    hero.setupScript = "set_hero[this] = 1;";
    NPC& elder = m.Event(Hu("öreg"), 6, 3, 1);
    elder.ap = CharacterLook(kElder, 0);
    elder.ap.blocking = 1;
    elder.pages[0] = Hu("msg Üdv Zirmalandon! Északon a fogadó ajtaja, keleten a létra.;");
    // The signpost answers the confirm key from the cell in front of it.
    NPC& sign = m.Event(Hu("tábla"), 7, 4, 1);
    sign.ap.blocking = 1;
    sign.pages[0] = Hu("msg A tutaj a tavon jár, a láda rajta utazik.;");
    // People who wander on their routes.
    NPC& girl = m.Event(Hu("lány"), 3, 10, 1);
    girl.ap = CharacterLook(kGirl, 0);
    girl.ap.blocking = 1;
    girl.trigger = TriggerParallel;
    girl.pages[0] = "move_event[this] random, wait100, wait moving;";
    NPC& guard = m.Event(Hu("őr"), 10, 5, 1);
    guard.ap = CharacterLook(kElder, 1);
    guard.ap.blocking = 1;
    guard.trigger = TriggerParallel;
    guard.pages[0] = "move_event[this] right, right, wait100, left, left, wait100, wait moving;";
    NPC& jumper = m.Event(Hu("ugráló"), 6, 12, 1);
    jumper.ap = CharacterLook(kGirl, 0);
    jumper.ap.blocking = 1;
    jumper.trigger = TriggerParallel;
    jumper.pages[0] = "move_event[this] jump start, wait100, jump end, wait100, wait100, wait moving;";
    // Something under the grass that only the hero's feet find.
    NPC& trap = m.Event("csapda", 8, 7, 1);
    trap.trigger = TriggerHeroTouch;
    trap.pages[0] = Hu("msg Valami megreccsent a lábad alatt.;");
    // The inn's door in the north wall.
    NPC& door = m.Event(Hu("ajtó"), 2, 1, 1);
    door.ap.shape = ShapeRectEW;
    for (int v = 0; v < 4; ++v) door.ap.sides[v] = T(kDoor);
    door.trigger = TriggerHeroTouch;
    door.pages[0] = "teleport[town\\inn.map] 3, 5, 1, up;";
    // A raft crossing the pond with a crate riding on it.
    NPC& raft = m.Event("tutaj", 9, 10, 1);
    raft.ap.shape = ShapeRectEW;
    raft.ap.blocking = 1;
    for (int v = 0; v < 4; ++v) raft.ap.sides[v] = T(kPlanks);
    raft.ap.speed = 1;
    raft.fixedFacing = 1;
    raft.trigger = TriggerParallel;
    raft.pages[0] = "move_event[this] right, right, right, wait100, left, left, left, wait100, wait moving;";
    NPC& crate = m.Event(Hu("láda"), 9, 10, 2);
    crate.ap.shape = ShapeCameraRect;
    for (int v = 0; v < 4; ++v) crate.ap.sides[v] = T(kBush);
    crate.setupScript = "carry_event[this] = event.id(tutaj);";
    return m.Write(path, error);
}

bool InnMap(const std::string& path, std::string& error) {
    MapBuilder m(3, 8, 8, false);
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) {
            m.Cube(0, x, y, kPlanks);
            if (x == 0 || y == 0 || x == 7 || y == 7) m.Cube(1, x, y, kBrick);
        }
    m.Flat(1, 5, 2, ShapeCameraRect, T(kLamp, 1, 2));
    m.Light(1, 5, 2, 80, 60, 10);
    NPC& hero = m.Event("hero", 3, 4, 1);
    hero.setupScript = "set_hero[this] = 1;";
    NPC& keeper = m.Event(Hu("fogadós"), 3, 2, 1);
    keeper.ap = CharacterLook(kElder, 0);
    keeper.ap.blocking = 1;
    keeper.pages[0] = Hu("msg Üdv a fogadóban! Az ajtó mögötted kivezet.;");
    NPC& door = m.Event(Hu("ajtó"), 3, 6, 1);
    door.ap.shape = ShapeRectEW;
    for (int v = 0; v < 4; ++v) door.ap.sides[v] = T(kDoor);
    door.trigger = TriggerHeroTouch;
    door.pages[0] = "teleport[start.map] 2, 2, 1, down;";
    return m.Write(path, error);
}

bool WriteSheets(const std::string& dir, std::string& error) {
    using namespace demo;
    if (!WriteBmp(dir + "chipset/chipset.bmp", MakeChipset(), error)) return false;
    if (!WriteBmp(dir + "charset/charset.bmp", MakeCharset(), error)) return false;
    if (!WriteBmp(dir + "animation/animation.bmp", MakeAnimationSheet(), error)) return false;
    const char* pano[6] = {"sky_ground.bmp", "sky_top.bmp", "sky_south.bmp",
                           "sky_east.bmp", "sky_north.bmp", "sky_west.bmp"};
    for (int i = 0; i < 6; ++i)
        if (!WriteBmp(dir + "panorama/" + pano[i], MakePanorama(i + 1), error)) return false;
    return true;
}

// Sound effects, script pictures and the dusk sky box.
bool WriteMedia(const std::string& dir, std::string& error) {
    using namespace demo;
    const Pcm sounds[] = {MakeChime(), MakeCoin(), MakeDoor(), MakeTrap()};
    for (int i = 0; i < 4; ++i)
        if (!WriteWav(dir + "sound/" + kDemoSounds[i], sounds[i], error)) return false;
    if (!WriteBmp(dir + "picture/title_logo.bmp", MakeTitleLogo(), error)) return false;
    if (!WriteBmp(dir + "picture/cloud.bmp", MakeCloud(), error)) return false;
    const char* dusk[6] = {"dusk_ground.bmp", "dusk_top.bmp", "dusk_south.bmp",
                           "dusk_east.bmp", "dusk_north.bmp", "dusk_west.bmp"};
    for (int i = 0; i < 6; ++i)
        if (!WriteBmp(dir + "panorama/" + dusk[i], MakeDuskPanorama(i + 1), error)) return false;
    return true;
}

}  // namespace

const char* const kDemoMusic[2] = {"titlescreen.mp3", "village.mp3"};
const char* const kDemoSounds[4] = {"chime.wav", "coin.wav", "door.wav", "trap.wav"};

bool MakeDemoMusic(const std::string& dirIn, std::string& note, std::string& error) {
    std::string dir = dirIn.empty() ? "./" : dirIn;
    if (dir.back() != '/') dir += '/';
    if (!MakeDir(dir) || !MakeDir(dir + "music")) {
        error = "cannot create folder " + dir + "music";
        return false;
    }
    const demo::Pcm pieces[2] = {demo::MakeTitleTune(), demo::MakeVillageTune()};
    note.clear();
    for (int i = 0; i < 2 && note.empty(); ++i) {
        const std::string mp3 = dir + "music/" + kDemoMusic[i];
        const std::string wav = mp3 + ".wav";
        if (!demo::WriteWav(wav, pieces[i], error)) return false;
        if (!demo::EncodeMp3(wav, mp3, note)) note = "no music in the demo: " + note;
        std::remove(wav.c_str());
    }
    return true;
}

std::vector<uint8_t> MakeIcon() {
    // One 16 x 16 32-bit image: a green block with a dark edge.
    ByteWriter w;
    w.u16(0); w.u16(1); w.u16(1);                       // icon directory
    const uint32_t imageSize = 40 + 16 * 16 * 4 + 16 * 4;
    w.u8(16); w.u8(16); w.u8(0); w.u8(0); w.u16(1); w.u16(32); w.u32(imageSize); w.u32(22);
    w.u32(40); w.i32(16); w.i32(32); w.u16(1); w.u16(32); w.u32(0); w.u32(16 * 16 * 4);
    w.i32(0); w.i32(0); w.u32(0); w.u32(0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool edge = x == 0 || y == 0 || x == 15 || y == 15;
            w.u8(edge ? 20 : 60); w.u8(edge ? 60 : 170); w.u8(edge ? 20 : 70); w.u8(255);
        }
    w.zeros(16 * 4);                                    // AND mask
    return std::move(w.buffer());
}

bool MakeDemoProject(const std::string& dirIn, std::string& error) {
    std::string dir = dirIn.empty() ? "./" : dirIn;
    if (dir.back() != '/') dir += '/';
    for (const char* sub : {"", "maps", "maps/town", "chipset", "charset", "animation", "panorama", "music",
                            "sound", "items", "faceset", "picture", "menu", "title", "save"}) {
        if (!MakeDir(dir + sub)) { error = "cannot create folder " + dir + sub; return false; }
    }
    if (!WriteFileAtomic(dir + "gameicon.ico", MakeIcon(), &error)) return false;
    auto db = std::make_unique<GameDatabase>();
    db->heroes[1].name.set(Hu("Aliz"));
    db->heroes[1].inParty = 1;
    db->heroes[1].hp = db->heroes[1].hpMax = 40;
    db->heroes[1].mp = db->heroes[1].mpMax = 12;
    db->heroes[1].level = 1;
    db->heroes[1].ap = CharacterLook(kHero, 0);   // how the hero looks on every map
    db->heroes[1].face.set("aliz.bmp");
    db->heroes[2].name.set(Hu("Bence"));
    db->heroes[2].face.set("bence.bmp");
    db->heroes[2].inParty = 1;
    db->heroes[2].hp = db->heroes[2].hpMax = 55;
    db->heroes[2].mp = db->heroes[2].mpMax = 4;
    db->heroes[2].level = 1;
    db->heroes[2].ap = CharacterLook(kElder, 0);
    db->switchNames[1].set(Hu("láda_nyitva"));
    db->variableNames[1].set(Hu("arany"));
    db->items[1].name.set(Hu("Gyógyfű"));
    db->items[1].description.set(Hu("Visszaad 10 életpontot."));
    db->items[1].picture.set("herb.bmp");
    db->items[1].useScript.set(Hu("msg Jobban érzed magad.;"));
    db->items[2].name.set(Hu("Varázsital"));
    db->items[2].description.set(Hu("Kékes fényű ital egy kis üvegben."));
    db->items[2].picture.set("potion.bmp");
    db->items[2].useScript.set(Hu("msg setface(aliz.bmp, 1)Ez bizsereg!;"));
    db->items[3].name.set(Hu("Rozsdás kulcs"));
    db->items[3].description.set(Hu("Egy régi ajtóhoz való."));
    db->items[3].picture.set("key.bmp");
    db->items[4].name.set(Hu("Kenyér"));
    db->items[4].description.set(Hu("Friss, még meleg."));
    db->items[4].picture.set("bread.bmp");
    db->items[4].useScript.set(Hu("msg Finom volt!;"));
    db->animations[1].name.set("water");
    db->animations[1].frames = 4;
    db->animations[1].speed = 3;
    db->animations[1].sheet = 2;
    db->animations[1].left = kSparkle[0];
    db->animations[1].top = kSparkle[1];
    db->animations[1].right = kSparkle[0] + 1;
    db->animations[1].bottom = kSparkle[1] + 1;
    db->animations[1].drawOrder = 1;
    if (!WriteFileAtomic(dir + "gamedata.vx3", BuildGameData(*db), &error)) return false;

    if (!WriteSheets(dir, error)) return false;
    if (!WriteMedia(dir, error)) return false;
    if (!demo::WriteMenuPictures(dir, error)) return false;
    if (!TitleMap(dir + "maps/titlescreen.map", error)) return false;
    if (!StartMap(dir + "maps/start.map", error)) return false;
    if (!InnMap(dir + "maps/town/inn.map", error)) return false;
    return true;
}

}  // namespace rw
