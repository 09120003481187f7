#include "fuzz/FuzzEntries.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Bytes.h"
#include "common/JsonRead.h"
#include "edit/AddEvent.h"
#include "edit/DeleteEvents.h"
#include "edit/EditEvent.h"
#include "edit/FloodLevel.h"
#include "edit/MapDocument.h"
#include "edit/MoveEvent.h"
#include "edit/ResizeMap.h"
#include "edit/SetSheetName.h"
#include "edit/SetSkyBox.h"
#include "edit/StampCells.h"
#include "edit/EditFixture.h"   // tests/edit: the bytes a command may change
#include "editor/headless/InputParser.h"
#include "platform/Image.h"
#include "platform/Platform.h"
#include "world/GameData.h"
#include "world/GameDataJson.h"
#include "runtime/SaveGame.h"
#include "script/ScriptUnit.h"
#include "world/MapFile.h"
#include "world/MapJson.h"
#include "root/Unit1.h"

namespace rwfuzz {
namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// The input as a list of patches over a valid file image: each patch is a
// 3-byte little-endian offset, a length byte and that many bytes written at
// the offset (clipped at the end). An offset with its top bit set counts
// back from the end of the image (0x800000 is the last byte), so the
// variable tail of a save is as easy to reach as its head. Length 0 cuts the
// image at the offset; offset 0xFFFFFF appends the bytes. An incomplete last
// patch is ignored.
void PatchInPlace(std::vector<uint8_t>& image, const uint8_t* data, size_t size,
                  std::vector<size_t>* touched = nullptr) {
    size_t i = 0;
    while (i + 4 <= size) {
        const size_t raw = size_t(data[i]) | size_t(data[i + 1]) << 8 | size_t(data[i + 2]) << 16;
        const size_t n = data[i + 3];
        i += 4;
        if (i + n > size) break;
        size_t off = raw;
        if (raw != 0xFFFFFF && (raw & 0x800000)) {
            const size_t back = raw & 0x7FFFFF;
            off = back < image.size() ? image.size() - 1 - back : image.size();
        }
        if (raw == 0xFFFFFF) {
            image.insert(image.end(), data + i, data + i + n);
        } else if (n == 0) {
            if (off < image.size()) image.resize(off);
        } else {
            for (size_t k = 0; k < n && off + k < image.size(); ++k) image[off + k] = data[i + k];
            if (touched)
                for (size_t k = 0; k < n && off + k < image.size(); ++k) touched->push_back(off + k);
        }
        i += n;
    }
}

// The same over a copy of `image`.
std::vector<uint8_t> ApplyPatches(std::vector<uint8_t> image, const uint8_t* data, size_t size) {
    PatchInPlace(image, data, size);
    return image;
}

// A small play world without files: a 4 x 10 x 10 grid with a floor of
// blocking cubes, the hero's event and two more events; play mode with
// scripts on and a project folder that does not exist, so nothing the
// scripts do reaches the disk.
struct SmallWorld {
    rw::ManualClock clock;
    rw::RecordingMessages messages{false};
    std::unique_ptr<rw::TForm1> form;

    SmallWorld() {
        rw::Platform p;
        p.clock = &clock;
        p.messages = &messages;
        form = std::make_unique<rw::TForm1>("/nonexistent-fuzz-project/", p);
        form->flags.editorMode = false;
        form->flags.skipIntro = true;
        form->scriptRun().enabled = true;
        form->MasterTik = 17;
        auto& g = form->game.world.grid;
        g.resize(4, 10, 10, true);
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) {
                rw::wmap& c = g.at(0, x, y);
                c.ap.shape = rw::ShapeCube;
                c.ap.blocking = 1;
            }
        form->ready.grid = true;
        form->ready.textures = true;
        const char* names[] = {"hos", "ember", "lada"};
        for (int i = 0; i < 3; ++i) {
            rw::NPC e;
            e.x = 2 + 3 * i;
            e.y = 2 + 2 * i;
            e.z = 1;
            e.px = 16.0f * float(e.x);
            e.py = 16.0f * float(e.y);
            e.pz = 16.0f;
            e.ap.speed = 3;
            e.ap.shape = rw::ShapeCube;
            e.name = names[i];
            form->game.world.events.push_back(e);
        }
        form->hero.event = 0;
        form->hero.number = 1;
        form->game.world.events[0].ap.blocking = 1;
        form->game.world.events[0].skipBlockedStep = 1;
    }

