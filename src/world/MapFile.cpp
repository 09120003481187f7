#include "world/MapFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/Fields.h"
#include "common/Text.h"

namespace rw {

namespace {
// The 8-byte header and the 212-byte fixed part of an event, each listed
// once in file order (see common/Fields.h). An event's 21 script lengths and
// its short name travel in the block; the script texts follow it.
struct MapHeader {
    uint16_t z = 0, x = 0, y = 0;
    uint8_t repeat = 0;
};
template <class IO, class H>
void HeaderFields(IO& io, H& h) {
    io.u16(h.z); io.u16(h.x); io.u16(h.y);
    io.u8(h.repeat);
    io.pad(1);
}

constexpr size_t kScriptCount = 21;   // the setup script and 20 pages
constexpr size_t kStoredNameSize = 15;
struct EventBlockExtras {
    int32_t lengths[kScriptCount] = {};
    uint8_t nameLength = 0;
    uint8_t name[kStoredNameSize] = {};
};
template <class IO, class E, class X>
void EventBlockFields(IO& io, E& e, X& x) {
    AppearanceFields(io, e.ap);
    RgbFields(io, e.light);
    io.u8(e.fixedFacing); io.u8(e.alwaysAnimate); io.u8(e.fly); io.u8(e.skipBlockedStep);
    for (auto& n : x.lengths) io.i32(n);
    io.i32(e.x); io.i32(e.y); io.i32(e.z);
    io.u8(e.trigger);
    io.u8(x.nameLength);
    io.raw(x.name, kStoredNameSize);
    io.pad(3);
}
constexpr size_t kLengthsOffset = Appearance::kSize + 12 + 4;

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
    MapHeader header;
    {
        FieldIn<ByteReader> io{r};
        HeaderFields(io, header);
    }
    if (!r.ok()) { r.fail("header"); return Fail(r, "a fejléc csonka"); }
    const int zc = header.z, xc = header.x, yc = header.y;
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
    out.grid.setRepeating(header.repeat != 0);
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
        EventBlockExtras x;
        {
            FieldIn<ByteReader> io{r};
            EventBlockFields(io, e, x);
        }
        if (!r.ok()) return Fail(r, "csonka event (" + std::to_string(i) + ". event)");
        e.name.assign(reinterpret_cast<const char*>(x.name), std::min<size_t>(x.nameLength, kStoredNameSize));
        e.px = 16.0f * float(e.x); e.py = 16.0f * float(e.y); e.pz = 16.0f * float(e.z);
        for (size_t k = 0; k < kScriptCount; ++k) {
            const int32_t len = x.lengths[k];
            if (len < 0 || size_t(len) > r.remaining()) {
                ByteReader at(data, size); at.skip(blockAt + kLengthsOffset + 4 * k); at.fail("len");
                return Fail(at, "hibás szkripthossz: " + std::to_string(len) + " (" + std::to_string(i) + ". event)");
            }
            std::string text = r.str(size_t(len));
            if (k == 0) e.setupScript = std::move(text); else e.pages[size_t(k - 1)] = std::move(text);
        }
    }
    return {};
}

namespace {
void WriteHeader(RawOut& w, const WorldGrid& grid) {
    MapHeader h;
    h.z = uint16_t(grid.zCount()); h.x = uint16_t(grid.xCount()); h.y = uint16_t(grid.yCount());
    h.repeat = grid.repeating() ? 1 : 0;
    FieldOut<RawOut> io{w};
    HeaderFields(io, h);
}

void WriteTail(ByteWriter& w, const MapSettings& settings, const std::vector<NPC>& events) {
    settings.write(w);
    w.i32(int32_t(events.size()));
    for (auto& e : events) {
        EventBlockExtras x;
        for (size_t k = 0; k < kScriptCount; ++k) x.lengths[k] = int32_t(e.scriptText(int(k)).size());
        const size_t nl = std::min(e.name.size(), kStoredNameSize);
        x.nameLength = uint8_t(nl);
        if (nl) std::memcpy(x.name, e.name.data(), nl);
        FieldOut<ByteWriter> io{w};
        EventBlockFields(io, e, x);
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
