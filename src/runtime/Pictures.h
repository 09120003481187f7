// Script pictures: the 196-byte picture record of saved games, the picture
// number rule shared by the picture services and the picture queries.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/Bytes.h"
#include "common/Text.h"

namespace rw {

constexpr int kPictureCount = 80;

struct PictureRecord {
    ShortStr<150> name;                 // file inside "picture/"; empty = not shown
    uint8_t undefined151 = 0;
    float x = 0, y = 0;                 // current position, screen pixels
    int32_t targetX = 0, targetY = 0;
    int32_t width = 0, height = 0;      // below 1: the picture's own size
    int32_t motion = 0;                 // glide speed, units per second 1..1600 (255 after showing)
    float opacity = 0;                  // current, 0..255
    int32_t rotation = 0;               // degrees, 0 = not rotated
    uint8_t wave = 0;
    std::array<uint8_t, 3> undefined189{};
    int32_t targetOpacity = 0;

    static constexpr size_t kSize = 196;

    bool shown() const { return name.length() > 0; }
    void read(ByteReader& r);
    void write(ByteWriter& w) const;
};

enum class PictureField { X, Y, CurrX, CurrY, Alpha, CurrAlpha, Rotate, Width, Height };

// The picture table as the script queries see it (Tfunctions is it).
class IPictureQueries {
public:
    virtual ~IPictureQueries() = default;
    // The value of a field of picture n (1..80), current values already
    // rounded half to even. False when there is no such picture.
    virtual bool PictureQuery(int n, PictureField field, int32_t& out) = 0;
};

// 1..2147483646 stay as they are (above 80 meaning 80); anything else means 1.
inline int PictureNumber(int32_t n) {
    if (n < 1 || n > 2147483646) return 1;
    return n > kPictureCount ? kPictureCount : n;
}

}  // namespace rw
