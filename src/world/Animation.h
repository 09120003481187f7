// The animation table's record: what a cell animation shows and how it goes
// on. The database stores the table; cells play its entries.
#pragma once
#include <array>
#include <cstdint>

#include "common/Bytes.h"
#include "common/Text.h"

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

// The table, numbered from 1 (entry 0 is unused).
using AnimationRecords = std::array<AnimationRecord, kAnimationCount + 1>;

}  // namespace rw
