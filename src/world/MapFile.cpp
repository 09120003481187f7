/*
 * Reads and writes the binary map image. The image holds an 8-byte header of three counts and a
 * repeat flag, then the stored cells, the map settings, and the events with their script texts.
 * MapFileParts lists these parts once, in order, and the same list drives both MapReader and
 * MapWriter. MapReader parses into MapData and stops at the first fault. MapWriter writes either a
 * WorldGrid held in memory or a StreamedGrid whose cells are made during writing, through a sink:
 * FileSink writes into an AtomicFileWriter and MemorySink into one ByteWriter. Reader faults carry
 * the byte offset of the damage.
 */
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
    // Three 16-bit counts, the flag byte and one pad byte make the 8 bytes of kMapHeaderSize.
    io.u16(h.z); io.u16(h.x); io.u16(h.y);
    io.u8(h.repeat);
    io.pad(1);
}

// Offset of the script lengths inside an event block, as laid out by EventBlockFields: the
// appearance, then three 32-bit light values (12 bytes), then four one-byte flags (4).
constexpr size_t kLengthsOffset = Appearance::kSize + 12 + 4;

// The offset is the one the given reader marked with fail(). A caller can therefore point it at a
// byte before the main reader's own position.
MapParseResult Fail(const ByteReader& r, const std::string& what) {
    MapParseResult res;
    res.ok = false;
    res.offset = r.failOffset();
    char buf[64];
    std::snprintf(buf, sizeof buf, " (%zu. bájt)", res.offset);
    res.error = Hu("A térképfájl sérült: " + what + buf);
    return res;
}

// The file's top-level parts in file order: the header, every cell's stored
// part, the map settings, then the events (their count, then each event's
// block followed by its script texts). This one list drives the reader and
// both writers; the reader skips the parts after a damaged one.
template <class Pass, class Map>
void MapFileParts(Pass& p, Map& m) {
    p.header(m);
    p.cells(m);
    p.settings(m);
    p.events(m);
}

class MapReader {
public:
    // data_ and size_ are kept beside r_, so that a fault can be reported at an offset already
    // passed by using a fresh reader.
    MapReader(const uint8_t* data, size_t size) : data_(data), size_(size), r_(data, size) {}
    MapParseResult result;

    // Being the first part, header checks no earlier result. A short header sets the fault that
    // every later part checks.
    void header(MapData&) {
        FieldIn<ByteReader> io{r_};
        HeaderFields(io, header_);
        if (!r_.ok()) { r_.fail("header"); fail(r_, "a fejléc csonka"); }
    }

    void cells(MapData& out) {
        if (!result.ok) return;
        const int zc = header_.z, xc = header_.x, yc = header_.y;
        // The product is taken in size_t, e.g. 2 levels x 100 x 100 gives 20000 cells.
        size_t cellCount = size_t(zc) * size_t(xc) * size_t(yc);
        // Dividing the remaining bytes, rather than multiplying the count, keeps this check free
        // of overflow. The check runs before any cell is allocated.
        if (cellCount > r_.remaining() / wmap::kStoredSize) {
            r_.fail("cells");
            fail(r_, "a rács mérete (" + std::to_string(zc) + " x " + std::to_string(xc) + " x " +
                         std::to_string(yc) + ") nagyobb, mint a fájlban maradt adat");
            return;
        }
        std::vector<wmap> cells;
        cells.reserve(cellCount);
        RawIn in{r_.take(cellCount * wmap::kStoredSize)};  // size checked above
        for (size_t i = 0; i < cellCount; ++i) {
            wmap& c = cells.emplace_back();
            c.read(in);
            // Both light sums are cleared on load, whatever the file held.
            c.light = Rgb{};
            c.eventLight = Rgb{};
        }
        out.grid.adopt(zc, xc, yc, std::move(cells));
        out.grid.setRepeating(header_.repeat != 0);
    }

    void settings(MapData& out) {
        if (!result.ok) return;
        out.settings.read(r_);
        if (!r_.ok()) fail(r_, "a térkép beállításai csonkák");
    }