    // Whole frames of the main loop; open messages are closed each frame.
    void Frames(int count) {
        for (int f = 0; f < count; ++f) {
            clock.now += 17;
            form->DXTimerTimer();
            for (int k = 0; k < 4 && form->scriptRun().CloseMessage(); ++k) {}
        }
    }
};

// A default database in one of a few kept objects. Constructing one runs the
// constructor of every record of its fixed tables, which costs forty times
// the copy of a kept default one: the gamedata target needs two per input.
std::vector<uint8_t> MakeGameDataImage() {
    auto db = std::make_unique<rw::GameDatabase>();
    db->switchNames[1].set("kapu_nyitva");
    db->variableNames[1].set("arany");
    db->variables[1] = 30;
    db->heroes[1].name.set("Aliz");
    db->heroes[1].inParty = 1;
    db->items[1].name.set("Gyogyfu");
    db->items[1].useScript.set("add_item[1] 1;\r\nmsg Jobban vagyok;\r\n");
    db->animations[1].name.set("szikra");
    return rw::BuildGameData(*db);
}

// The record of "gamedata.vx3" that holds byte `off` of the file (its
// first byte in `begin`) as the database writes it; empty for the revision
// label (always written as the writer's own) and past the tables.
std::vector<uint8_t> WrittenRecordAt(const rw::GameDatabase& db, size_t off, size_t& begin) {
    constexpr size_t kSwitchValues = 12, kSwitchNames = kSwitchValues + rw::kSwitchCount,
                     kVariableValues = kSwitchNames + 26 * rw::kSwitchCount,
                     kVariableNames = kVariableValues + 4 * rw::kVariableCount,
                     kAnimations = kVariableNames + 26 * rw::kVariableCount, kHeroes = kAnimations + 52 * rw::kAnimationCount,
                     kItems = kHeroes + 256 * rw::kHeroCount, kEnd = kItems + 530 * rw::kItemCount;
    static_assert(kEnd == rw::kGameDataFileSize);
    rw::ByteWriter w;
    auto at = [&](size_t table, size_t recordSize) {
        const size_t i = (off - table) / recordSize;
        begin = table + i * recordSize;
        return i;
    };
    if (off < 6) {
        begin = 0;
        w.bytes(db.formatTag.raw.data(), db.formatTag.raw.size());
    } else if (off < kSwitchValues) {
        return {};
    } else if (off < kSwitchNames) {
        w.u8(db.switches[at(kSwitchValues, 1)]);
    } else if (off < kVariableValues) {
        const auto& n = db.switchNames[at(kSwitchNames, 26)];
        w.bytes(n.raw.data(), n.raw.size());
    } else if (off < kVariableNames) {
        w.i32(db.variables[at(kVariableValues, 4)]);
    } else if (off < kAnimations) {
        const auto& n = db.variableNames[at(kVariableNames, 26)];
        w.bytes(n.raw.data(), n.raw.size());
    } else if (off < kHeroes) {
        db.animations[at(kAnimations, 52) + 1].write(w);
    } else if (off < kItems) {
        db.heroes[at(kHeroes, 256) + 1].write(w);
    } else if (off < kEnd) {
        db.items[at(kItems, 530) + 1].write(w);
    } else {
        return {};
    }
    return std::move(w.buffer());
}

// The services whose state a save keeps.
rw::SavePeers Peers(rw::TForm1& form) {
    return rw::SavePeers{form.scriptRun(), form.gamemenu(), form.functions(), form.bgzene()};
}

std::vector<uint8_t> MakeSaveImage() {
    SmallWorld w;
    w.form->game.world.events[1].moveQueue = {{1, 0, -1}, {2, 0, -1}, {4, 7, 1}};
    w.form->game.world.events[2].moveQueue = {{3, 2, 1}};
    w.form->game.world.events[1].pages[0] = "wait x500;\r\nmsg Szia;\r\n";
    w.form->scriptRun().StartRun(1, 0);
    w.Frames(3);
    rw::SaveData d;
    rw::CaptureSave(w.form->playContext(), Peers(*w.form), d, 0);
    return rw::BuildSaveFile(d);
}

