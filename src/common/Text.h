// Text helpers: Windows-1250 <-> UTF-8, short strings of fixed capacity.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace rw {

// Converts Windows-1250 bytes to UTF-8. Unassigned bytes become U+FFFD.
std::string Cp1250ToUtf8(std::string_view cp);
// Converts UTF-8 to Windows-1250; characters without a code become '?'.
// Malformed UTF-8 bytes are taken as Windows-1250 bytes as they are.
std::string Utf8ToCp1250(std::string_view utf8);
// The program's own Hungarian texts are written in UTF-8 in the source;
// Hu() gives their Windows-1250 bytes for the core.
inline std::string Hu(std::string_view utf8) { return Utf8ToCp1250(utf8); }
// ASCII-only lower case, byte by byte (what script keywords use).
std::string LowerAscii(std::string_view s);
// Lower case for Windows-1250 text, accented letters included.
std::string LowerCp1250(std::string_view s);
// Trims blanks and control characters (<= ' ') from both ends.
std::string Trim(std::string_view s);

// A short string of capacity N: a length byte and N character bytes, kept
// raw so that bytes past the length survive a read/write round trip.
template <size_t N>
struct ShortStr {
    std::array<uint8_t, N + 1> raw{};

    static constexpr size_t capacity = N;
    static constexpr size_t byteSize = N + 1;

    size_t length() const { return raw[0] <= N ? raw[0] : N; }
    std::string str() const { return std::string(reinterpret_cast<const char*>(raw.data() + 1), length()); }
    // Longer input is cut to N characters without notice.
    void set(std::string_view s) {
        size_t n = s.size() < N ? s.size() : N;
        raw[0] = static_cast<uint8_t>(n);
        if (n) std::memcpy(raw.data() + 1, s.data(), n);
    }
    bool operator==(const ShortStr& o) const { return raw == o.raw; }
};

}  // namespace rw
