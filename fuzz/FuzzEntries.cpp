#include "fuzz/FuzzEntries.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Bytes.h"
#include "common/JsonRead.h"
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
std::vector<uint8_t> ApplyPatches(std::vector<uint8_t> image, const uint8_t* data, size_t size) {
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
        }
        i += n;
    }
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
        form->editorMode = false;
        form->skipIntro = true;
        form->scriptRun->enabled = true;
        form->MasterTik = 17;
        auto& g = form->world.grid;
        g.resize(4, 10, 10, true);
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) {
                rw::wmap& c = g.at(0, x, y);
                c.ap.shape = rw::ShapeCube;
                c.ap.blocking = 1;
            }
        form->gridReady = true;
        form->texturesReady = true;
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
            form->world.events.push_back(e);
        }
        form->heroEvent = 0;
        form->heroNumber = 1;
        form->world.events[0].ap.blocking = 1;
        form->world.events[0].skipBlockedStep = 1;
    }

    // Whole frames of the main loop; open messages are closed each frame.
    void Frames(int count) {
        for (int f = 0; f < count; ++f) {
            clock.now += 17;
            form->DXTimerTimer();
            for (int k = 0; k < 4 && form->scriptRun->CloseMessage(); ++k) {}
        }
    }
};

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

std::vector<uint8_t> MakeSaveImage() {
    SmallWorld w;
    w.form->world.events[1].moveQueue = {{1, 0, -1}, {2, 0, -1}, {4, 7, 1}};
    w.form->world.events[2].moveQueue = {{3, 2, 1}};
    w.form->world.events[1].pages[0] = "wait x500;\r\nmsg Szia;\r\n";
    w.form->scriptRun->StartRun(1, 0);
    w.Frames(3);
    rw::SaveData d;
    rw::CaptureSave(w.form->playContext(), d, 0);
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

void CheckGameDataRoundTrip(const rw::GameDatabase& db) {
    const std::vector<uint8_t> image = rw::BuildGameData(db);
    auto again = std::make_unique<rw::GameDatabase>();
    if (rw::ParseGameData(image, *again).status != rw::GameDataParse::Ok)
        Broken("a written database cannot be read back");
    if (rw::BuildGameData(*again) != image) Broken("a database read back is written differently");
    auto fromJson = std::make_unique<rw::GameDatabase>();
    rw::JsonFault fault;
    if (!rw::GameDataFromJson(rw::GameDataToJson(db), *fromJson, fault))
        Broken("the JSON form of a database cannot be read back");
    if (rw::BuildGameData(*fromJson) != image) Broken("a database read back from its JSON form differs");
}

}  // namespace

int MapFile(const uint8_t* data, size_t size) {
    auto m = std::make_unique<rw::MapData>();
    if (rw::ParseMap(data, size, *m).ok) CheckMapRoundTrip(*m);
    return 0;
}

int GameData(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> base = MakeGameDataImage();
    const std::vector<uint8_t> image = ApplyPatches(base, data, size);
    auto db = std::make_unique<rw::GameDatabase>();
    if (rw::ParseGameData(image, *db).status == rw::GameDataParse::Ok) CheckGameDataRoundTrip(*db);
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
    rw::ApplySave(w.form->playContext(), *d);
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
    rw::NPC& e = w.form->world.events[1];
    e.setupScript = setup;
    e.pages[0] = page;
    e.pages[1] = page;
    w.form->scriptRun->RunSetupScripts();
    w.form->scriptRun->StartRun(1, 0);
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

}  // namespace rwfuzz
