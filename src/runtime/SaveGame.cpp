#include "runtime/SaveGame.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "common/Fields.h"
#include "media/bgmusic.h"
#include "runtime/Functionform.h"
#include "runtime/camerr.h"
#include "runtime/gmenu.h"
#include "runtime/PlayContext.h"
#include "runtime/ScriptControl.h"

namespace rw {

// ---- header -----------------------------------------------------------------------

namespace {
// The header's fields in file order; drives both the reader and the writer.
template <class IO, class H>
void HeaderFields(IO& io, H& h) {
    io.str(h.date);
    io.pad(3, "header padding");
    io.i32(h.timeStamp, "time stamp");
    io.str(h.mapFile);
    io.pad(3, "header padding");
    for (auto& hero : h.heroes) io.record(hero);
}
}  // namespace

void SaveHeader::read(ByteReader& r) { FieldIn<ByteReader> io{r}; HeaderFields(io, *this); }
void SaveHeader::write(ByteWriter& w) const { FieldOut<ByteWriter> io{w}; HeaderFields(io, *this); }

bool ReadSaveHeader(const std::string& path, SaveHeader& h) {
    std::vector<uint8_t> bytes(SaveHeader::kSize);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    bytes.resize(got);
    ByteReader r(bytes);
    SaveHeader fresh;
    fresh.read(r);
    if (!r.ok()) return false;
    h = fresh;
    return true;
}

int32_t DosTimeStamp(const std::tm& t) {
    const uint32_t year = uint32_t(t.tm_year + 1900 - 1980) & 0x7F;
    const uint32_t date = (year << 9) | (uint32_t(t.tm_mon + 1) << 5) | uint32_t(t.tm_mday);
    const uint32_t time = (uint32_t(t.tm_hour) << 11) | (uint32_t(t.tm_min) << 5) | uint32_t(t.tm_sec / 2);
    return static_cast<int32_t>((date << 16) | time);
}

std::string SaveDateText(const std::tm& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d.%02d.%02d. %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

// ---- the field list ------------------------------------------------------------------

namespace {

// Far beyond any map (65535 cells of 16 units), well inside 32-bit integers.
constexpr double kMaxCoordinate = 1.0e9;
bool SaneFloat(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

// The reader and the writer behind the save's field list: the common field
// list adapters, plus range checks, sane floats, texts and counts.
struct SaveReader : FieldIn<ByteReader> {
    using FieldIn::i16;
    using FieldIn::i32;
    using FieldIn::raw;
    using FieldIn::u8;
    // Positions and other floats must be finite and small enough to become
    // cell numbers and screen pixels.
    void f32(float& v, const char* what) {
        const size_t at = r.pos();
        FieldIn::f32(v, what);
        if (r.ok() && !SaneFloat(v)) r.failAt(at, what);
    }
    void f64(double& v, const char* what) {
        const size_t at = r.pos();
        FieldIn::f64(v, what);
        if (r.ok() && !SaneFloat(v)) r.failAt(at, what);
    }
    // A value with a fixed range.
    template <class T>
    void Ranged(T& v, T lo, T hi, const char* what) {
        const size_t at = r.pos();
        if constexpr (sizeof(T) == 1) FieldIn::u8(v, what);
        else if constexpr (sizeof(T) == 2) FieldIn::i16(v, what);
        else FieldIn::i32(v, what);
        if (r.ok() && (v < lo || v > hi)) r.failAt(at, what);
    }
    void i32(int32_t& v, int32_t lo, int32_t hi, const char* what) { Ranged(v, lo, hi, what); }
    void u8(uint8_t& v, uint8_t lo, uint8_t hi, const char* what) { Ranged(v, lo, hi, what); }
    void i16(int16_t& v, int16_t lo, int16_t hi, const char* what) { Ranged(v, lo, hi, what); }
    void raw(std::vector<uint8_t>& v, size_t n, const char* what) {
        v.assign(n, 0);
        r.bytes(v.data(), n, what);
    }
    void text(std::string& s, const char* what) {
        int32_t n = r.i32(what);
        if (!r.ok()) return;
        if (n < 0 || size_t(n) > r.remaining()) {
            r.fail(what);
            return;
        }
        s = r.str(size_t(n), what);
    }
    // Reads "count minus 1" and sizes `v`, refusing counts the rest of the
    // file cannot hold (each element takes at least `minSize` bytes).
    template <class T>
    bool count(std::vector<T>& v, size_t minSize, const char* what) {
        const int32_t last = r.i32(what);
        if (!r.ok()) return false;
        if (last < -1 || (static_cast<uint64_t>(int64_t(last) + 1) * minSize > r.remaining())) {
            r.fail(what);
            return false;
        }
        v.resize(size_t(int64_t(last) + 1));
        return true;
    }
    bool ok() const { return r.ok(); }
};

struct SaveWriter : FieldOut<ByteWriter> {
    using FieldOut::i16;
    using FieldOut::i32;
    using FieldOut::raw;
    using FieldOut::u8;
    void i32(const int32_t& v, int32_t, int32_t, const char*) { w.i32(v); }
    void u8(const uint8_t& v, uint8_t, uint8_t, const char*) { w.u8(v); }
    void i16(const int16_t& v, int16_t, int16_t, const char*) { w.i16(v); }
    void raw(std::vector<uint8_t>& v, size_t n, const char*) {
        v.resize(n, 0);
        w.bytes(v.data(), n);
    }
    void text(const std::string& s, const char*) {
        w.i32(static_cast<int32_t>(s.size()));
        w.str(s);
    }
    template <class T>
    bool count(const std::vector<T>& v, size_t, const char*) {
        w.i32(static_cast<int32_t>(v.size()) - 1);
        return true;
    }
    bool ok() const { return true; }
};

bool PicturesSane(const Tfunctions::PictureTable& t) {
    for (const PictureRecord& p : t)
        if (!SaneFloat(p.x) || !SaneFloat(p.y) || !SaneFloat(p.opacity)) return false;
    return true;
}

template <class IO>
void EventFields(IO& io, SavedEvent& e) {
    io.record(e.ap);
    io.u8(e.waitMarker, "event wait marker");
    io.u8(e.visible, "event visible");
    io.u8(e.erased, "event erased");
    io.u8(e.fixedFacing, "event fixed facing");
    io.u8(e.alwaysAnimate, "event always animate");
    io.pad(3, "event padding");
    io.i32(e.light.r, "event light");
    io.i32(e.light.g, "event light");
    io.i32(e.light.b, "event light");
    io.f32(e.px, "event position");
    io.f32(e.py, "event position");
    io.f32(e.pz, "event position");
    io.f32(e.jumpHeight, "event jump height");
    io.u8(e.trigger, "event trigger");
    io.u8(e.waitCounter, "event wait counter");
    io.u8(e.jumpCounter, "event jump counter");
    io.u8(e.fly, "event fly");
    io.u8(e.lightPlaced, "event light placed");
    io.u8(e.skipBlockedStep, "event skip blocked step");
    io.pad(2, "event padding");
    io.i32(e.x, "event cell");
    io.i32(e.y, "event cell");
    io.i32(e.z, "event cell");
    io.i32(e.reserved, "event reserved");
    if (!io.count(e.moves, 12, "move count")) return;
    for (MoveRecord& m : e.moves) {
        io.i32(m.code, "move record");
        io.i32(m.a, "move record");
        io.i32(m.b, "move record");
    }
}

template <class IO>
void SaveFields(IO& io, SaveData& d) {
    io.record(d.header);                                          // 1
    io.text(d.mapFile, "map file");                               // 2
    io.text(d.mapFolder, "map folder");                           // 3
    io.i32(d.controlDirection, 0, 3, "control direction");       // 4
    io.u8(d.cameraMode, 0, 4, "camera mode");                    // 5
    for (int32_t& v : d.eyeFollow) io.i32(v, "eye follow");       // 6
    for (int32_t& v : d.lookFollow) io.i32(v, "look follow");     // 7
    io.u8(d.fixedControls, "fixed controls");                     // 8
    for (CamVec* c : {&d.eye, &d.look, &d.offsets})               // 9, 10, 11
        for (int i = 0; i < 3; ++i) io.f64((*c)[i], "camera");
    io.i32(d.rotStep, 0, 3, "rotation step");                    // 12
    for (int h = 1; h <= kHeroCount; ++h) io.record(d.heroes[size_t(h)]);   // 13
    for (int32_t& v : d.lastHeroCell) io.i32(v, "last hero cell");          // 14
    io.i32(d.heroEvent, -1, INT32_MAX, "hero event");            // 15
    io.i32(d.heroNumber, 0, kHeroCount, "hero number");          // 16
    for (int i = 1; i <= kItemCount; ++i) io.record(d.items[size_t(i)]);    // 17
    io.raw(d.music, SaveData::kMusicSize, "music");               // 18, 19
    io.raw(d.pictures, SaveData::kPicturesSize, "pictures");      // 20
    if constexpr (IO::reading) {
        if (!io.ok()) return;
        ByteReader pr(d.pictures);
        Tfunctions::PictureTable table{};
        if (!Tfunctions::ParsePictures(pr, table) || !PicturesSane(table)) {
            io.r.failAt(io.r.pos() - SaveData::kPicturesSize, "pictures");
            return;
        }
    }
    io.i32(d.heroBlocking, "hero blocking");                      // 21
    io.u8(d.busy, "busy flag");                                   // 22
    io.raw(d.exclusive.data(), d.exclusive.size(), "exclusive run");         // 23
    io.i32(d.waitingRun, "waiting run");                          // 24
    io.u8(d.msgBackgroundOff, "message background");              // 25
    io.i16(d.msgPosition, 0, 2, "message position");              // 26
    io.u8(d.menuDisabled, "menu disabled");                       // 27
    if (!io.count(d.runs, EventRun::kSize, "run count")) return;  // 28
    for (EventRun& run : d.runs) io.record(run);                  // 29
    if constexpr (IO::reading) {                                  // 30
        int32_t last = 0;
        io.i32(last, "event count");
        if (!io.ok()) return;
        const uint64_t need = static_cast<uint64_t>(int64_t(last) + 1) * (SavedEvent::kFixedSize + 4);
        if (last < -1 || need > io.r.remaining()) {
            io.r.fail("event count");
            return;
        }
        d.eventsStored = last >= 0;
        d.events.resize(size_t(int64_t(last) + 1));
    } else {
        int32_t last = d.eventsStored ? static_cast<int32_t>(d.events.size()) - 1 : -1;
        io.i32(last, "event count");
    }
    for (SavedEvent& e : d.events) {                              // 31
        EventFields(io, e);
        if (!io.ok()) return;
    }
}

}  // namespace

std::vector<uint8_t> BuildSaveFile(const SaveData& d) {
    ByteWriter w;
    w.reserve(SaveHeader::kSize + 560000 + d.runs.size() * EventRun::kSize + d.events.size() * 160);
    SaveWriter io{{w}};
    SaveFields(io, const_cast<SaveData&>(d));   // the writer only reads the fields
    return std::move(w.buffer());
}

namespace {
// An event's emitted light is -100 .. 100 in each channel (the editor's
// track bars); the game negates and divides it, so a save holding anything
// else is damaged and refused whole. Returns the fault, empty when none.
constexpr int32_t kLightLimit = 100;
std::string CheckSavedLights(const SaveData& d) {
    for (size_t i = 0; i < d.events.size(); ++i) {
        const Rgb& c = d.events[i].light;
        const int32_t ch[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k)
            if (ch[k] < -kLightLimit || ch[k] > kLightLimit)
                return Hu("sérült adat: a(z) ") + std::to_string(i + 1) + Hu(". esemény fénye (") +
                       "event light[" + std::to_string(k) + "] = " + std::to_string(ch[k]) +
                       Hu(") kívül esik a tartományon (-100 .. 100)");
    }
    return {};
}
}  // namespace

SaveParseResult ParseSaveFile(const std::vector<uint8_t>& bytes, SaveData& d) {
    ByteReader r(bytes);
    SaveReader io{{r}};
    SaveFields(io, d);
    SaveParseResult res;
    if (!io.r.ok()) {
        res.ok = false;
        res.offset = io.r.failOffset();
        res.error = Hu("sérült vagy hiányos adat a(z) ") + std::to_string(res.offset) + Hu(". bájtnál (") +
                    io.r.failWhat() + ")";
    } else if (std::string fault = CheckSavedLights(d); !fault.empty()) {
        res.ok = false;
        res.error = std::move(fault);
    }
    return res;
}

// ---- the running game --------------------------------------------------------------

namespace {

// The two ways a list below runs: the running game into the save, and the
// save back into the game. A flag kept as a byte converts as C++ converts it.
struct IntoSave {
    template <class G, class S>
    void operator()(const G& game, S& save) const { save = static_cast<S>(game); }
};
struct IntoGame {
    template <class G, class S>
    void operator()(G& game, const S& save) const { game = static_cast<G>(save); }
};

// The plain values a save keeps of the running game, each paired once with
// its place in the save. The byte blocks (music, pictures, the exclusive
// run) and what only one way does are in CaptureSave and ApplySave.
template <class Way>
void StateFields(Way way, const PlayContext& play, const SavePeers& peers, SaveData& d) {
    CameraState& c = play.camera;
    way(c.controlDir, d.controlDirection);
    way(c.mode, d.cameraMode);
    way(c.eyeFollow, d.eyeFollow);
    way(c.lookFollow, d.lookFollow);
    way(c.fixedControls, d.fixedControls);
    way(c.C, d.eye);
    way(c.T, d.look);
    way(c.L, d.offsets);
    way(c.rotStep, d.rotStep);
    GameDatabase& db = play.db();
    way(db.heroes, d.heroes);
    way(play.lastHeroCell, d.lastHeroCell);
    way(play.heroEvent, d.heroEvent);
    way(play.heroNumber, d.heroNumber);
    for (size_t i = 1; i <= size_t(kItemCount); ++i) way(db.items[i], d.items[i]);
    way(peers.script.heroBlocking, d.heroBlocking);
    Tgamemenu& m = peers.menu;
    way(m.waitingRun, d.waitingRun);
    way(m.msgBackgroundOff, d.msgBackgroundOff);
    way(m.msgPosition, d.msgPosition);
    way(m.menuDisabled, d.menuDisabled);
}

// The state of one event a save keeps, each field paired once with its
// place in the saved event (the light placed flag goes one way only).
template <class Way, class E, class S>
void EventStateFields(Way way, E& e, S& se) {
    way(e.ap, se.ap);
    way(e.waitMarker, se.waitMarker);
    way(e.visible, se.visible);
    way(e.erased, se.erased);
    way(e.fixedFacing, se.fixedFacing);
    way(e.alwaysAnimate, se.alwaysAnimate);
    way(e.light, se.light);
    way(e.px, se.px);
    way(e.py, se.py);
    way(e.pz, se.pz);
    way(e.jumpHeight, se.jumpHeight);
    way(e.trigger, se.trigger);
    way(e.waitCounter, se.waitCounter);
    way(e.jumpCounter, se.jumpCounter);
    way(e.fly, se.fly);
    way(e.skipBlockedStep, se.skipBlockedStep);
    way(e.x, se.x);
    way(e.y, se.y);
    way(e.z, se.z);
    way(e.moveQueue, se.moves);
}

}  // namespace

void CaptureSave(const PlayContext& play, const SavePeers& peers, SaveData& d, std::time_t now) {
    std::tm t{};
    localtime_r(&now, &t);
    d.header = SaveHeader{};
    d.header.date.set(SaveDateText(t));
    d.header.timeStamp = DosTimeStamp(t);
    d.header.mapFile.set(play.runningMap.file);
    size_t slot = 0;
    for (int h = 1; h <= kHeroCount; ++h)
        if (play.db().heroes[size_t(h)].inParty) d.header.heroes[slot++] = play.db().heroes[size_t(h)];

    d.mapFile = play.runningMap.file;
    d.mapFolder = play.runningMap.folder;
    StateFields(IntoSave{}, play, peers, d);
    {
        ByteWriter w;
        peers.music.WriteSaveBlock(w);
        d.music = std::move(w.buffer());
    }
    {
        ByteWriter w;
        peers.functions.WritePictures(w);
        d.pictures = std::move(w.buffer());
    }
    const ScriptControl& s = peers.script;
    d.busy = s.busy ? 1 : 0;
    {
        ByteWriter w;
        s.WriteExclusive(w);
        std::copy(w.buffer().begin(), w.buffer().end(), d.exclusive.begin());
    }
    d.runs = s.runs;
    d.eventsStored = !play.world.events.empty();
    d.events.clear();
    d.events.reserve(play.world.events.size());
    for (const NPC& e : play.world.events) {
        SavedEvent& se = d.events.emplace_back();
        EventStateFields(IntoSave{}, e, se);
        se.lightPlaced = e.lightPlaced;
        se.reserved = 0;
    }
}

void ApplySave(PlayContext& play, const SavePeers& peers, SaveData& d) {
    StateFields(IntoGame{}, play, peers, d);
    // The camera stands where it was saved: its destinations too, so a fixed
    // camera does not glide off to where the previous game left them.
    play.camera.E = d.eye;
    play.camera.B = d.look;
    {
        ByteReader r(d.music);
        peers.music.ReadSaveBlock(r);
        peers.music.RestoreSavedMusic();
    }
    {
        ByteReader r(d.pictures);
        peers.functions.ReadPictures(r);
    }
    ScriptControl& s = peers.script;
    {
        ByteReader r(d.exclusive.data(), d.exclusive.size());
        s.ReadExclusive(r);
    }
    s.busy = false;
    // Nothing that held a run in the saved game (a message box, a menu) comes
    // back with it, so no loaded run waits for the user.
    s.runs = d.runs;
    for (EventRun& r : s.runs) r.userWait = 0;
    s.messages.clear();
    s.WorldChanged();
    if (d.eventsStored) {
        if (play.world.events.size() != d.events.size()) {
            play.world.events.resize(d.events.size());
            s.WorldChanged();
        }
        for (size_t i = 0; i < d.events.size(); ++i) {
            NPC& e = play.world.events[i];
            EventStateFields(IntoGame{}, e, std::as_const(d.events[i]));
            // The freshly loaded map holds no event light: event movement
            // spreads it again in its next frame.
            e.lightPlaced = false;
            e.reserved = 0;
        }
    }
}

}  // namespace rw
