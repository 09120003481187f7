/*
 * Parses a signed 32-bit integer from text: leading blanks, a sign, then decimal or prefixed
 * hexadecimal digits. It returns nullopt on any stray character or out-of-range value.
 */
#include "common/Numbers.h"

namespace rw {

std::optional<int32_t> ReadInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) { neg = s[i] == '-'; ++i; }
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) { hex = true; ++i; }
    else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) { hex = true; i += 2; }
    if (i >= s.size()) return std::nullopt;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
        // Stopping as soon as the value passes 32 bits keeps the 64-bit accumulator from ever
        // wrapping, however many digits follow.
        if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    if (hex) {
        int32_t r = static_cast<int32_t>(static_cast<uint32_t>(v));
        // Hexadecimal keeps its 32 bits as they are, and a minus negates modulo 2^32, so
        // "$FFFFFFFF" and "-$1" both give -1.
        return neg ? static_cast<int32_t>(0u - static_cast<uint32_t>(r)) : r;
    }
    if (neg) {
        // 2147483648 is allowed here so that "-2147483648" reads as INT32_MIN.
        if (v > 2147483648ull) return std::nullopt;
        return static_cast<int32_t>(-static_cast<int64_t>(v));
    }
    if (v > 2147483647ull) return std::nullopt;
    return static_cast<int32_t>(v);
}

}  // namespace rw