    void events(MapData& out) {
        if (!result.ok) return;
        // Remembered so that a bad count is reported at the count's first byte rather than after
        // it.
        size_t countAt = r_.pos();
        int32_t n = r_.i32();
        if (!r_.ok()) return fail(r_, "hiányzik az eventek száma");
        // Each event needs at least kEventBlockSize bytes, so a count that the rest of the file
        // cannot hold fails before resize allocates.
        if (n < 0 || size_t(n) > r_.remaining() / kEventBlockSize) {
            ByteReader at(data_, size_); at.skip(countAt); at.fail("count");
            return fail(at, "hibás eventszám: " + std::to_string(n));
        }
        out.events.clear();
        out.events.resize(size_t(n));
        for (int32_t i = 0; i < n; ++i) {
            EventRecord& e = out.events[size_t(i)];
            size_t blockAt = r_.pos();
            EventBlockExtras x;
            {
                FieldIn<ByteReader> io{r_};
                EventBlockFields(io, e, x);
            }
            if (!r_.ok()) return fail(r_, "csonka event (" + std::to_string(i) + ". event)");
            // The stored length may exceed the name's room, so it is cut to kStoredNameSize, e.g.
            // a length of 40 yields 15 characters.
            e.name.assign(reinterpret_cast<const char*>(x.name), std::min<size_t>(x.nameLength, kStoredNameSize));
            const int32_t light[3] = {e.light.r, e.light.g, e.light.b};
            // Each light channel must lie within ±kEmittedLightLimit. The fault points at that
            // channel's 4 bytes inside the block.
            for (size_t k = 0; k < 3; ++k)
                if (light[k] < -kEmittedLightLimit || light[k] > kEmittedLightLimit) {
                    ByteReader at(data_, size_); at.skip(blockAt + Appearance::kSize + 4 * k); at.fail("light");
                    return fail(at, "hibás eventfény: " + std::to_string(light[k]) + " (" + std::to_string(i) + ". event)");
                }
            for (size_t k = 0; k < kScriptCount; ++k) {
                const int32_t len = x.lengths[k];
                // Each length is checked against the bytes left before its text is taken. Index 0
                // is the setup script and indexes 1 to 20 are pages 0 to 19.
                if (len < 0 || size_t(len) > r_.remaining()) {
                    ByteReader at(data_, size_); at.skip(blockAt + kLengthsOffset + 4 * k); at.fail("len");
                    return fail(at, "hibás szkripthossz: " + std::to_string(len) + " (" + std::to_string(i) + ". event)");
                }
                std::string text = r_.str(size_t(len));
                if (k == 0) e.setupScript = std::move(text); else e.pages[size_t(k - 1)] = std::move(text);
            }
        }
    }

private:
    // Keeps only the latest fault. The later parts return at once because result.ok is now false.
    void fail(const ByteReader& r, const std::string& what) { result = Fail(r, what); }

    const uint8_t* data_;
    size_t size_;
    ByteReader r_;
    MapHeader header_;
};

// What a writer writes: a grid in memory, or one streamed (then `grid` is
// an empty stand-in and `streamed` gives the size and the cells).
struct MapImage {
    const WorldGrid& grid;
    const MapSettings& settings;
    EventRecords events;
    // When set, the header and the cells come from here and `grid` is not read.
    const StreamedGrid* streamed = nullptr;
};

void WriteEvent(ByteWriter& w, const EventRecord& e) {
    EventBlockExtras x;
    // The lengths are stored ahead of the texts so the reader can check each one first. The texts
    // below follow in the same order: the setup script, then the pages.
    for (size_t k = 0; k < kScriptCount; ++k) x.lengths[k] = int32_t(e.scriptText(int(k)).size());
    // Cut to kStoredNameSize bytes, as the reader expects.
    const size_t nl = std::min(e.name.size(), kStoredNameSize);
    x.nameLength = uint8_t(nl);
    if (nl) std::memcpy(x.name, e.name.data(), nl);
    FieldOut<ByteWriter> io{w};
    EventBlockFields(io, e, x);
    w.str(e.setupScript);
    for (auto& p : e.pages) w.str(p);
}

// Writes the parts into a sink that hands out fixed-size regions (the header
// and the cells) and a stream for the rest.
template <class Sink>
struct MapWriter {
    Sink& out;

    void header(const MapImage& m) {
        MapHeader h;
        if (const StreamedGrid* s = m.streamed) {
            // The counts are stored as 16-bit values.
            h.z = uint16_t(s->zCount); h.x = uint16_t(s->xCount); h.y = uint16_t(s->yCount);
            h.repeat = s->repeating ? 1 : 0;
        } else {
            h.z = uint16_t(m.grid.zCount()); h.x = uint16_t(m.grid.xCount()); h.y = uint16_t(m.grid.yCount());
            h.repeat = m.grid.repeating() ? 1 : 0;
        }
        // The header is the first region, so no stream bytes come before it.
        RawOut w = out.region(kMapHeaderSize);
        FieldOut<RawOut> io{w};
        HeaderFields(io, h);
    }
    void cells(const MapImage& m) {
        if (m.streamed) {
            // Copies each run of one stored cell into regions of at most 4096 cells, e.g. a run of
            // 10000 takes regions of 4096, 4096 and 1808.
            struct Runs : CellRunSink {
                Sink& out;
                explicit Runs(Sink& o) : out(o) {}
                void run(const uint8_t* stored, size_t count) override {
                    while (count) {
                        const size_t n = std::min<size_t>(count, 4096);
                        RawOut c = out.region(n * wmap::kStoredSize);
                        for (size_t k = 0; k < n; ++k) c.bytes(stored, wmap::kStoredSize);
                        count -= n;
                    }
                }
            } runs{out};
            m.streamed->cells(runs);
            return;
        }
        // Cells held in memory go out in the same chunk size, in atIndex order.
        const size_t perChunk = 4096, count = m.grid.cellCount();
        for (size_t i = 0; i < count; i += perChunk) {
            const size_t n = std::min(perChunk, count - i);
            RawOut c = out.region(n * wmap::kStoredSize);
            for (size_t k = 0; k < n; ++k) m.grid.atIndex(i + k).write(c);
        }
    }
    // Settings and events go through the stream, after every region.
    void settings(const MapImage& m) { m.settings.write(out.stream()); }
    void events(const MapImage& m) {
        ByteWriter& w = out.stream();
        w.i32(int32_t(m.events.size()));
        for (size_t i = 0; i < m.events.size(); ++i) WriteEvent(w, m.events[i]);
    }
};

