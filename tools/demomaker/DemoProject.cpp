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
#include "world/GameData.h"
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

// A script written one statement a line: each line gets its ";" and the line
// break that the statement splitter discards after it.
std::string Script(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) {
        s += l;
        s += ";\n";
    }
    return Hu(s);
}

// A raft: a cube of planks. Its top picture runs from the facing's column to
// column 3 of a row of planks, so it stays planks whichever way it faces.
Appearance RaftLook() {
    Appearance a;
    a.shape = ShapeCube;
    a.blocking = 1;
    for (int v = 0; v < 6; ++v) a.sides[v] = T(kPlanks);
    a.sides[SideTop] = TileRect{uint16_t(kRaftTop[0]), uint16_t(kRaftTop[1]), uint16_t(kRaftTop[0] + 3), uint16_t(kRaftTop[1])};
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

    // A solid cube: `top` on top, `side` on the four sides, `bottom` below.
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
    Appearance& Water(int z, int x, int y) {
        Appearance& w = Cube(z, x, y, kWater);
        w.frameCount = 4;
        w.speed = 2;
        return w;
    }
    Appearance& Flat(int z, int x, int y, Shape shape, TileRect r, bool blocking = true, int facing = 0) {
        Appearance& a = at(z, x, y);
        a = Appearance{};
        a.shape = shape;
        a.blocking = blocking;
        for (int v = 0; v < 4; ++v) a.sides[v] = r;
        if (shape == ShapeWalkAround)
            for (int v = 0; v < 4; ++v)
                a.sides[v] = TileRect{uint16_t(r.left + v), r.top, uint16_t(r.right + v), r.bottom};
        if (shape == ShapeWalkAround || shape == ShapeCharacter) a.setFacing(uint16_t(facing));
        return a;
    }
    void Clear(int z, int x, int y) { at(z, x, y) = Appearance{}; }
    // A block that gives off light (or shadow): its sums go to the cells around it.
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
    NPC& Event(const char* name, int x, int y, int z, uint8_t trigger = TriggerPushKey) {
        events.emplace_back();
        NPC& e = events.back();
        e.name = Hu(name);
        e.x = X(x);
        e.y = Y(y);
        e.z = z;
        e.trigger = trigger;
        return e;
    }
    // A person of the charset who blocks the way and turns to whoever talks.
    NPC& Person(const char* name, const int (&look)[2], int x, int y, int facing) {
        NPC& e = Event(name, x, y, 1);
        e.ap = CharacterLook(look, facing);
        e.ap.blocking = 1;
        return e;
    }
    // The hero's place on this map; the database hero takes it over.
    NPC& HeroPlace(int x, int y, int z, const char* music, int volume = 80) {
        NPC& e = Event("hos", x, y, z);
        std::string setup = "set_hero[this] = 1;\n";
        if (music) setup += std::string("play_music[") + music + ", " + std::to_string(volume) + "];\n";
        e.setupScript = Hu(setup);
        return e;
    }

    WorldGrid g;
    MapSettings s;
    std::vector<NPC> events;
};

void Ground(MapBuilder& m, int z = 0) {
    for (int x = 0; x < m.g.xCount(); ++x)
        for (int y = 0; y < m.g.yCount(); ++y)
            m.Cube(z, x, y, (x * 7 + y * 13) % 11 == 0 ? kGrassFlowers : kGrass, kDirtSide, kDirtSide);
}

// A house of walls `zl`..`zl+1` around x0..x1, y0..y1, with a roof on top
// unless `open`; windows on the north side.
void House(MapBuilder& m, int x0, int y0, int x1, int y1, bool roof) {
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y) {
            const bool wall = x == x0 || x == x1 || y == y0 || y == y1;
            if (wall)
                for (int z = 1; z <= 2; ++z) {
                    Appearance& a = m.Cube(z, x, y, kPlanks, kBrick, kPlanks);
                    if (y == y0 && z == 2 && (x - x0) % 2 == 1) a.sides[SideNorth] = T(kWindow);
                }
            else
                m.Cube(0, x, y, kPlanks);
            if (roof) m.Cube(3, x, y, kRoof, kRoof, kPlanks);
        }
}

