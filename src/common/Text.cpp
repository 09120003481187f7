/*
 * Converts between Windows-1250 bytes and UTF-8 through one 128-entry table for the upper half of
 * the byte range, and offers case-folded search and replace built on the shared FoldCp1250 table.
 * Cp1250ToUtf8 looks each high byte up in the table, and Utf8ToCp1250 decodes each UTF-8 sequence
 * and searches the table for it. ReplaceAllNoCase calls FindNoCase again from just past each
 * match, so matches never overlap.
 */
#include "common/Text.h"

#include <cstring>

namespace rw {
namespace {
// Holds the code point for bytes 0x80 to 0xFF, indexed by the byte minus 0x80; a 0 entry marks a
// byte with no character.
const uint16_t kHigh[128] = {0x20AC,0x0000,0x201A,0x0000,0x201E,0x2026,0x2020,0x2021,0x0000,0x2030,0x0160,0x2039,0x015A,0x0164,0x017D,0x0179,0x0000,0x2018,0x2019,0x201C,0x201D,0x2022,0x2013,0x2014,0x0000,0x2122,0x0161,0x203A,0x015B,0x0165,0x017E,0x017A,0x00A0,0x02C7,0x02D8,0x0141,0x00A4,0x0104,0x00A6,0x00A7,0x00A8,0x00A9,0x015E,0x00AB,0x00AC,0x00AD,0x00AE,0x017B,0x00B0,0x00B1,0x02DB,0x0142,0x00B4,0x00B5,0x00B6,0x00B7,0x00B8,0x0105,0x015F,0x00BB,0x013D,0x02DD,0x013E,0x017C,0x0154,0x00C1,0x00C2,0x0102,0x00C4,0x0139,0x0106,0x00C7,0x010C,0x00C9,0x0118,0x00CB,0x011A,0x00CD,0x00CE,0x010E,0x0110,0x0143,0x0147,0x00D3,0x00D4,0x0150,0x00D6,0x00D7,0x0158,0x016E,0x00DA,0x0170,0x00DC,0x00DD,0x0162,0x00DF,0x0155,0x00E1,0x00E2,0x0103,0x00E4,0x013A,0x0107,0x00E7,0x010D,0x00E9,0x0119,0x00EB,0x011B,0x00ED,0x00EE,0x010F,0x0111,0x0144,0x0148,0x00F3,0x00F4,0x0151,0x00F6,0x00F7,0x0159,0x016F,0x00FA,0x0171,0x00FC,0x00FD,0x0163,0x02D9};

// Writes one, two or three bytes; callers pass only uint16_t table values or 0xFFFD, so the
// four-byte form is never needed.
void putUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) out += char(c);
    else if (c < 0x800) { out += char(0xC0 | (c >> 6)); out += char(0x80 | (c & 0x3F)); }
    else { out += char(0xE0 | (c >> 12)); out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F)); }
}
}  // namespace

std::string Cp1250ToUtf8(std::string_view cp) {
    std::string out;
    out.reserve(cp.size() + cp.size() / 4);
    // Taking each byte as unsigned char keeps bytes above 0x7F positive, so they index the table
    // instead of going negative.
    for (unsigned char ch : cp) {
        if (ch < 0x80) out += char(ch);
        else putUtf8(out, kHigh[ch - 0x80] ? kHigh[ch - 0x80] : 0xFFFD);
    }
    return out;
}

std::string Utf8ToCp1250(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        if (c < 0x80) { out += char(c); ++i; continue; }
        // len stays 0 for a continuation byte or an unrecognised lead byte, and that marks the
        // sequence as bad below.
        uint32_t cp = 0; size_t len = 0;
        if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
        bool good = len && i + len <= s.size();
        for (size_t k = 1; good && k < len; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80) good = false; else cp = (cp << 6) | (cc & 0x3F);
        }
        // A bad sequence copies only its lead byte and moves on by one, so the bytes after it are
        // examined again on their own.
        if (!good) { out += char(c); ++i; continue; }
        i += len;
        char mapped = '?';
        // A linear search of the table; a character found nowhere in it, including any four-byte
        // character, stays '?'.
        for (int k = 0; k < 128; ++k) if (kHigh[k] == cp) { mapped = char(0x80 + k); break; }
        out += mapped;
    }
    return out;
}

std::string LowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return r;
}

std::string LowerCp1250(std::string_view s) {
    std::string r(s);
    for (char& ch : r) ch = static_cast<char>(FoldCp1250(ch));
    return r;
}

bool StartsWithNoCase(std::string_view s, std::string_view word) {
    if (s.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
        if (c != word[i]) return false;
    }
    return true;
}

// Finds the end first and then the start within it, so an all-blank string ends with a equal to b
// and becomes empty.
void TrimSlow(std::string& s) {
    size_t b = s.size();
    while (b > 0 && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    size_t a = 0;
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    // Returns without writing anything when there is nothing to cut.
    if (a == 0 && b == s.size()) return;
    if (a) std::memmove(s.data(), s.data() + a, b - a);
    s.resize(b - a);
}

size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from) {
    const size_t n = needle.size();
    if (n == 0 || hay.size() < n) return std::string_view::npos;
    // Folding the first needle byte once lets the scan reject most positions with a single
    // comparison.
    const unsigned char first = FoldCp1250(needle[0]);
    // An ASCII letter matches its two cases exactly when (c | 0x20) equals
    // its lower case; that test is cheaper than the table.
    const bool asciiLetter = first >= 'a' && first <= 'z';
    for (size_t i = from; i + n <= hay.size(); ++i) {
        if (asciiLetter ? (static_cast<unsigned char>(hay[i]) | 0x20) != first : FoldCp1250(hay[i]) != first) continue;
        size_t k = 1;
        while (k < n && FoldCp1250(hay[i + k]) == FoldCp1250(needle[k])) ++k;
        if (k == n) return i;
    }
    return std::string_view::npos;
}

int ReplaceAllNoCase(std::string& text, std::string_view pattern, std::string_view value) {
    size_t at = FindNoCase(text, pattern);
    if (at == std::string::npos) return 0;
    int count = 0;
    // When value is no longer than pattern, each replacement frees room, so the write cursor w
    // trails the read cursor r in the same buffer. Example: with "aXbXc", pattern "x" and value
    // "", "b" moves to index 1, then "c" moves to index 2, and the text is resized to "abc".
    if (value.size() <= pattern.size()) {
        // In place: the text only shrinks, so writing never overtakes reading.
        size_t w = at, r = at;
        while (at != std::string::npos) {
            if (w != r) std::memmove(&text[w], &text[r], at - r);
            w += at - r;
            if (!value.empty()) std::memcpy(&text[w], value.data(), value.size());
            w += value.size();
            r = at + pattern.size();
            ++count;
            // The search starts at r, and every byte from r on is still unwritten because w never
            // passes r.
            at = FindNoCase(text, pattern, r);
        }
        std::memmove(&text[w], &text[r], text.size() - r);
        text.resize(w + text.size() - r);
        return count;
    }
    std::string out;
    // Reserves room for two replacements' growth; further matches make append grow the string.
    out.reserve(text.size() + 2 * (value.size() - pattern.size()));
    size_t r = 0;
    while (at != std::string::npos) {
        out.append(text, r, at - r);
        out.append(value);
        r = at + pattern.size();
        ++count;
        at = FindNoCase(text, pattern, r);
    }
    out.append(text, r, std::string::npos);
    text.swap(out);
    return count;
}

}  // namespace rw
