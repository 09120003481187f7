// The 80-byte appearance block and the map cell record.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/Bytes.h"
#include "common/JsonFields.h"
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

// The light an event or hero emits is -100 .. 100 in each channel (the
// editor's track bars); the game negates and divides it, so the readers
// refuse anything else as damage.
constexpr int32_t kEmittedLightLimit = 100;

// The JSON names of a look's byte fields.
inline constexpr const char* kShapeJsonNames[8] = {"empty", "cube", "rect_ns", "rect_ew", "camera_rect", "walk_around", "character", "crossed"};
inline constexpr const char* kSheetJsonNames[3] = {"chipset", "charset", "animation"};
inline constexpr const char* kSideJsonNames[6] = {"north", "east", "south", "west", "top", "bottom"};

// The field lists of the records above, for the records that hold one
// (see common/Fields.h), with their JSON names (common/JsonFields.h): the
// appearance block's 80 bytes in file order, and a colour's three 32-bit
// channels (an array in the JSON form).
template <class IO, class A>
void AppearanceFields(IO& io, A& a) {
    using J = JsonName;
    io.u8(a.shape, J{.key = "shape", .kind = J::Named, .names = kShapeJsonNames, .nameCount = 8});
    io.u8(a.sheet, J{.key = "sheet", .kind = J::Named, .names = kSheetJsonNames, .nameCount = 3});
    io.raw(a.reserved2, 2, J{.key = "2", .kind = J::Reserved});
    io.i32(a.speed, J{.key = "speed"});
    io.i32(a.animTimer, J{.key = "timer"});
    io.raw(a.reserved12, 4, J{.key = "12", .kind = J::Reserved});
    io.i32(a.frameCount, J{.key = "frames"});
    io.i32(a.currentFrame, J{.key = "frame"});
    io.u8(a.moving, J{.key = "moving", .kind = J::Flag});
    io.u8(a.blocking, J{.key = "blocking", .kind = J::Flag});
    io.u8(a.ladder, J{.key = "ladder", .kind = J::Flag});
    io.u8(a.jumping, J{.key = "jumping", .kind = J::Flag});
    io.u8(a.faceCamera, J{.key = "face_camera", .kind = J::Flag});
    io.raw(&a.reserved29, 1, J{.key = "29", .kind = J::Reserved});
    JsonGroup(io, J{.key = "sides", .kind = J::Object}, [&] {
        for (int i = 0; i < 6; ++i)
            JsonGroup(io, J{.key = kSideJsonNames[i], .kind = J::Array, .size = 4, .shape = "[bal, felső, jobb, alsó]"}, [&] {
                auto& s = a.sides[i];
                io.u16(s.left, J{}); io.u16(s.top, J{}); io.u16(s.right, J{}); io.u16(s.bottom, J{});
            });
    });
    io.raw(a.reserved78, 2, J{.key = "78", .kind = J::Reserved});
}

template <class IO, class C>
void RgbFields(IO& io, C& c) { io.i32(c.r, JsonName{}); io.i32(c.g, JsonName{}); io.i32(c.b, JsonName{}); }
// A colour as a JSON member: [r, g, b], left out when black.
inline constexpr JsonName RgbJson(const char* key, int order = 1000, int64_t min = INT64_MIN, int64_t max = INT64_MAX) {
    return JsonName{.key = key, .kind = JsonName::Array, .order = order, .min = min, .max = max, .size = 3,
                    .shape = "[vörös, zöld, kék]"};
}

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
