#include "demomaker/DemoProject.h"

#include <sys/stat.h>

#include <functional>

#include "common/Bytes.h"
#include "common/Text.h"
#include "runtime/GameData.h"
#include "world/MapFile.h"

namespace rw {

namespace {

bool MakeDir(const std::string& path) {
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

Appearance Cube(int tileX, int tileY) {
    Appearance a;
    a.shape = ShapeCube;
    a.sheet = 0;
    for (auto& s : a.sides) s = TileRect{uint16_t(tileX), uint16_t(tileY), uint16_t(tileX), uint16_t(tileY)};
    return a;
}

bool WriteMap(const std::string& path, int zc, int xc, int yc, bool repeat, const std::vector<NPC>& events,
              std::string& error, const std::function<void(WorldGrid&)>& decorate = {}) {
    WorldGrid g;
    g.resize(zc, xc, yc, true);
    g.setRepeating(repeat);
    for (int x = 0; x < xc; ++x)
        for (int y = 0; y < yc; ++y) {
            g.at(0, x, y).ap = Cube((x + y) % 2 ? 1 : 2, 1);
            if (zc > 1 && (x == 0 || y == 0 || x == xc - 1 || y == yc - 1)) g.at(1, x, y).ap = Cube(3, 1);
        }
    if (decorate) decorate(g);
    MapSettings s;
    s.chipset.set("chipset.bmp");
    s.charset.set("charset.bmp");
    s.animation.set("animation.bmp");
    std::vector<uint8_t> bytes;
    if (!BuildMap(g, s, events, bytes)) { error = "cannot build " + path; return false; }
    return WriteFileAtomic(path, bytes, &error);
}

// A character sprite of the charset: four views side by side, one a column.
Appearance Character(int column, int speed, bool blocking) {
    Appearance a;
    a.shape = ShapeCharacter;
    a.sheet = 1;
    a.frameCount = 4;
    a.speed = speed;
    a.blocking = blocking;
    for (int s = 0; s < 4; ++s)
        a.sides[s] = TileRect{uint16_t(column * 4 + s), 0, uint16_t(column * 4 + s), 1};
    return a;
}

NPC DemoEvent(const std::string& name, int x, int y, int z, uint8_t trigger) {
    NPC e;
    e.name = name;
    e.x = x; e.y = y; e.z = z;
    e.px = 16.0f * x; e.py = 16.0f * y; e.pz = 16.0f * z;
    e.trigger = trigger;
    return e;
}

// The start map: the hero, people who talk and wander, a sign, a ladder up
// to a platform, a jumper, a trap under the grass, a raft with a barrel on
// it and the door of the inn.
std::vector<NPC> StartMapEvents() {
    std::vector<NPC> ev;
    NPC hero = DemoEvent("hero", 3, 3, 1, TriggerPushKey);
    hero.setupScript = "set_hero[this] = 1;";   // the database hero, placed here
    ev.push_back(hero);

    NPC old = DemoEvent(Hu("öreg"), 6, 3, 1, TriggerPushKey);
    old.ap = Character(1, 2, true);
    old.pages[0] = Hu("msg Üdv Zirmalandon! Északon a fogadó, keleten a létra.;");
    ev.push_back(old);

    NPC sign = DemoEvent(Hu("tábla"), 2, 6, 1, TriggerPushKey);
    sign.ap = Cube(5, 2);
    sign.ap.shape = ShapeCameraRect;
    sign.ap.blocking = 1;
    sign.pages[0] = Hu("msg A tutaj a tavon jár, a hordó rajta utazik.;");
    ev.push_back(sign);

    NPC wanderer = DemoEvent(Hu("vándor"), 8, 8, 1, TriggerParallel);
    wanderer.ap = Character(2, 2, true);
    wanderer.pages[0] = "move_event[this] random, wait100, wait moving;";
    ev.push_back(wanderer);

    NPC guard = DemoEvent(Hu("őr"), 10, 4, 1, TriggerParallel);
    guard.ap = Character(3, 3, true);
    guard.pages[0] = "move_event[this] down, down, down, wait100, up, up, up, wait100, wait moving;";
    ev.push_back(guard);

    NPC jumper = DemoEvent(Hu("ugráló"), 5, 9, 1, TriggerParallel);
    jumper.ap = Character(4, 3, true);
    jumper.pages[0] = "move_event[this] jump start, wait100, jump end, wait100, wait100, wait moving;";
    ev.push_back(jumper);

    NPC trap = DemoEvent("csapda", 7, 6, 1, TriggerHeroTouch);   // shape 0: unseen
    trap.pages[0] = Hu("msg Valami megreccsent a lábad alatt.;");
    ev.push_back(trap);

    NPC door = DemoEvent(Hu("ajtó"), 6, 1, 1, TriggerHeroTouch);
    door.ap = Cube(6, 2);
    door.ap.shape = ShapeRectEW;
    door.pages[0] = "teleport[town\\inn.map] 2, 4, 1, up;";
    ev.push_back(door);

    NPC raft = DemoEvent("tutaj", 3, 10, 1, TriggerParallel);
    raft.ap = Cube(7, 2);
    raft.ap.shape = ShapeRectEW;
    raft.ap.speed = 1;
    raft.pages[0] = "move_event[this] right, right, right, wait100, left, left, left, wait100, wait moving;";
    ev.push_back(raft);

    NPC barrel = DemoEvent(Hu("hordó"), 3, 10, 1, TriggerPushKey);
    barrel.ap = Cube(8, 2);
    barrel.ap.shape = ShapeCameraRect;
    barrel.setupScript = "carry_event[this] = event.id(tutaj);";
    barrel.pages[0] = Hu("msg Egy hordó. A tutajjal utazik.;");
    ev.push_back(barrel);
    return ev;
}

void StartMapBlocks(WorldGrid& g) {
    // A ladder two cells high beside a platform one level up.
    for (int z : {1, 2}) {
        g.at(z, 11, 9).ap = Cube(4, 2);
        g.at(z, 11, 9).ap.shape = ShapeRectNS;
        g.at(z, 11, 9).ap.ladder = 1;
    }
    for (auto [x, y] : {std::pair{12, 9}, {12, 10}, {11, 10}, {10, 10}, {12, 11}}) {
        g.at(1, x, y).ap = Cube(3, 1);
        g.at(1, x, y).ap.blocking = 1;
        g.at(2, x, y).ap = Cube(2, 1);
        g.at(2, x, y).ap.blocking = 1;
    }
    // The walls all round block.
    for (int x = 0; x < g.xCount(); ++x)
        for (int y = 0; y < g.yCount(); ++y)
            if (g.at(1, x, y).ap.shape == ShapeCube) g.at(1, x, y).ap.blocking = 1;
}

std::vector<NPC> InnEvents() {
    std::vector<NPC> ev;
    NPC hero = DemoEvent("hero", 2, 4, 1, TriggerPushKey);
    hero.setupScript = "set_hero[this] = 1;";
    ev.push_back(hero);
    NPC keeper = DemoEvent(Hu("fogadós"), 4, 2, 1, TriggerPushKey);
    keeper.ap = Character(5, 1, true);
    keeper.pages[0] = Hu("msg Üdv a fogadóban! Az ajtó mögötted kivezet.;");
    ev.push_back(keeper);
    NPC door = DemoEvent(Hu("ajtó"), 2, 6, 1, TriggerHeroTouch);
    door.ap = Cube(6, 2);
    door.ap.shape = ShapeRectEW;
    door.pages[0] = "teleport[start.map] 6, 2, 1, down;";
    ev.push_back(door);
    return ev;
}

}  // namespace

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
    db->heroes[1].ap = Character(0, 3, true);   // how the hero looks on every map
    db->heroes[2].name.set(Hu("Bence"));
    db->heroes[2].hp = db->heroes[2].hpMax = 55;
    db->heroes[2].mp = db->heroes[2].mpMax = 4;
    db->heroes[2].level = 1;
    db->switchNames[1].set(Hu("láda_nyitva"));
    db->variableNames[1].set(Hu("arany"));
    db->items[1].name.set(Hu("Gyógyfű"));
    db->items[1].description.set(Hu("Visszaad 10 életpontot."));
    db->items[1].picture.set("herb.bmp");
    db->items[1].useScript.set(Hu("msg Jobban érzed magad.;"));
    db->animations[1].name.set("water");
    db->animations[1].frames = 4;
    db->animations[1].speed = 3;
    db->animations[1].sheet = 2;
    if (!WriteFileAtomic(dir + "gamedata.vx3", BuildGameData(*db), &error)) return false;

    std::vector<NPC> titleEvents(1);
    titleEvents[0].name = "title";
    titleEvents[0].trigger = TriggerAutostart;
    titleEvents[0].x = 2; titleEvents[0].y = 2; titleEvents[0].z = 1;
    titleEvents[0].pages[0] = "titlescreen;";
    if (!WriteMap(dir + "maps/titlescreen.map", 3, 8, 8, false, titleEvents, error)) return false;

    if (!WriteMap(dir + "maps/start.map", 4, 14, 14, false, StartMapEvents(), error, StartMapBlocks)) return false;
    if (!WriteMap(dir + "maps/town/inn.map", 3, 8, 8, false, InnEvents(), error)) return false;
    return true;
}

}  // namespace rw
