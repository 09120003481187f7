/*
 * Byte readers and writers for the appearance block, the map cell and the map settings record.
 * Each one wraps its stream in FieldIn or FieldOut and runs a single shared field list, so reading
 * and writing keep the same order.
 */
#include "world/Cell.h"

#include "common/Fields.h"

namespace rw {

namespace {
// Each record's fields, listed once in file order; the list drives both the
// reader and the writer (see common/Fields.h).
template <class IO, class C>
void CellFields(IO& io, C& c) {
    // The 80-byte block plus three 12-byte colours makes 116, which is kStoredSize. The by-event
    // flags are not listed, so they are never stored.
    AppearanceFields(io, c.ap);
    RgbFields(io, c.light);
    RgbFields(io, c.blockLight);
    RgbFields(io, c.eventLight);
}

template <class IO, class S>
void SettingsFields(IO& io, S& s) {
    // Nine strings in all; kSize 1809 gives 201 bytes to each.
    for (auto& p : s.panorama) io.str(p);
    io.str(s.chipset);
    io.str(s.charset);
    io.str(s.animation);
}
}  // namespace

void Appearance::read(ByteReader& r) { FieldIn<ByteReader> io{r}; AppearanceFields(io, *this); }
void Appearance::write(ByteWriter& w) const { FieldOut<ByteWriter> io{w}; AppearanceFields(io, *this); }
void Appearance::read(RawIn& r) { FieldIn<RawIn> io{r}; AppearanceFields(io, *this); }
void Appearance::write(RawOut& w) const { FieldOut<RawOut> io{w}; AppearanceFields(io, *this); }

void wmap::read(ByteReader& r) { FieldIn<ByteReader> io{r}; CellFields(io, *this); }
void wmap::write(ByteWriter& w) const { FieldOut<ByteWriter> io{w}; CellFields(io, *this); }
void wmap::read(RawIn& r) { FieldIn<RawIn> io{r}; CellFields(io, *this); }
void wmap::write(RawOut& w) const { FieldOut<RawOut> io{w}; CellFields(io, *this); }

void MapSettings::read(ByteReader& r) { FieldIn<ByteReader> io{r}; SettingsFields(io, *this); }
void MapSettings::write(ByteWriter& w) const { FieldOut<ByteWriter> io{w}; SettingsFields(io, *this); }

}  // namespace rw