void CheckMapRoundTrip(const rw::MapData& m) {
    std::vector<uint8_t> image;
    if (!rw::BuildMap(m.grid, m.settings, m.events, image)) return;   // a map of no size
    auto again = std::make_unique<rw::MapData>();
    if (!rw::ParseMap(image, *again).ok) Broken("a written map cannot be read back");
    std::vector<uint8_t> image2;
    if (!rw::BuildMap(again->grid, again->settings, again->events, image2) || image2 != image)
        Broken("a map read back is written differently");
    auto fromJson = std::make_unique<rw::MapData>();
    rw::JsonFault fault;
    if (!rw::MapFromJson(rw::MapToJson(m), *fromJson, fault)) Broken("the JSON form of a map cannot be read back");
    std::vector<uint8_t> image3;
    if (!rw::BuildMap(fromJson->grid, fromJson->settings, fromJson->events, image3) || image3 != image)
        Broken("a map read back from its JSON form differs");
}

// ---- edit commands -------------------------------------------------------------


// The input read a byte at a time; past its end every byte is 0.
struct InputBytes {
    const uint8_t* p;
    size_t left;
    uint8_t u8() {
        if (!left) return 0;
        --left;
        return *p++;
    }
    int upTo(int n) { return n > 0 ? int(u8()) % n : 0; }
    int light() { return int(u8()) % 201 - 100; }
    rw::Rgb colour() { return rw::Rgb{light(), light(), light()}; }
    rw::Appearance look() {
        rw::Appearance a;
        const uint8_t b = u8();
        a.shape = uint8_t(b % 8);
        a.sheet = uint8_t((b >> 3) % 3);
        a.blocking = uint8_t(b >> 7);
        a.speed = upTo(11);
        const uint8_t t = u8();
        for (auto& side : a.sides) side = rw::TileRect{uint16_t(t % 40), uint16_t(t / 40), uint16_t(t % 17), 1};
        return a;
    }
};

}  // namespace

int EditCommands(const uint8_t* data, size_t size) {
    rw::World world;
    world.grid.resize(3, 6, 5, true);
    InputBytes in{data, size};
    world.grid.setRepeating(in.u8() & 1);
    rw::MapDocument doc(world);
    doc.stack().setLimit(0);
    // A start with block lights and two events, one of them shedding light.
    for (int i = 0; i < 6; ++i) {
        const int z = in.upTo(3), x = in.upTo(6), y = in.upTo(5);
        rw::wmap& c = world.grid.at(z, x, y);
        c.ap = in.look();
        c.light = in.colour();
        rw::SpreadLight(world.grid, z, x, y, c.light.r, c.light.g, c.light.b, rw::LightTarget::Block);
    }
    for (int i = 0; i < 2; ++i) {
        rw::NPC e;
        e.x = in.upTo(6); e.y = in.upTo(5); e.z = in.upTo(3);
        e.px = 16.0f * float(e.x); e.py = 16.0f * float(e.y); e.pz = 16.0f * float(e.z);
        e.light = in.colour();
        e.name = "event_" + std::to_string(i);
        world.events.push_back(e);
        if (i == 0) rw::PlaceEventLight(world.grid, world.events.back());
    }
    const std::vector<uint8_t> start = rwtest::Snapshot(world);

    uint64_t stroke = 1;
    for (int step = 0; step < 200 && in.left; ++step) {
        rw::WorldGrid& g = world.grid;
        const int n = int(world.events.size());
        const int z = in.upTo(g.zCount()), x = in.upTo(g.xCount()), y = in.upTo(g.yCount());
        std::unique_ptr<rw::EditCommand> cmd;
        switch (in.u8() % 16) {
            case 0: case 1: case 2:
                if (in.u8() & 1) ++stroke;
                cmd = std::make_unique<rw::StampCells>(doc, z, x, y, in.look(), in.colour(), stroke);
                break;
            case 3: cmd = std::make_unique<rw::FloodLevel>(doc, z, in.look()); break;
            case 4: {
                rw::EventRecord e;
                e.x = x; e.y = y; e.z = z;
                e.light = in.colour();
                e.name = "new_" + std::to_string(step);
                cmd = std::make_unique<rw::AddEvent>(doc, e);
                break;
            }
            case 5: cmd = std::make_unique<rw::DeleteEvents>(doc, z, x, y); break;
            case 6:
                if (n) cmd = std::make_unique<rw::MoveEvent>(doc, in.upTo(n), z, x, y);
                break;
            case 7:
                if (n) {
                    const int i = in.upTo(n);
                    rw::EventRecord after = world.events[size_t(i)].record();
                    after.ap = in.look();
                    after.light = in.colour();
                    after.pages[size_t(in.upTo(20))] = "msg[" + std::to_string(in.u8()) + "]";
                    cmd = std::make_unique<rw::EditEvent>(doc, i, after, in.u8() & 1);
                }
                break;
            case 8:
                cmd = std::make_unique<rw::SetSkyBox>(
                    doc, std::array<std::string, 6>{"a" + std::to_string(in.u8()), "", "c.bmp", "", "e", "f"});
                break;
            case 9: cmd = std::make_unique<rw::SetSheetName>(doc, in.upTo(3), "s" + std::to_string(in.u8()) + ".bmp"); break;
            case 10: cmd = std::make_unique<rw::ResizeMap>(doc, 1 + in.upTo(4), 1 + in.upTo(8), 1 + in.upTo(8), in.u8() & 1); break;
            case 11: case 12: doc.stack().undo(); break;
            case 13: doc.stack().redo(); break;
            case 14:
                if (in.u8() & 1) doc.setCursorLight(z, x, y, in.colour());
                else doc.clearCursorLight();
                break;
            case 15: doc.stack().breakMerge(); break;
        }
        if (cmd) doc.push(std::move(cmd));
    }
    // The cursor light is the editor's view: it comes off before comparing.
    doc.clearCursorLight();
    while (doc.stack().redo()) {}
    const std::vector<uint8_t> top = rwtest::Snapshot(world);
    while (doc.stack().undo()) {}
    if (rwtest::Snapshot(world) != start) Broken("undoing every step does not give the bytes the map started with");
    while (doc.stack().redo()) {}
    if (rwtest::Snapshot(world) != top) Broken("redoing every step does not give the bytes the steps made");
    return 0;
}

