// The animation table's record: what a cell animation shows and how it goes
// on. The database stores the table; cells play its entries.
#pragma once
#include <array>
#include <cstdint>

#include "common/Bytes.h"
#include "common/Text.h"
#include "world/Cell.h"

namespace rw {

constexpr int kAnimationCount = 666;

struct AnimationRecord {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // source area in 16-pixel cells
    uint8_t frames = 0;
    uint8_t reserved17[3] = {0, 0, 0};
    int32_t speed = 0;           // 0..10
    uint8_t sheet = 0;           // 0 chipset, 1 charset, 2 animation sheet
    uint8_t drawOrder = 0;       // 0 after events, 1 before events
    uint16_t next = 0;           // animation that follows, 0 = none
    ShortStr<20> name;           // always lower case
    int8_t lightR = 0, lightG = 0, lightB = 0;

    static constexpr size_t kSize = 52;
    void read(ByteReader& r);
    void write(ByteWriter& w) const;
    bool operator==(const AnimationRecord&) const = default;
};

// How far the frame timer of a playing cell animation (counting down from
// 1000, a frame further at 0 or below) goes in a frame of `masterTik`
// milliseconds at the record's speed.
int32_t AnimationTimerStep(const AnimationRecord& a, int masterTik);

// The record's fields, listed once in file order (see common/Fields.h), with
// their JSON names and places (common/JsonFields.h).
inline constexpr const char* kDrawOrderJsonNames[2] = {"after_events", "before_events"};
template <class IO, class A>
void AnimationFields(IO& io, A& a) {
    using J = JsonName;
    JsonGroup(io, J{.key = "area", .kind = J::Array, .order = 2, .always = true, .size = 4, .shape = "[bal, felső, jobb, alsó]"},
              [&] { io.i32(a.left, J{}); io.i32(a.top, J{}); io.i32(a.right, J{}); io.i32(a.bottom, J{}); });
    io.u8(a.frames, J{.key = "frames", .order = 3});
    io.raw(a.reserved17, 3, J{.key = "17", .kind = J::Reserved});
    io.i32(a.speed, J{.key = "speed", .order = 4});
    io.u8(a.sheet, J{.key = "sheet", .kind = J::Named, .order = 5, .names = kSheetJsonNames, .nameCount = 3});
    io.u8(a.drawOrder, J{.key = "order", .kind = J::Named, .order = 6, .names = kDrawOrderJsonNames, .nameCount = 2});
    io.u16(a.next, J{.key = "next", .order = 7});
    io.str(a.name, J{.key = "name", .kind = J::Text, .order = 1});
    JsonGroup(io, RgbJson("light", 8), [&] { io.i8(a.lightR, J{}); io.i8(a.lightG, J{}); io.i8(a.lightB, J{}); });
}

// The table, numbered from 1 (entry 0 is unused).
using AnimationRecords = std::array<AnimationRecord, kAnimationCount + 1>;

}  // namespace rw
