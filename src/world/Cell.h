// The 80-byte appearance block and the map cell record.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/Bytes.h"
#include "common/Text.h"

namespace rw {

// Shapes of a block or event.
enum Shape : uint8_t {
    ShapeEmpty = 0,
    ShapeCube = 1,
    ShapeRectNS = 2,      // "Téglalap É-D"
    ShapeRectEW = 3,      // "Téglalap K-NY"
    ShapeCameraRect = 4,  // "Kamera felé néző téglalap"
    ShapeWalkAround = 5,  // "Körbejárható"
    ShapeCharacter = 6,   // "Karakter"
    ShapeCrossed = 7,     // "Téglalap keresztben"
    ShapeSkyBox = 250,
};

// Cell sides.
enum Side { SideNorth = 0, SideEast = 1, SideSouth = 2, SideWest = 3, SideTop = 4, SideBottom = 5 };

struct TileRect {
    uint16_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TileRect&) const = default;
};

// Bytes 0-79 of every cell and every event.
struct Appearance {
    uint8_t shape = 0;
    uint8_t sheet = 0;           // 0 chipset, 1 charset, 2 animation sheet
    uint8_t reserved2[2] = {0, 0};
    int32_t speed = 0;           // animation speed, or an event's movement speed step
    int32_t animTimer = 0;
    uint8_t reserved12[4] = {0, 0, 0, 0};
    int32_t frameCount = 0;
    int32_t currentFrame = 0;
    uint8_t moving = 0;
    uint8_t blocking = 0;
    uint8_t ladder = 0;
    uint8_t jumping = 0;
    uint8_t faceCamera = 0;
    uint8_t reserved29 = 0;
    TileRect sides[6];           // side 4's left word doubles as the facing
    uint8_t reserved78[2] = {0, 0};

    static constexpr size_t kSize = 80;

    // The facing of shapes 5 and 6 and of every event lives in side 4's left word.
    uint16_t facing() const { return sides[SideTop].left; }
    void setFacing(uint16_t f) { sides[SideTop].left = f; }

    void read(ByteReader& r);
    void write(ByteWriter& w) const;
    void read(RawIn& r);
    void write(RawOut& w) const;
    bool operator==(const Appearance&) const = default;
};

struct Rgb {
    int32_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    bool isZero() const { return r == 0 && g == 0 && b == 0; }
};

// The field lists of the records above, for the records that hold one
// (see common/Fields.h): the appearance block's 80 bytes in file order, and
// a colour's three 32-bit channels.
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

template <class IO, class C>
void RgbFields(IO& io, C& c) { io.i32(c.r); io.i32(c.g); io.i32(c.b); }

// One map cell. The stored part is 116 bytes in the file; the by-event flags
// are the only runtime fields kept in the cell itself. The rarely set runtime
// state (cell event lists, playing animations) lives beside the grid.
struct wmap {
    Appearance ap;
    Rgb light;        // emitted light
    Rgb blockLight;   // sum of the light spread by blocks
    Rgb eventLight;   // sum of the light spread by events and animations
    uint8_t ladderByEvent = 0;
    uint8_t blockedByEvent = 0;

    static constexpr size_t kStoredSize = 116;

    void read(ByteReader& r);
    void write(ByteWriter& w) const;
    void read(RawIn& r);
    void write(RawOut& w) const;
};

// Map settings record: six panorama names and the three sheet names.
struct MapSettings {
    ShortStr<200> panorama[6];
    ShortStr<200> chipset;
    ShortStr<200> charset;
    ShortStr<200> animation;

    static constexpr size_t kSize = 1809;

    void read(ByteReader& r);
    void write(ByteWriter& w) const;
    bool operator==(const MapSettings&) const = default;
};

template <size_t N>
inline void ReadShort(ByteReader& r, ShortStr<N>& s) { r.bytes(s.raw.data(), N + 1); }
template <size_t N>
inline void WriteShort(ByteWriter& w, const ShortStr<N>& s) { w.bytes(s.raw.data(), N + 1); }

}  // namespace rw