int MapFile(const uint8_t* data, size_t size) {
    auto m = std::make_unique<rw::MapData>();
    if (rw::ParseMap(data, size, *m).ok) CheckMapRoundTrip(*m);
    return 0;
}

int GameData(const uint8_t* data, size_t size) {
    // Every table is read whole into fixed places, so one database and one
    // image serve every input, and only the records the patches touched are
    // written back (a fresh 1.7 MB image, database and written file for each
    // input made this target a few inputs a second).
    static const std::vector<uint8_t> base = MakeGameDataImage();
    static const std::unique_ptr<rw::GameDatabase> db = std::make_unique<rw::GameDatabase>();
    static std::vector<uint8_t> image;
    static const bool layoutKnown = [] {
        // The table offsets below, checked once against the whole writer.
        if (rw::ParseGameData(base, *db).status != rw::GameDataParse::Ok || rw::BuildGameData(*db) != base)
            Broken("the seed database is not written back as it was read");
        for (size_t off = 0; off < base.size(); off += 13) {
            size_t begin = 0;
            const std::vector<uint8_t> rec = WrittenRecordAt(*db, off, begin);
            if (off >= 6 && off < 12) continue;
            if (rec.empty() || begin + rec.size() > base.size() || off < begin || off >= begin + rec.size() ||
                !std::equal(rec.begin(), rec.end(), base.begin() + long(begin)))
                Broken("the record layout of the database differs from its writer's");
        }
        return true;
    }();
    (void)layoutKnown;
    image.assign(base.begin(), base.end());
    std::vector<size_t> touched;
    PatchInPlace(image, data, size, &touched);
    if (rw::ParseGameData(image, *db).status != rw::GameDataParse::Ok) return 0;
    // Every byte read is kept (the bytes past a name's length and the
    // reserved ones too), so each record a patch wrote to is written back
    // as it was read; the revision label is always written as the writer's.
    std::sort(touched.begin(), touched.end());
    size_t checkedEnd = 0;
    for (size_t off : touched) {
        if (off < checkedEnd) continue;   // in the record checked last
        size_t begin = 0;
        const std::vector<uint8_t> rec = WrittenRecordAt(*db, off, begin);
        if (rec.empty()) continue;
        checkedEnd = begin + rec.size();
        if (!std::equal(rec.begin(), rec.end(), image.begin() + long(begin)))
            Broken("a database read is written back differently");
    }
    return 0;
}

int SaveFile(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> base = MakeSaveImage();
    const std::vector<uint8_t> image = ApplyPatches(base, data, size);
    auto d = std::make_unique<rw::SaveData>();
    if (!rw::ParseSaveFile(image, *d).ok) return 0;
    // What was read is written so that it reads back the same (bytes past the
    // end of the save and bytes that nothing reads may differ from the input).
    const std::vector<uint8_t> written = rw::BuildSaveFile(*d);
    auto again = std::make_unique<rw::SaveData>();
    if (!rw::ParseSaveFile(written, *again).ok) Broken("a written save cannot be read back");
    if (rw::BuildSaveFile(*again) != written) Broken("a save read back is written differently");
    SmallWorld w;
    rw::ApplySave(w.form->playContext(), Peers(*w.form), *d);
    w.Frames(8);
    return 0;
}