// The title map: a small repeating valley laid out for the default camera,
// which looks south from above the map's north-west corner.
bool TitleMap(const std::string& path, std::string& error) {
    MapBuilder m(4, 24, 24, true);
    Ground(m);
    for (int x = 0; x < 24; ++x) {
        m.Cube(0, x, 5, kSand);
        m.Cube(0, x, 7, kSand);
        m.Water(0, x, 6);
    }
    for (int y = -4; y <= 4; ++y) m.Cube(0, 0, y, kStone, kDirtSide, kDirtSide);
    m.Cube(0, 0, 6, kPlanks);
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
    for (auto [x, y] : {std::pair{-7, -1}, {9, 4}, {-10, 5}, {4, 9}, {-6, 9}, {11, 0}, {-3, 4}})
        m.Flat(1, x, y, ShapeCameraRect, T(kTree, 2, 2));
    for (auto [x, y] : {std::pair{2, -3}, {-2, -3}, {9, 1}, {-6, 2}, {-9, -3}, {6, 8}})
        m.Flat(1, x, y, ShapeCrossed, T(kBush));
    for (auto [x, y] : {std::pair{1, 0}, {-2, 1}, {4, 3}, {-5, -2}, {-1, -2}})
        m.Flat(1, x, y, ShapeCameraRect, T(kFlower), false);
    for (int x = -8; x <= -5; ++x) m.Flat(1, x, 3, ShapeRectEW, T(kFence));
    for (int y = -3; y <= -1; ++y) m.Flat(1, -3, y, ShapeRectNS, T(kFence));
    m.Flat(1, 1, 3, ShapeWalkAround, T(kSign), true, 2);
    m.Cube(1, -9, 1, kStone);
    m.Cube(2, -9, 1, kStone);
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

    // The title screen opens as soon as the map plays.
    NPC& title = m.Event("title", 2, 2, 1, TriggerAutostart);
    title.pages[0] = Script({"titlescreen"});
    m.Person("oreg", kElder, -1, 2, 2);
    m.Person("lany", kGirl, -4, 0, 0);
    return m.Write(path, error);
}

