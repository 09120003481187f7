// Number reading and rounding rules shared by every part of the program.
#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rw {

// Reads a 32-bit signed integer: leading blanks, an optional sign, then
// decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X".
// Nothing may follow the digits. Decimal values outside the 32-bit signed
// range do not read; hexadecimal values take up to 32 bits as they are.
std::optional<int32_t> ReadInt(std::string_view text);
inline bool ReadInt(std::string_view text, int32_t& out) {
    auto v = ReadInt(text);
    if (v) out = *v;
    return v.has_value();
}

// Nearest integer, halves to the even neighbour. Values beyond the 64-bit
// range give its ends and a NaN gives 0, so odd data never reaches an
// undefined conversion.
inline int64_t RoundHalfEven(double v) {
    double r = std::nearbyint(v);  // default rounding mode: to nearest, ties to even
    if (r >= 9223372036854775807.0) return INT64_MAX;
    if (r >= -9223372036854775808.0) return static_cast<int64_t>(r);
    return r < 0 ? INT64_MIN : 0;   // below the range, or NaN
}
inline int32_t Round32(double v) { return static_cast<int32_t>(RoundHalfEven(v)); }

// 32-bit wrap-around arithmetic.
inline int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t WrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t WrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

}  // namespace rw
