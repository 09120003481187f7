#include "demomaker/DemoProject.h"

#include <sys/stat.h>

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
              std::string& error) {
    WorldGrid g;
    g.resize(zc, xc, yc, true);
    g.setRepeating(repeat);
    for (int x = 0; x < xc; ++x)
        for (int y = 0; y < yc; ++y) {
            g.at(0, x, y).ap = Cube((x + y) % 2 ? 1 : 2, 1);
            if (zc > 1 && (x == 0 || y == 0 || x == xc - 1 || y == yc - 1)) g.at(1, x, y).ap = Cube(3, 1);
        }
    MapSettings s;
    s.chipset.set("chipset.bmp");
    s.charset.set("charset.bmp");
    s.animation.set("animation.bmp");
    std::vector<uint8_t> bytes;
    if (!BuildMap(g, s, events, bytes)) { error = "cannot build " + path; return false; }
    return WriteFileAtomic(path, bytes, &error);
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

    std::vector<NPC> startEvents(2);
    startEvents[0].name = "hero";
    startEvents[0].x = 4; startEvents[0].y = 4; startEvents[0].z = 1;
    startEvents[0].ap.shape = ShapeCharacter;
    startEvents[0].ap.sheet = 1;
    startEvents[0].ap.frameCount = 4;
    startEvents[0].setupScript = "set_hero[1] this;";
    startEvents[1].name = Hu("öreg");
    startEvents[1].x = 6; startEvents[1].y = 3; startEvents[1].z = 1;
    startEvents[1].ap.shape = ShapeCharacter;
    startEvents[1].ap.sheet = 1;
    startEvents[1].ap.blocking = 1;
    startEvents[1].pages[0] = Hu("msg Üdv Zirmalandon!;");
    if (!WriteMap(dir + "maps/start.map", 4, 12, 12, false, startEvents, error)) return false;
    if (!WriteMap(dir + "maps/town/inn.map", 3, 6, 6, false, {}, error)) return false;
    return true;
}

}  // namespace rw