// Zirmafalva, the village where a new game starts. The follow camera stands
// south of the hero and looks north. The walk-through test (tests/demo) and
// the recorded demo walk (tools/demo-walk.txt) rely on the places of the
// hero, the elder, Bence, the chest and the house door: move them together.
bool StartMap(const std::string& path, std::string& error) {
    MapBuilder m(6, 24, 24, false);
    Ground(m);
    // Paths of stone.
    for (int x = 2; x <= 17; ++x) m.Cube(0, x, 13, kStone, kDirtSide, kDirtSide);
    for (int y = 12; y <= 23; ++y) m.Cube(0, 10, y, kStone, kDirtSide, kDirtSide);
    // The river in the north: an animated water row, a fence along its
    // south bank, a bridge, and the landing of the raft.
    for (int x = 0; x < 24; ++x) {
        m.Water(0, x, 2);
        if (x != 4 && x != 10) m.Flat(1, x, 3, ShapeRectEW, T(kFence));
    }
    m.Cube(0, 10, 2, kPlanks);
    m.Cube(0, 4, 3, kPlanks);
    // Aliz's house (the door in its south wall leads inside) and the shop.
    House(m, 8, 8, 12, 11, true);
    m.Clear(1, 10, 11);
    House(m, 13, 8, 16, 11, true);
    // A well.
    Appearance& well = m.Water(1, 14, 17);
    for (int v = 0; v < 4; ++v) well.sides[v] = T(kStone);
    // The girl's garden, fenced all round.
    for (int x = 0; x <= 5; ++x) {
        m.Flat(1, x, 5, ShapeRectEW, T(kFence));
        m.Flat(1, x, 10, ShapeRectEW, T(kFence));
    }
    for (int y = 6; y <= 9; ++y) {
        m.Flat(1, 0, y, ShapeRectNS, T(kFence));
        m.Flat(1, 5, y, ShapeRectNS, T(kFence));
    }
    for (auto [x, y] : {std::pair{1, 6}, {3, 6}, {4, 8}, {1, 9}})
        m.Flat(1, x, y, ShapeCameraRect, T(kFlower), false);
    // Trees, bushes and flowers about the village.
    for (auto [x, y] : {std::pair{1, 0}, {6, 0}, {15, 0}, {21, 0}, {1, 21}, {7, 20}, {13, 21}, {19, 20}, {22, 17}, {3, 12}, {7, 5}})
        m.Flat(1, x, y, ShapeCameraRect, T(kTree, 2, 2));
    for (auto [x, y] : {std::pair{1, 14}, {12, 17}, {17, 16}, {22, 12}, {12, 5}})
        m.Flat(1, x, y, ShapeCrossed, T(kBush));
    for (auto [x, y] : {std::pair{5, 12}, {16, 14}, {8, 18}, {18, 19}, {3, 17}})
        m.Flat(1, x, y, ShapeCameraRect, T(kFlower), false);
    // Lamps that light the village at night.
    for (auto [x, y] : {std::pair{7, 12}, {12, 13}, {4, 18}, {16, 18}, {17, 12}}) {
        m.Flat(1, x, y, ShapeCameraRect, T(kLamp, 1, 2));
        m.Light(1, x, y, 80, 60, 10);
    }
    // The watch tower: two levels of stone, a ladder up its west side.
    for (int x = 20; x <= 21; ++x)
        for (int y = 14; y <= 15; ++y) {
            m.Cube(1, x, y, kStone);
            m.Cube(2, x, y, kPlanks, kStone, kStone);
        }
    for (int z = 1; z <= 2; ++z) {
        Appearance& l = m.Flat(z, 19, 15, ShapeRectNS, T(kLadder), false);
        l.ladder = 1;
    }
    // The cave in the north-east: rock walls, a dark floor, shadows and a
    // glowing crystal; its mouth opens to the west.
    for (int x = 18; x <= 23; ++x)
        for (int y = 4; y <= 10; ++y) {
            const bool wall = x == 18 || x == 23 || y == 4 || y == 10;
            m.Cube(0, x, y, kDarkStone);
            // The south wall stays low, so the camera sees into the dark.
            if (wall && !(x == 18 && y == 7))
                for (int z = 1; z <= (y == 10 ? 1 : 3); ++z) m.Cube(z, x, y, kStone, kDarkStone, kDarkStone);
        }
    m.Light(1, 20, 6, -90, -90, -80);
    m.Light(1, 21, 9, -90, -90, -80);
    m.Light(1, 19, 8, -60, -60, -50);
    Appearance& crystal = m.Cube(1, 22, 5, kCrystal);
    crystal.frameCount = 4;
    crystal.speed = 6;
    m.Light(1, 22, 5, 10, 40, 120);

    // The hero's place, and the music of the village.
    m.HeroPlace(6, 16, 1, "village.mp3");

    // The opening scene, once per game.
    NPC& intro = m.Event("nyito", 0, 22, 1, TriggerAutostart);
    intro.pages[0] = Script({
        "if switch[5] off",
        "switch[5] on",
        "camera_teleport",
        "show_picture[1] zirmaland.bmp, 200, 80, 400, 150, none, 0, 0",
        "move_picture[1] 200, 80, 400, 255",
        "wait x1200",
        "msg setface(aliz.bmp, 1)Végre itthon, Zirmafalván! Gáspár bácsi már vár rám.",
        "move_picture[1] 200, 20, 300, 0",
        "fadeout",
        "wait x1100",
        "fadein",
        "endif",
        "erase[this]",
    });

    NPC& elder = m.Person("oreg", kElder, 6, 14, 0);
    elder.pages[0] = Script({
        "if var(3) = 0",
        "msg setface(oreg.bmp, 0)Szervusz, Aliz! Hozz nekem három erdei gombát, és megjutalmazlak.",
        "msg setface(oreg.bmp, 1)Itt egy térkép, hogy el ne tévedj. A menüben megnézheted.",
        "add_item[3] 1",
        "var[3] = 1",
        "else",
        "if var(3) = 1",
        "if items.num(2) >= 3",
        "msg setface(oreg.bmp, 1)Megvan mind a három gomba! Köszönöm, itt az 50 arany.",
        "add_item[2] -3",
        "var[1] = var(1) + 50",
        "var[3] = 2",
        "play_sound[coin.wav, 90]",
        "else",
        "msg setface(oreg.bmp, 0)Eddig var(2) gombát találtál. Még kell belőle!",
        "endif",
        "else",
        "msg setface(oreg.bmp, 1)Köszönöm a gombákat! Jó utat, Aliz!",
        "endif",
        "endif",
    });

    NPC& bence = m.Person("bence", kBence, 7, 15, 3);
    bence.setupScript = Script({"if switch[2] on", "erase[this]", "endif"});
    bence.pages[0] = Script({
        "msg setface(bence.bmp, 1)Szia Aliz! Hallom, gombát keresel az öregnek. Veled tartok!",
        "party_add[2]",
        "switch[2] on",
        "play_sound[chime.wav, 80]",
        "msg setface(bence.bmp, 0)Bence csatlakozott a csapathoz.",
        "erase[this]",
    });

    // The chest opens once: its switch remembers it, and it keeps the look of
    // the open chest beside the river.
    NPC& chest = m.Event("lada", 3, 14, 1);
    chest.ap.shape = ShapeWalkAround;
    chest.ap.blocking = 1;
    for (int v = 0; v < 4; ++v) chest.ap.sides[v] = T(kChestFront);
    chest.setupScript = Script({"if switch[1] on", "copy_eventprop[this] = nyitott_lada", "endif"});
    chest.pages[0] = Script({
        "if switch[1] off",
        "play_sound[chime.wav, 90]",
        "switch[1] on",
        "copy_eventprop[this] = nyitott_lada",
        "var[1] = var(1) + 30",
        "add_item[1] 2",
        "msg setface(aliz.bmp, 1)A ládában 30 arany és két gyógyfű volt!",
        "else",
        "msg setface(aliz.bmp, 0)A láda üres.",
        "endif",
    });
    NPC& open = m.Event("nyitott_lada", 0, 23, 1);
    open.ap = chest.ap;
    for (int v = 0; v < 4; ++v) open.ap.sides[v] = T(kChestOpen);
    open.setupScript = Script({"hide[this]"});

    NPC& merchant = m.Person("arus", kMerchant, 14, 12, 0);
    merchant.pages[0] = Script({
        "msg setface(arus.bmp, 0)Gyógyfű eladó! 10 arany darabja. Neked var(1) aranyad van.",
        "if var(1) >= 10",
        "var[1] = var(1) - 10",
        "add_item[1] 1",
        "play_sound[coin.wav, 90]",
        "msg setface(arus.bmp, 1)Tessék, egy gyógyfű. Maradt var(1) aranyad.",
        "else",
        "msg setface(arus.bmp, 0)Sajnos nincs elég aranyad. Nézz körül a ládákban!",
        "endif",
    });

    NPC& girl = m.Person("lany", kGirl, 2, 7, 0);
    girl.pages[0] = Script({"msg setface(lany.bmp, 1)Szia Aliz! Láttál már tengert? A folyónál áll egy tutaj."});
    NPC& girlWalk = m.Event("lany_setal", 23, 23, 1, TriggerParallel);
    girlWalk.pages[0] = Script({"move_event[lany] ignore if cant move, random, wait100, wait100, wait moving"});

    NPC& guard = m.Person("or", kGuard, 8, 6, 0);
    guard.pages[0] = Script({"msg setface(or.bmp, 0)Vigyázz, a barlangban sötét van! A torony tetején is nő gomba."});
    NPC& guardWalk = m.Event("or_jarat", 22, 23, 1, TriggerParallel);
    guardWalk.pages[0] = Script({
        "move_event[or] right, right, right, wait100, face down, wait100, left, left, left, wait100, wait moving",
    });

    NPC& sign = m.Event("tabla", 9, 17, 1);
    sign.ap = Appearance{};
    sign.ap.shape = ShapeWalkAround;
    for (int v = 0; v < 4; ++v) sign.ap.sides[v] = TileRect{uint16_t(kSign[0] + v), uint16_t(kSign[1]), uint16_t(kSign[0] + v), uint16_t(kSign[1])};
    sign.ap.setFacing(0);
    sign.ap.blocking = 1;
    sign.pages[0] = Script({"msg Zirmafalva. Délen a folyó és a tutaj, keleten a barlang és a torony."});

    // Three mushrooms for the elder's quest: in the open, in the cave and on
    // top of the tower.
    const struct { const char* name; int x, y, z, sw; } shrooms[3] = {
        {"gomba1", 2, 19, 1, 11}, {"gomba2", 21, 8, 1, 12}, {"gomba3", 21, 14, 3, 13}};
    for (auto& g : shrooms) {
        NPC& e = m.Event(g.name, g.x, g.y, g.z);
        e.ap.shape = ShapeCameraRect;
        e.ap.blocking = 1;
        for (int v = 0; v < 4; ++v) e.ap.sides[v] = T(kMushroom);
        const std::string sw = std::to_string(g.sw);
        e.setupScript = Hu("if switch[" + sw + "] on;\nerase[this];\nendif;\n");
        e.pages[0] = Hu("play_sound[chime.wav, 80];\nadd_item[2] 1;\nvar[2] = var(2) + 1;\nswitch[" + sw +
                        "] on;\nmsg setface(aliz.bmp, 1)Találtam egy erdei gombát! Már var(2) van nálam.;\nerase[this];\n");
    }

    // A hidden trap on the way to the shop: a flash and a fright, once.
    NPC& trap = m.Event("csapda", 15, 15, 1, TriggerHeroTouch);
    trap.setupScript = Script({"if switch[4] on", "erase[this]", "endif"});
    trap.pages[0] = Script({
        "play_sound[trap.wav, 100]",
        "flashin",
        "wait x300",
        "flashout",
        "msg setface(aliz.bmp, 0)Jaj! Egy rejtett csapda! Szerencsére nem esett bajom.",
        "switch[4] on",
        "erase[this]",
    });

    // The door of Aliz's house leads into a map of the "falu" folder.
    NPC& door = m.Event("ajto", 10, 11, 1, TriggerHeroTouch);
    door.ap.shape = ShapeRectEW;
    door.ap.sides[0] = T(kDoor);
    door.pages[0] = Script({"play_sound[door.wav, 80]", "teleport[falu\\haz.map] 5, 6, 1, up"});

    // The raft at the landing takes Aliz out to sea.
    NPC& raft = m.Event("tutaj", 4, 2, 1);
    raft.ap = RaftLook();
    raft.pages[0] = Script({
        "msg setface(aliz.bmp, 1)Felszállok a tutajra, és kievezek a tengerre.",
        "play_sound[door.wav, 80]",
        "fadeout",
        "wait x1000",
        "teleport[tenger.map] 6, 6, 2, right",
    });
    return m.Write(path, error);
}