int Script(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string setup, page(text);
    if (size_t zero = text.find('\0'); zero != std::string_view::npos) {
        setup = std::string(text.substr(0, zero));
        page = std::string(text.substr(zero + 1));
    }
    SmallWorld w;
    rw::NPC& e = w.form->game.world.events[1];
    e.setupScript = setup;
    e.pages[0] = page;
    e.pages[1] = page;
    w.form->scriptRun().RunSetupScripts();
    w.form->scriptRun().StartRun(1, 0);
    w.Frames(30);
    return 0;
}

int MapJson(const uint8_t* data, size_t size) {
    auto m = std::make_unique<rw::MapData>();
    rw::JsonFault fault;
    std::string_view json(reinterpret_cast<const char*>(data), size);
    if (!rw::MapFromJson(json, *m, fault)) {
        if (fault.message.empty()) Broken("a JSON map is refused without a reason");
        return 0;
    }
    std::vector<uint8_t> image;
    if (!rw::BuildMap(m->grid, m->settings, m->events, image)) return 0;
    auto again = std::make_unique<rw::MapData>();
    if (!rw::ParseMap(image, *again).ok) Broken("a map imported from JSON cannot be read back");
    return 0;
}

int GameDataJson(const uint8_t* data, size_t size) {
    auto db = std::make_unique<rw::GameDatabase>();
    rw::JsonFault fault;
    std::string_view json(reinterpret_cast<const char*>(data), size);
    if (!rw::GameDataFromJson(json, *db, fault)) {
        if (fault.message.empty()) Broken("a JSON database is refused without a reason");
        return 0;
    }
    auto again = std::make_unique<rw::GameDatabase>();
    if (rw::ParseGameData(rw::BuildGameData(*db), *again).status != rw::GameDataParse::Ok)
        Broken("a database imported from JSON cannot be read back");
    return 0;
}

int Picture(const uint8_t* data, size_t size) {
    // The loader reads files: the input goes to a private temporary file.
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/rw3d-fuzz-picture-" + std::to_string(::getpid());
    }();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        Broken("cannot write the temporary picture file");
    }
    int w = 0, h = 0;
    const bool known = rw::ImageFileInfo(path, w, h);
    rw::Image img;
    if (rw::LoadImageFile(path, img)) {
        if (img.empty() || img.rgba.size() != size_t(img.width) * size_t(img.height) * 4)
            Broken("a decoded picture has no pixels or the wrong number of them");
        if (known && (w != img.width || h != img.height)) Broken("a picture decodes to another size than it declares");
    }
    std::remove(path.c_str());
    return 0;
}

int InputLine(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<rw::EditorLine> lines;
    std::string error;
    if (!rw::ParseEditorInput(text, lines, error)) {
        if (error.rfind("input line ", 0) != 0) Broken("a refused script does not name its line");
        return 0;
    }
    long frame = 0;
    int lineNo = 0;
    std::string again;
    for (const rw::EditorLine& l : lines) {
        if (l.frame < frame || l.lineNo <= lineNo) Broken("script lines read out of order");
        if (l.verb.empty() || l.text.find('\n') != std::string::npos) Broken("a script line read without its verb");
        frame = l.frame;
        lineNo = l.lineNo;
        again += l.text + "\r\n";
    }
    // The lines' own texts, as the error messages show them, read the same.
    std::vector<rw::EditorLine> second;
    if (!rw::ParseEditorInput(again, second, error) || second.size() != lines.size())
        Broken("the texts of the script lines read do not read again");
    for (size_t i = 0; i < lines.size(); ++i)
        if (second[i].frame != lines[i].frame || second[i].verb != lines[i].verb || second[i].args != lines[i].args)
            Broken("a script line reads differently from its own text");
    if (!lines.empty()) {
        if (!rw::CheckLineFrames(lines, frame + 1, error)) Broken("a script's last frame is refused in a run that has it");
        if (rw::CheckLineFrames(lines, frame, error) || error.rfind("input line ", 0) != 0)
            Broken("a line on a frame that is not run is not refused by its number");
    }
    if (rw::Shown(text).size() > 200) Broken("a text shown in an error message is not cut");
    return 0;
}

}  // namespace rwfuzz
