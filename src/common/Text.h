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
// Lower case of one Windows-1250 byte, accented letters included.
namespace detail {
constexpr std::array<unsigned char, 256> MakeFoldTable() {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
        int f = c;
        if (c >= 'A' && c <= 'Z') f = c + 32;
        else if (c == 0x8A || c == 0x8C || c == 0x8D || c == 0x8E || c == 0x8F) f = c + 0x10;
        else if (c == 0xA3) f = 0xB3;
        else if (c == 0xA5) f = 0xB9;
        else if (c == 0xAA) f = 0xBA;
        else if (c == 0xAF) f = 0xBF;
        else if (c == 0xBC) f = 0xBE;
        else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) f = c + 0x20;
        t[size_t(c)] = static_cast<unsigned char>(f);
    }
    return t;
}
inline constexpr std::array<unsigned char, 256> kFoldCp1250 = MakeFoldTable();
}  // namespace detail
inline unsigned char FoldCp1250(char c) { return detail::kFoldCp1250[static_cast<unsigned char>(c)]; }
// Lower case for Windows-1250 text, accented letters included.
std::string LowerCp1250(std::string_view s);

// The text without leading and trailing blanks and control characters (<= ' ').
inline std::string_view TrimView(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}
inline std::string Trim(std::string_view s) { return std::string(TrimView(s)); }
// Trims in place (no allocation).
void TrimSlow(std::string& s);
inline void TrimInPlace(std::string& s) {
    if (!s.empty() && static_cast<unsigned char>(s.front()) > ' ' && static_cast<unsigned char>(s.back()) > ' ') return;
    TrimSlow(s);
}

// Whether `s` starts with `word`, a lower-case ASCII word, ignoring the case
// of ASCII letters.
bool StartsWithNoCase(std::string_view s, std::string_view word);
// Case-insensitive (Windows-1250 letters included) search of `needle` in
// `hay` from `from`; npos when absent or when `needle` is empty.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from = 0);
// Replaces every occurrence of `pattern` (ignoring case) in `text` by
// `value`, left to right, in one pass. Returns the number replaced.
int ReplaceAllNoCase(std::string& text, std::string_view pattern, std::string_view value);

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