// Inside Aliz's house: the bed turns day into night and back, the crystal
// saves the game, mother talks, the door leads back out.
bool HouseMap(const std::string& path, std::string& error) {
    MapBuilder m(4, 10, 8, false);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 8; ++y) {
            m.Cube(0, x, y, kPlanks);
            // The south wall stays one level high, so the camera sees in.
            if (x == 0 || y == 0 || x == 9 || y == 7)
                for (int z = 1; z <= (y == 7 ? 1 : 2); ++z) m.Cube(z, x, y, kPlanks, kBrick, kPlanks);
        }
    m.Clear(1, 5, 7);
    m.at(2, 3, 0).sides[SideSouth] = T(kWindow);
    m.at(2, 7, 0).sides[SideSouth] = T(kWindow);
    m.Cube(1, 7, 5, kPlanks);                    // a table
    m.Flat(1, 8, 1, ShapeCameraRect, T(kLamp, 1, 2));
    m.Light(1, 8, 1, 70, 50, 10);
    m.Flat(1, 1, 1, ShapeCrossed, T(kBush));

    m.HeroPlace(5, 6, 1, "village.mp3", 40);   // the village tune, quietly indoors
    NPC& door = m.Event("ajto", 5, 7, 1, TriggerHeroTouch);
    door.ap.shape = ShapeRectEW;
    door.ap.sides[0] = T(kDoor);
    door.pages[0] = Script({"play_sound[door.wav, 80]", "teleport[start.map] 10, 12, 1, down"});

    NPC& crystal = m.Event("kristaly", 5, 4, 1);
    crystal.ap.shape = ShapeCameraRect;
    crystal.ap.blocking = 1;
    crystal.ap.frameCount = 4;
    crystal.ap.speed = 6;
    crystal.ap.sides[0] = T(kCrystal);
    crystal.light = Rgb{10, 30, 90};
    crystal.pages[0] = Script({
        "play_sound[chime.wav, 90]",
        "msg setface(aliz.bmp, 0)A kristály fénye körülölel. Elmentem a játékot.",
        "save_game",
        "wait x10",
        "msg A kristály halkan zümmög.",
    });

    // The bed is a block; an unseen event in its cell answers the confirm key.
    m.Cube(1, 2, 3, kBedTop, kPlanks, kPlanks);
    NPC& bed = m.Event("agy", 2, 3, 1);
    bed.ap.blocking = 1;
    bed.pages[0] = Script({
        "if switch[3] off",
        "msg setface(aliz.bmp, 0)Lefekszem egy kicsit...",
        "fadeout",
        "wait x1200",
        "screen_tone[25, 28, 55, 60]",
        "switch[3] on",
        "fadein",
        "msg Leszállt az éj. Odakint a lámpák világítanak.",
        "else",
        "msg setface(aliz.bmp, 1)Jó reggelt, Zirmaland!",
        "fadeout",
        "wait x1200",
        "screen_tone[100, 100, 100, 60]",
        "switch[3] off",
        "fadein",
        "endif",
    });

    NPC& mother = m.Person("anyo", kMother, 7, 2, 0);
    mother.pages[0] = Script({
        "msg setface(anyo.bmp, 1)Szia, kislányom! A kristálynál elmentheted a játékot, az ágyban kipihenheted magad.",
    });
    return m.Write(path, error);
}