// The file on disk: regions go straight into the file's buffer; the stream
// gathers in memory and goes out before the next region and at the end.
struct FileSink {
    AtomicFileWriter& f;
    ByteWriter pending;
    // Flushing first keeps the file's order: stream bytes gathered before this region land ahead
    // of it.
    RawOut region(size_t n) { flush(); return f.reserve(n); }
    ByteWriter& stream() { return pending; }
    void flush() {
        if (!pending.size()) return;
        f.write(pending.buffer().data(), pending.size());
        pending.buffer().clear();
    }
};

// The whole image in memory.
struct MemorySink {
    ByteWriter& w;
    // Regions and the stream append to one writer, so order is kept without any flushing.
    RawOut region(size_t n) { return w.extend(n); }
    ByteWriter& stream() { return w; }
};

// Only the level and column counts must be nonzero; a grid with zero cells per column is still
// written.
bool HasSize(const WorldGrid& grid) { return grid.zCount() > 0 && grid.xCount() > 0; }

}  // namespace

// Parts read before a fault stay in `out`, so the caller must check ok before using it.
MapParseResult ParseMap(const uint8_t* data, size_t size, MapData& out) {
    MapReader pass(data, size);
    MapFileParts(pass, out);
    return pass.result;
}

namespace {

// One image written through a safe writer: a temporary file renamed over
// `path` once whole.
bool WriteMapImage(const std::string& path, const MapImage& m, std::string* error, WriteCheck* check) {
    AtomicFileWriter f(path);
    if (!f.ok()) {
        if (error) *error = f.error();
        return false;
    }
    FileSink sink{f, {}};
    MapWriter<FileSink> pass{sink};
    MapFileParts(pass, m);
    // Settings and events still sit in pending after the last region; without this flush they
    // would never reach the file.
    sink.flush();
    // commit alone decides whether `path` is replaced, running the optional check.
    return f.commit(error, check);
}

}  // namespace

bool WriteMapFile(const std::string& path, const WorldGrid& grid, const MapSettings& settings, EventRecords events,
                  std::string* error, WriteCheck* check) {
    const MapImage m{grid, settings, events};
    // Checked before any file is opened.
    if (!HasSize(m.grid)) {
        if (error) *error = "empty grid";
        return false;
    }
    return WriteMapImage(path, m, error, check);
}

bool WriteMapFile(const std::string& path, const StreamedGrid& grid, const MapSettings& settings, EventRecords events,
                  std::string* error) {
    // `none` is only bound into MapImage. With `streamed` set, the writer takes the header and
    // cells from `grid` instead.
    const WorldGrid none;
    const MapImage m{none, settings, events, &grid};
    if (grid.zCount <= 0 || grid.xCount <= 0) {
        if (error) *error = "empty grid";
        return false;
    }
    return WriteMapImage(path, m, error, nullptr);
}

bool BuildMap(const WorldGrid& grid, const MapSettings& settings, EventRecords events, std::vector<uint8_t>& out) {
    const MapImage m{grid, settings, events};
    if (!HasSize(m.grid)) return false;
    ByteWriter w;
    // Adds up every script text so the buffer can be reserved at its final size.
    size_t scripts = 0;
    for (size_t i = 0; i < m.events.size(); ++i) {
        const EventRecord& e = m.events[i];
        scripts += e.setupScript.size();
        for (auto& p : e.pages) scripts += p.size();
    }
    // The header, the cells, the settings, the 4-byte event count, one block per event and the
    // script texts, in the order MapWriter writes them.
    w.reserve(kMapHeaderSize + m.grid.cellCount() * wmap::kStoredSize + MapSettings::kSize + 4 +
              m.events.size() * kEventBlockSize + scripts);
    MemorySink sink{w};
    MapWriter<MemorySink> pass{sink};
    MapFileParts(pass, m);
    // The finished buffer is moved out rather than copied.
    out = std::move(w.buffer());
    return true;
}

}  // namespace rw
