#include "world/Cell.h"

namespace rw {

namespace {
// One field list drives both directions, so reader and writer cannot disagree.
template <class IO, class A>
void AppearanceFields(IO& io, A& a) {
    io.u8(a.shape); io.u8(a.sheet); io.raw(a.reserved2, 2);
    io.i32(a.speed); io.i32(a.animTimer); io.raw(a.reserved12, 4);
    io.i32(a.frameCount); io.i32(a.currentFrame);
    io.u8(a.moving); io.u8(a.blocking); io.u8(a.ladder); io.u8(a.jumping);
    io.u8(a.faceCamera); io.u8(a.reserved29);
    for (auto& s : a.sides) { io.u16(s.left); io.u16(s.top); io.u16(s.right); io.u16(s.bottom); }
    io.raw(a.reserved78, 2);
}

struct In {
    ByteReader& r;
    void u8(uint8_t& v) { v = r.u8(); }
    void u16(uint16_t& v) { v = r.u16(); }
    void i32(int32_t& v) { v = r.i32(); }
    void raw(uint8_t* p, size_t n) { r.bytes(p, n); }
};
struct Out {
    ByteWriter& w;
    void u8(const uint8_t& v) { w.u8(v); }
    void u16(const uint16_t& v) { w.u16(v); }
    void i32(const int32_t& v) { w.i32(v); }
    void raw(const uint8_t* p, size_t n) { w.bytes(p, n); }
};

struct FastIn {
    RawIn& r;
    void u8(uint8_t& v) { v = r.u8(); }
    void u16(uint16_t& v) { v = r.u16(); }
    void i32(int32_t& v) { v = r.i32(); }
    void raw(uint8_t* p, size_t n) { r.bytes(p, n); }
};
struct FastOut {
    RawOut& w;
    void u8(const uint8_t& v) { w.u8(v); }
    void u16(const uint16_t& v) { w.u16(v); }
    void i32(const int32_t& v) { w.i32(v); }
    void raw(const uint8_t* p, size_t n) { w.bytes(p, n); }
};

template <class R> void ReadRgbT(R& r, Rgb& c) { c.r = r.i32(); c.g = r.i32(); c.b = r.i32(); }
template <class W> void WriteRgbT(W& w, const Rgb& c) { w.i32(c.r); w.i32(c.g); w.i32(c.b); }

void ReadRgb(ByteReader& r, Rgb& c) { c.r = r.i32(); c.g = r.i32(); c.b = r.i32(); }
void WriteRgb(ByteWriter& w, const Rgb& c) { w.i32(c.r); w.i32(c.g); w.i32(c.b); }
}  // namespace

void Appearance::read(ByteReader& r) { In in{r}; AppearanceFields(in, *this); }
void Appearance::write(ByteWriter& w) const { Out out{w}; AppearanceFields(out, *this); }

void Appearance::read(RawIn& r) { FastIn in{r}; AppearanceFields(in, *this); }
void Appearance::write(RawOut& w) const { FastOut out{w}; AppearanceFields(out, *this); }

void wmap::read(RawIn& r) {
    ap.read(r);
    ReadRgbT(r, light); ReadRgbT(r, blockLight); ReadRgbT(r, eventLight);
}
void wmap::write(RawOut& w) const {
    ap.write(w);
    WriteRgbT(w, light); WriteRgbT(w, blockLight); WriteRgbT(w, eventLight);
}

void wmap::read(ByteReader& r) {
    ap.read(r);
    ReadRgb(r, light); ReadRgb(r, blockLight); ReadRgb(r, eventLight);
}
void wmap::write(ByteWriter& w) const {
    ap.write(w);
    WriteRgb(w, light); WriteRgb(w, blockLight); WriteRgb(w, eventLight);
}

void MapSettings::read(ByteReader& r) {
    for (auto& p : panorama) ReadShort(r, p);
    ReadShort(r, chipset); ReadShort(r, charset); ReadShort(r, animation);
}
void MapSettings::write(ByteWriter& w) const {
    for (auto& p : panorama) WriteShort(w, p);
    WriteShort(w, chipset); WriteShort(w, charset); WriteShort(w, animation);
}

}  // namespace rw