// The sea: a repeating map of water with an island. Aliz rides the raft,
// which the wind moves round and round; the raft takes her home.
bool SeaMap(const std::string& path, std::string& error) {
    MapBuilder m(4, 32, 32, true);
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y) m.Water(0, x, y);
    for (int x = 20; x <= 24; ++x)
        for (int y = 18; y <= 22; ++y) {
            const bool shore = x == 20 || x == 24 || y == 18 || y == 22;
            m.Cube(0, x, y, shore ? kSand : kGrass, kDirtSide, kDirtSide);
        }
    m.Flat(1, 22, 20, ShapeCameraRect, T(kTree, 2, 2));
    m.Flat(1, 21, 19, ShapeCrossed, T(kBush));
    m.Flat(1, 23, 21, ShapeCameraRect, T(kFlower), false);

    NPC& raft = m.Event("tutaj", 6, 6, 1);
    raft.ap = RaftLook();
    raft.ap.speed = 2;
    raft.pages[0] = Script({
        "msg setface(aliz.bmp, 0)Elég volt a tengerből, irány haza!",
        "teleport[start.map] 4, 3, 1, down",
    });
    NPC& hero = m.HeroPlace(6, 6, 2, "titlescreen.mp3", 70);
    hero.setupScript += Script({"carry_event[this] = event.id(tutaj)"});
    NPC& wind = m.Event("szel", 0, 0, 1, TriggerParallel);
    wind.pages[0] = Script({"move_event[tutaj] right, right, right, right, right, right, right, right, wait moving"});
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

