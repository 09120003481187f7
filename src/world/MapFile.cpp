#include "world/MapFile.h"

#include <algorithm>
#include <cstdio>

#include "common/Text.h"

namespace rw {

namespace {
MapParseResult Fail(const ByteReader& r, const std::string& what) {
    MapParseResult res;
    res.ok = false;
    res.offset = r.failOffset();
    char buf[64];
    std::snprintf(buf, sizeof buf, " (%zu. bájt)", res.offset);
    res.error = Hu("A térképfájl sérült: " + what + buf);
    return res;
}
}  // namespace

MapParseResult ParseMap(const uint8_t* data, size_t size, MapData& out) {
    ByteReader r(data, size);
    int zc = r.u16(), xc = r.u16(), yc = r.u16();
    uint8_t repeat = r.u8();
    r.skip(1);
    if (!r.ok()) { r.fail("header"); return Fail(r, "a fejléc csonka"); }
    size_t cellCount = size_t(zc) * size_t(xc) * size_t(yc);
    if (cellCount > r.remaining() / wmap::kStoredSize) {
        r.fail("cells");
        return Fail(r, "a rács mérete (" + std::to_string(zc) + " x " + std::to_string(xc) + " x " +
                           std::to_string(yc) + ") nagyobb, mint a fájlban maradt adat");
    }
    std::vector<wmap> cells;
    cells.reserve(cellCount);
    RawIn in{r.take(cellCount * wmap::kStoredSize)};  // size checked above
    for (size_t i = 0; i < cellCount; ++i) {
        wmap& c = cells.emplace_back();
        c.read(in);
        c.light = Rgb{};
        c.eventLight = Rgb{};
    }
    out.grid.adopt(zc, xc, yc, std::move(cells));
    out.grid.setRepeating(repeat != 0);
    out.settings.read(r);
    if (!r.ok()) return Fail(r, "a térkép beállításai csonkák");
    size_t countAt = r.pos();
    int32_t n = r.i32();
    if (!r.ok()) return Fail(r, "hiányzik az eventek száma");
    if (n < 0 || size_t(n) > r.remaining() / kEventBlockSize) {
        ByteReader at(data, size); at.skip(countAt); at.fail("count");
        return Fail(at, "hibás eventszám: " + std::to_string(n));
    }
    out.events.clear();
    out.events.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        NPC& e = out.events[size_t(i)];
        size_t blockAt = r.pos();
        e.ap.read(r);
        e.light.r = r.i32(); e.light.g = r.i32(); e.light.b = r.i32();
        e.fixedFacing = r.u8(); e.alwaysAnimate = r.u8(); e.fly = r.u8(); e.skipBlockedStep = r.u8();
        int32_t lens[21];
        for (int k = 0; k < 21; ++k) lens[k] = r.i32();
        e.x = r.i32(); e.y = r.i32(); e.z = r.i32();
        e.trigger = r.u8();
        uint8_t nameLen = r.u8();
        std::string nameBytes = r.str(15);
        r.skip(3);
        if (!r.ok()) return Fail(r, "csonka event (" + std::to_string(i) + ". event)");
        if (nameLen > 15) nameLen = 15;
        e.name = nameBytes.substr(0, nameLen);
        e.px = 16.0f * float(e.x); e.py = 16.0f * float(e.y); e.pz = 16.0f * float(e.z);
        for (int k = 0; k < 21; ++k) {
            if (lens[k] < 0 || size_t(lens[k]) > r.remaining()) {
                ByteReader at(data, size); at.skip(blockAt + 96 + 4 * size_t(k)); at.fail("len");
                return Fail(at, "hibás szkripthossz: " + std::to_string(lens[k]) + " (" + std::to_string(i) + ". event)");
            }
            std::string text = r.str(size_t(lens[k]));
            if (k == 0) e.setupScript = std::move(text); else e.pages[size_t(k - 1)] = std::move(text);
        }
    }
    return {};
}

namespace {
void WriteHeader(RawOut& w, const WorldGrid& grid) {
    w.u16(uint16_t(grid.zCount())); w.u16(uint16_t(grid.xCount())); w.u16(uint16_t(grid.yCount()));
    w.u8(grid.repeating() ? 1 : 0);
    w.u8(0);
}

void WriteTail(ByteWriter& w, const MapSettings& settings, const std::vector<NPC>& events) {
    settings.write(w);
    w.i32(int32_t(events.size()));
    for (auto& e : events) {
        e.ap.write(w);
        w.i32(e.light.r); w.i32(e.light.g); w.i32(e.light.b);
        w.u8(e.fixedFacing); w.u8(e.alwaysAnimate); w.u8(e.fly); w.u8(e.skipBlockedStep);
        w.i32(int32_t(e.setupScript.size()));
        for (auto& p : e.pages) w.i32(int32_t(p.size()));
        w.i32(e.x); w.i32(e.y); w.i32(e.z);
        w.u8(e.trigger);
        size_t nl = e.name.size() < 15 ? e.name.size() : 15;
        w.u8(uint8_t(nl));
        w.str(e.name.substr(0, nl));
        w.zeros(15 - nl);
        w.zeros(3);
        w.str(e.setupScript);
        for (auto& p : e.pages) w.str(p);
    }
}
}  // namespace

bool WriteMapFile(const std::string& path, const WorldGrid& grid, const MapSettings& settings,
                  const std::vector<NPC>& events, std::string* error) {
    if (grid.zCount() <= 0 || grid.xCount() <= 0) {
        if (error) *error = "empty grid";
        return false;
    }
    AtomicFileWriter f(path);
    if (!f.ok()) {
        if (error) *error = "cannot create " + path;
        return false;
    }
    RawOut h = f.reserve(kMapHeaderSize);
    WriteHeader(h, grid);
    const size_t perChunk = 4096;
    for (size_t i = 0; i < grid.cellCount(); i += perChunk) {
        size_t n = std::min(perChunk, grid.cellCount() - i);
        RawOut c = f.reserve(n * wmap::kStoredSize);
        for (size_t k = 0; k < n; ++k) grid.atIndex(i + k).write(c);
    }
    ByteWriter tail;
    WriteTail(tail, settings, events);
    f.write(tail.buffer().data(), tail.size());
    return f.commit(error);
}

bool BuildMap(const WorldGrid& grid, const MapSettings& settings, const std::vector<NPC>& events,
              std::vector<uint8_t>& out) {
    if (grid.zCount() <= 0 || grid.xCount() <= 0) return false;
    ByteWriter w;
    size_t scripts = 0;
    for (auto& e : events) {
        scripts += e.setupScript.size();
        for (auto& p : e.pages) scripts += p.size();
    }
    w.reserve(kMapHeaderSize + grid.cellCount() * wmap::kStoredSize + MapSettings::kSize + 4 +
              events.size() * kEventBlockSize + scripts);
    RawOut cells = w.extend(kMapHeaderSize + grid.cellCount() * wmap::kStoredSize);
    WriteHeader(cells, grid);
    for (size_t i = 0; i < grid.cellCount(); ++i) grid.atIndex(i).write(cells);
    WriteTail(w, settings, events);
    out = std::move(w.buffer());
    return true;
}

}  // namespace rw