// Faces, item icons, the title screen, the menu frame and the script pictures.
bool WritePictures(const std::string& dir, std::string& error) {
    using namespace demo;
    const std::pair<const char*, Portrait> faces[] = {
        {"aliz.bmp", Portrait::Aliz}, {"bence.bmp", Portrait::Bence}, {"oreg.bmp", Portrait::Elder}, {"lany.bmp", Portrait::Girl},
        {"arus.bmp", Portrait::Merchant}, {"or.bmp", Portrait::Guard}, {"anyo.bmp", Portrait::Mother}};
    for (auto& [file, who] : faces)
        if (!WriteBmp(dir + "faceset/" + file, MakePortrait(who), error)) return false;
    const std::pair<const char*, ItemIcon> icons[] = {
        {"gyogyfu.bmp", ItemIcon::Herb}, {"gomba.bmp", ItemIcon::Mushroom}, {"terkep.bmp", ItemIcon::Map}};
    for (auto& [file, what] : icons)
        if (!WriteBmp(dir + "items/" + file, MakeItemIcon(what), error)) return false;
    if (!WriteBmp(dir + "title/titlescreen.bmp", MakeTitlePicture(), error)) return false;
    if (!WriteBmp(dir + "picture/zirmaland.bmp", MakeLogoPicture(), error)) return false;
    if (!WriteBmp(dir + "picture/terkep.bmp", MakeMapPicture(), error)) return false;
    for (const char* name : {"menu_bg.bmp", "cursor.bmp", "cursor_active.bmp", "cursor_left.bmp",
                             "cursor_active_left.bmp", "border_u.bmp", "border_d.bmp", "border_l.bmp",
                             "border_r.bmp", "border_ul.bmp", "border_ur.bmp", "border_dl.bmp", "border_dr.bmp",
                             "arrow_up.bmp", "arrow_down.bmp"})
        if (!WriteBmp(dir + "menu/" + name, MakeMenuPicture(name), error)) return false;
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
    for (const char* sub : {"", "maps", "maps/falu", "chipset", "charset", "animation", "panorama", "music",
                            "sound", "items", "faceset", "picture", "menu", "title", "save"}) {
        if (!MakeDir(dir + sub)) { error = "cannot create folder " + dir + sub; return false; }
    }
    if (!WriteFileAtomic(dir + "gameicon.ico", MakeIcon(), &error)) return false;
    auto db = std::make_unique<GameDatabase>();
    HeroRecord& aliz = db->heroes[1];
    aliz.name.set(Hu("Aliz"));
    aliz.face.set("aliz.bmp");
    aliz.inParty = 1;
    aliz.hp = aliz.hpMax = 40;
    aliz.mp = aliz.mpMax = 12;
    aliz.level = 1;
    aliz.ap = CharacterLook(kHero, 2);
    HeroRecord& bence = db->heroes[2];
    bence.name.set(Hu("Bence"));
    bence.face.set("bence.bmp");
    bence.hp = bence.hpMax = 55;
    bence.mp = bence.mpMax = 4;
    bence.level = 2;
    bence.exp = 120;
    bence.ap = CharacterLook(kBence, 0);
    const char* switches[][2] = {{"1", "lada_nyitva"}, {"2", "bence_velunk"}, {"3", "ejszaka"},
                                 {"4", "csapda_kioldva"}, {"5", "nyito_lement"}, {"11", "gomba_1"},
                                 {"12", "gomba_2"}, {"13", "gomba_3"}};
    for (auto& sw : switches) db->switchNames[size_t(std::stoi(sw[0]))].set(Hu(sw[1]));
    db->variableNames[1].set(Hu("arany"));
    db->variableNames[2].set(Hu("gombak"));
    db->variableNames[3].set(Hu("kuldetes"));
    ItemRecord& herb = db->items[1];
    herb.name.set(Hu("Gyógyfű"));
    herb.description.set(Hu("Visszaad 10 életpontot."));
    herb.picture.set("gyogyfu.bmp");
    herb.usage = 1;
    herb.useScript.set(Script({"play_sound[chime.wav, 80]",
                               "msg setface(aliz.bmp, 1)Megettem egy gyógyfüvet. Máris jobban vagyok!"}));
    ItemRecord& shroom = db->items[2];
    shroom.name.set(Hu("Erdei gomba"));
    shroom.description.set(Hu("Gáspár bácsi hármat kér belőle."));
    shroom.picture.set("gomba.bmp");
    ItemRecord& map = db->items[3];
    map.name.set(Hu("Térkép"));
    map.description.set(Hu("Zirmaland térképe. Használd, hogy megnézd!"));
    map.picture.set("terkep.bmp");
    map.useScript.set(Script({"add_item[3] 1",
                              "show_picture[2] terkep.bmp, 250, 40, 300, 300, none, 255, 0",
                              "msg setface(aliz.bmp, 0)Zirmaland: a falu, a barlang, a folyó és a tenger.",
                              "move_picture[2] 250, 40, 1000, 0"}));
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
    // The menu frame, title screen, faces and icons of the menus, then the
    // game's own faces, icons, title and frame over them.
    if (!demo::WriteMenuPictures(dir, error)) return false;
    if (!WritePictures(dir, error)) return false;
    if (!WriteMedia(dir, error)) return false;
    if (!TitleMap(dir + "maps/titlescreen.map", error)) return false;
    if (!StartMap(dir + "maps/start.map", error)) return false;
    if (!HouseMap(dir + "maps/falu/haz.map", error)) return false;
    if (!SeaMap(dir + "maps/tenger.map", error)) return false;
    return true;
}

}  // namespace rw
