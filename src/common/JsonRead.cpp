/*
 * Parses strict JSON into one flat vector of nodes, with decoded keys and strings kept in a shared
 * pool; children are linked through first and next, and the root is node 0. parse() resets the
 * document and runs the recursive Parser. On any fault it clears everything, and on a kept root
 * member it keeps that value as raw text. The reading helpers then walk the nodes against expected
 * fields and throw JsonFault with the path of the first fault. JsonObjectReader marks each member
 * it hands out, so finish() can refuse the rest. The text helpers convert between Windows-1250 and
 * UTF-8, carrying the five unassigned bytes as U+0081-style characters.
 */
#include "common/JsonRead.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/Text.h"

namespace rw {

namespace {
// Value of one hexadecimal digit of either case, or -1 for any other character; every caller
// treats -1 as a fault.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// State for one parse: p walks from begin toward end, decoded strings go to doc.pool_ and nodes to
// doc.nodes_, and error holds the first fault's message.
struct JsonDocument::Parser {
    JsonDocument& doc;
    const char* p;
    const char* begin;
    const char* end;
    std::string error;
    std::string_view kept;   // the root member kept as text
    bool dropping = false;   // inside it: containers drop their children once checked

    // Keeps only the first fault and locates it by counting lines and UTF-8 characters up to p;
    // continuation bytes do not advance the column. It returns false on every path, so callers can
    // return its result directly.
    [[nodiscard]] bool fail(const char* what) {
        if (!error.empty()) return false;
        size_t line = 1, col = 1;
        for (const char* q = begin; q < p && q < end; ++q) {
            if (*q == '\n') { ++line; col = 1; } else if ((static_cast<unsigned char>(*q) & 0xC0) != 0x80) ++col;
        }
        error = std::to_string(line) + ". sor, " + std::to_string(col) + ". oszlop: " + what;
        return false;
    }
    void ws() {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    }
    // Consumes word only when the text at p starts with it. In "nulls" this matches null and
    // leaves the s for whatever expects a separator or the end.
    bool literal(const char* word) {
        size_t n = std::strlen(word);
        if (size_t(end - p) < n || std::memcmp(p, word, n) != 0) return false;
        p += n;
        return true;
    }
    // Needs exactly four hex digits; p moves past them only when all four are valid.
    bool hex4(uint32_t& v) {
        if (end - p < 4) return fail("csonka \\u jel");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            int d = HexDigit(p[i]);
            if (d < 0) return fail("hibás \\u jel");
            v = v * 16 + uint32_t(d);
        }
        p += 4;
        return true;
    }
    // Encodes a code point as one to four UTF-8 bytes; for example 0xE9 gives 0xC0|3 and
    // 0x80|0x29, that is C3 A9.
    static void put(std::string& out, uint32_t c) {
        if (c < 0x80) out += char(c);
        else if (c < 0x800) { out += char(0xC0 | (c >> 6)); out += char(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) { out += char(0xE0 | (c >> 12)); out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F)); }
        else {
            out += char(0xF0 | (c >> 18)); out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F));
        }
    }
    // A string after its opening quote, appended to the pool.
    bool string(uint32_t& off, uint32_t& len) {
        std::string& pool = doc.pool_;
        // off marks where this string starts in the pool, and len is measured from it at the end,
        // so no separate buffer is needed.
        off = uint32_t(pool.size());
        for (;;) {
            // Printable ASCII is copied in runs; the scan stops at a quote, a backslash, a control
            // byte or any byte of 0x80 and above, which the code below handles.
            const char* run = p;
            while (p < end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20 &&
                   static_cast<unsigned char>(*p) < 0x80)
                ++p;
            pool.append(run, size_t(p - run));
            if (p >= end) return fail("lezáratlan szöveg");
            unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"') { ++p; break; }
            // JSON strings may not hold raw control characters; they must be escaped.
            if (c < 0x20) return fail("vezérlőkarakter a szövegben");
            if (c == '\\') {
                ++p;
                if (p >= end) return fail("lezáratlan szöveg");
                char e = *p++;
                switch (e) {
                    case '"': pool += '"'; break;
                    case '\\': pool += '\\'; break;
                    case '/': pool += '/'; break;
                    case 'b': pool += '\b'; break;
                    case 'f': pool += '\f'; break;
                    case 'n': pool += '\n'; break;
                    case 'r': pool += '\r'; break;
                    case 't': pool += '\t'; break;
                    case 'u': {
                        uint32_t v = 0;
                        if (!hex4(v)) return false;
                        if (v >= 0xD800 && v < 0xDC00) {
                            uint32_t lo = 0;
                            if (!(end - p >= 2 && p[0] == '\\' && p[1] == 'u')) return fail("magányos UTF-16 helyettesítő");
                            p += 2;
                            if (!hex4(lo)) return false;
                            if (lo < 0xDC00 || lo >= 0xE000) return fail("magányos UTF-16 helyettesítő");
                            v = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
                        } else if (v >= 0xDC00 && v < 0xE000) {
                            return fail("magányos UTF-16 helyettesítő");
                        }
                        put(pool, v);
                        break;
                    }
                    // Steps back onto the unknown escape letter so the fault's column points at
                    // it.
                    default: --p; return fail("ismeretlen \\ jel");
                }
                continue;
            }
            // A multi-byte UTF-8 sequence, checked.
            size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
            if (!n || size_t(end - p) < n) return fail("hibás UTF-8");
            uint32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
            for (size_t k = 1; k < n; ++k) {
                unsigned char cc = static_cast<unsigned char>(p[k]);
                if ((cc & 0xC0) != 0x80) return fail("hibás UTF-8");
                cp = (cp << 6) | (cc & 0x3F);
            }
            static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            // Refuses overlong forms (C0 80 decodes to 0, below the two-byte minimum of 0x80),
            // values past U+10FFFF and surrogates encoded directly.
            if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return fail("hibás UTF-8");
            // The checked bytes are copied as written, not re-encoded.
            pool.append(p, n);
            p += n;
        }
        // String offsets and lengths in JsonNode are 32-bit.
        if (pool.size() - off > 0xFFFFFFFFu) return fail("túl hosszú szöveg");
        len = uint32_t(pool.size() - off);
        return true;
    }
    // Checks the JSON number grammar: no leading plus, no leading zeros, and digits required after
    // the point and after e. Only then does it convert the scanned span.
    bool number(JsonNode& n) {
        const char* s = p;
        if (p < end && *p == '-') ++p;
        if (p >= end || !(*p >= '0' && *p <= '9')) return fail("hibás szám");
        // A leading 0 stands alone, so in 012 the number ends after the 0 and the 1 is refused by
        // whatever expects a separator or the end.
        if (*p == '0') ++p; else while (p < end && *p >= '0' && *p <= '9') ++p;
        bool integral = true;
        if (p < end && *p == '.') {
            integral = false;
            ++p;
            if (p >= end || !(*p >= '0' && *p <= '9')) return fail("hibás szám");
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            integral = false;
            ++p;
            if (p < end && (*p == '+' || *p == '-')) ++p;
            if (p >= end || !(*p >= '0' && *p <= '9')) return fail("hibás szám");
            while (p < end && *p >= '0' && *p <= '9') ++p;
        }
        n.type = JsonType::Number;
        // The number is integral only when from_chars reads the whole span into int64_t.
        // 9223372036854775808 overflows, so it falls through and is kept only as a double, with
        // integral false.
        if (integral) {
            int64_t v = 0;
            auto r = std::from_chars(s, p, v);
            n.integral = r.ec == std::errc() && r.ptr == p;
            if (n.integral) {
                n.integer = v;
                n.number = double(v);
                return true;
            }
        }
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
        // This C++ library (the browser build's) reads no floating-point
        // numbers with from_chars; its strtod runs in the "C" locale only.
        n.number = std::strtod(std::string(s, p).c_str(), nullptr);
#else
        std::from_chars(s, p, n.number);
#endif
        return true;
    }
    // Parses one value into node self, which the caller has already appended. A container appends
    // a node for each child, links the children in order and recurses one level deeper.
    bool value(uint32_t self, int depth) {
        ws();
        if (p >= end) return fail("hiányzó érték");
        char c = *p;
        if (c == '{' || c == '[') {
            // depth counts the enclosing containers, so at most kMaxDepth containers can nest.
            if (depth >= JsonDocument::kMaxDepth) return fail("túl mély egymásba ágyazás");
            const bool obj = c == '{';
            doc.nodes_[self].type = obj ? JsonType::Object : JsonType::Array;
            ++p;
            ws();
            const char close = obj ? '}' : ']';
            // An empty container keeps first at kNone and count at 0.
            if (p < end && *p == close) { ++p; return true; }
            // If this container is dropped, poolMark lets it give back the keys and strings its
            // children added.
            const size_t poolMark = doc.pool_.size();
            uint32_t prev = JsonNode::kNone, count = 0;
            // Key spans collected for the duplicate check once all members are read.
            std::vector<std::pair<uint32_t, uint32_t>> keys;
            for (;;) {
                ws();
                uint32_t koff = 0, klen = 0;
                if (obj) {
                    if (p >= end || *p != '"') return fail("kulcsot (szöveget) vár");
                    ++p;
                    if (!string(koff, klen)) return false;
                    ws();
                    if (p >= end || *p != ':') return fail("kettőspontot vár");
                    ++p;
                    keys.emplace_back(koff, klen);
                }
                // Node indices are 32-bit and kNone is reserved, so the vector stops short of the
                // largest values.
                if (doc.nodes_.size() >= 0xFFFFFFF0u) return fail("túl sok érték");
                uint32_t child = uint32_t(doc.nodes_.size());
                doc.nodes_.emplace_back();
                doc.nodes_[child].keyOff = koff;
                doc.nodes_[child].keyLen = klen;
                // Children are linked in text order: the first through the parent's first, each
                // later one through the previous sibling's next.
                if (prev == JsonNode::kNone) doc.nodes_[self].first = child; else doc.nodes_[prev].next = child;
                prev = child;
                ++count;
                // Only a member of the root object whose key equals keptMember is kept as text.
                const bool keep = obj && depth == 0 && !kept.empty() && std::string_view(doc.pool_).substr(koff, klen) == kept;
                if (!keep) {
                    if (!value(child, depth + 1)) return false;
                } else {
                    // Skipping blanks first makes start point at the value's first character. With
                    // dropping set, every container inside is still fully checked, but each one
                    // then cuts nodes_ and pool_ back to itself.
                    ws();
                    const char* start = p;
                    dropping = true;
                    if (!value(child, depth + 1)) return false;
                    dropping = false;
                    // The reference is taken after the recursion, because appending nodes may have
                    // moved the vector's storage.
                    JsonNode& k = doc.nodes_[child];
                    // A kept scalar stays an ordinary node. Only a container becomes text, and its
                    // strOff and strLen then point into the original text rather than the pool.
                    if (k.type == JsonType::Array || k.type == JsonType::Object) {
                        k.asText = true;
                        k.first = JsonNode::kNone;
                        k.strOff = uint32_t(start - begin);
                        k.strLen = uint32_t(p - start);
                    }
                }
                ws();
                if (p < end && *p == ',') { ++p; continue; }
                if (p < end && *p == close) { ++p; break; }
                return fail(obj ? "vesszőt vagy }-t vár" : "vesszőt vagy ]-t vár");
            }
            doc.nodes_[self].count = count;
            // Sorting the key views exposes any repeated key as equal neighbours; for example a,
            // b, a sorts to a, a, b. This fault is set directly and carries no line or column.
            if (obj && keys.size() > 1) {
                std::string_view pool = doc.pool_;
                auto sv = [&](const std::pair<uint32_t, uint32_t>& k) { return pool.substr(k.first, k.second); };
                std::sort(keys.begin(), keys.end(), [&](auto& a, auto& b) { return sv(a) < sv(b); });
                for (size_t i = 1; i < keys.size(); ++i)
                    if (sv(keys[i]) == sv(keys[i - 1])) {
                        error = "kétszer szereplő kulcs: \"" + std::string(sv(keys[i])) + "\"";
                        return false;
                    }
            }
            // Inside a kept member each finished container drops its descendants' nodes and
            // strings. That way a large member does not grow nodes_ by its full size while it is
            // read.
            if (dropping) {
                doc.nodes_.resize(self + 1);
                doc.pool_.resize(poolMark);
            }
            return true;
        }
        JsonNode& n = doc.nodes_[self];
        if (c == '"') {
            ++p;
            uint32_t off, len;
            if (!string(off, len)) return false;
            JsonNode& m = doc.nodes_[self];
            m.type = JsonType::String;
            m.strOff = off;
            m.strLen = len;
            return true;
        }
        // A number starts with a minus or a digit; number() itself refuses forms such as a lone
        // minus or -.5.
        if (c == '-' || (c >= '0' && c <= '9')) return number(n);
        if (literal("true")) { n.type = JsonType::Bool; n.boolean = true; return true; }
        if (literal("false")) { n.type = JsonType::Bool; n.boolean = false; return true; }
        if (literal("null")) { n.type = JsonType::Null; return true; }
        return fail("ismeretlen érték");
    }
};

// Resets the document and parses text with the root at index 0. On failure it clears nodes_ and
// pool_, so no partial tree stays readable.
bool JsonDocument::parse(std::string_view text, std::string& error, std::string_view keptMember) {
    nodes_.clear();
    pool_.clear();
    text_ = text;
    // A kept member's offsets are 32-bit.
    if (text.size() > 0xFFFFFFF0u) keptMember = {};
    if (keptMember.empty()) {
        // Every value but the first follows a comma or an opening bracket: room
        // for them all at once saves growing a large array of nodes step by step.
        size_t bound = 1;
        // An upper bound, since commas and brackets inside strings count too. For [1,[2,3]] it
        // gives 1 + 4 = 5, exactly the outer array, 1, the inner array, 2 and 3.
        for (char c : text) bound += c == ',' || c == '[' || c == '{';
        nodes_.reserve(std::min<size_t>(bound, 0xFFFFFFF0u));
    }
    nodes_.emplace_back();
    Parser ps{*this, text.data(), text.data(), text.data() + text.size(), {}, keptMember};
    // One value and nothing after it (a byte order mark is refused as well).
    if (ps.value(0, 0)) {
        ps.ws();
        if (ps.p == ps.end) return true;
        (void)ps.fail("fölösleges szöveg az érték után");
    }
    error = ps.error;
    nodes_.clear();
    pool_.clear();
    return false;
}

// Finds a value's end by scanning, without checking. A string ends after its closing quote, and a
// backslash skips the byte after it. A container ends when its bracket depth returns to zero, with
// strings skipped whole. A scalar ends at the first separator or blank. For the text [1,"]"]
// starting at 0 this returns 7.
size_t JsonValueEnd(std::string_view t, size_t i) {
    const size_t n = t.size();
    auto string = [&] {   // from an opening quote to past its closing one
        for (++i; i < n && t[i] != '"'; ++i)
            if (t[i] == '\\') ++i;
        ++i;
    };
    // Starting past the end yields n, so callers get an empty span.
    if (i >= n) return n;
    if (t[i] == '"') {
        string();
        // Keeps the end of an unterminated string within the text.
        return std::min(i, n);
    }
    if (t[i] == '[' || t[i] == '{') {
        size_t depth = 0;
        while (i < n) {
            const char c = t[i];
            if (c == '"') { string(); continue; }
            if (c == '[' || c == '{') ++depth;
            else if ((c == ']' || c == '}') && --depth == 0) return i + 1;
            ++i;
        }
        return n;
    }
    while (i < n && t[i] != ',' && t[i] != ']' && t[i] != '}' && t[i] != ' ' && t[i] != '\t' && t[i] != '\n' &&
           t[i] != '\r')
        ++i;
    return i;
}

// ---- reading against fields ----------------------------------------------------

std::string JsonTypeName(JsonType t) {
    // Hungarian type names for fault messages; the question mark is only for a value outside the
    // enumeration.
    switch (t) {
        case JsonType::Null: return "null";
        case JsonType::Bool: return "logikai érték";
        case JsonType::Number: return "szám";
        case JsonType::String: return "szöveg";
        case JsonType::Array: return "tömb";
        case JsonType::Object: return "objektum";
    }
    return "?";
}

// Every reading fault goes through this throw, so the first fault ends the read.
void JsonFail(const std::string& path, const std::string& message) { throw JsonFault{path, message}; }

void JsonExpect(const JsonDocument& d, uint32_t node, JsonType type, const std::string& path) {
    const JsonNode& n = d.node(node);
    if (n.type != type) JsonFail(path, JsonTypeName(type) + " kell ide, nem " + JsonTypeName(n.type));
}

// kind is taken through need(), so finish() will not later report it as unknown.
void JsonExpectKind(JsonObjectReader& top, std::string_view kind) {
    const JsonDocument& d = top.doc();
    const uint32_t node = top.need("kind");
    JsonExpect(d, node, JsonType::String, "kind");
    const std::string_view got = d.str(d.node(node));
    if (got != kind)
        JsonFail("kind", "\"" + std::string(kind) + "\" kell ide, nem \"" + std::string(got) + "\"");
}

// Scans only as far as the root object's kind member and builds no nodes. Earlier members are
// skipped by counting brackets, and the kind text comes back raw, with escapes undecoded. A kind
// that is not a string, or text that breaks off, gives an empty result.
std::string JsonPeekKind(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    auto ws = [&] { while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i; };
    // A string's raw text (escapes left as written) after its opening quote.
    auto str = [&](std::string_view& out) {
        const size_t s = i;
        while (i < n && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
        if (i >= n) return false;
        out = text.substr(s, i - s);
        ++i;
        return true;
    };
    ws();
    if (i >= n || text[i] != '{') return {};
    ++i;
    for (;;) {
        ws();
        std::string_view key;
        if (i >= n || text[i] != '"') return {};
        ++i;
        if (!str(key)) return {};
        ws();
        if (i >= n || text[i] != ':') return {};
        ++i;
        ws();
        if (key == "kind") {
            std::string_view v;
            if (i >= n || text[i] != '"') return {};
            ++i;
            if (!str(v)) return {};
            return std::string(v);
        }
        // Skip the value: brackets counted, strings passed over whole.
        int depth = 0;
        for (; i < n; ++i) {
            const char c = text[i];
            if (c == '"') {
                ++i;
                std::string_view skip;
                if (!str(skip)) return {};
                // Undoes the loop's increment, since str already stepped past the closing quote.
                --i;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (depth == 0) return {};
                --depth;
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        // Reaching the end here means the object never closed.
        if (i >= n) return {};
        ++i;   // the comma
    }
}

// Accepts only numbers the parser read as integral. A whole value written with a fraction or
// exponent, such as 1.0 or 1e3, gets its own message asking for plain digits. The ±9e18 bounds
// keep the cast to int64_t in range, and the range check is inclusive.
int64_t JsonInt(const JsonDocument& d, uint32_t node, const std::string& path, int64_t min, int64_t max) {
    const JsonNode& n = d.node(node);
    if (n.type != JsonType::Number) JsonFail(path, "egész szám kell ide, nem " + JsonTypeName(n.type));
    if (!n.integral) {
        if (n.number > -9e18 && n.number < 9e18 && n.number == double(int64_t(n.number)))
            JsonFail(path, "egész számot írj tört és kitevő nélkül");
        JsonFail(path, "egész szám kell ide, nem " + std::to_string(n.number));
    }
    if (n.integer < min || n.integer > max)
        JsonFail(path, std::to_string(n.integer) + " kívül esik a tartományon (" + std::to_string(min) + " .. " +
                           std::to_string(max) + ")");
    return n.integer;
}

// Accepts a number 0..255 beside true and false, for bytes that hold values other than 0 and 1.
uint8_t JsonFlag(const JsonDocument& d, uint32_t node, const std::string& path) {
    const JsonNode& n = d.node(node);
    if (n.type == JsonType::Bool) return n.boolean ? 1 : 0;
    if (n.type == JsonType::Number) return uint8_t(JsonInt(d, node, path, 0, 255));
    JsonFail(path, "true vagy false kell ide, nem " + JsonTypeName(n.type));
}

// maxChars counts Windows-1250 bytes after conversion, one per character. For example ő is two
// UTF-8 bytes but counts as 1.
std::string JsonCpText(const JsonDocument& d, uint32_t node, const std::string& path, size_t maxChars) {
    JsonExpect(d, node, JsonType::String, path);
    std::string out, bad;
    if (!JsonTextToCp1250(d.str(d.node(node)), out, bad))
        JsonFail(path, "a(z) \"" + bad + "\" karakter nem írható le Windows-1250 kódban");
    if (out.size() > maxChars)
        JsonFail(path, std::to_string(out.size()) + " karakter, legfeljebb " + std::to_string(maxChars));
    return out;
}

// Expects two digits per byte, high digit first, in either case; for example 0aFF gives 0x0A and
// 0xFF. The length is checked before any digit.
std::vector<uint8_t> JsonHex(const JsonDocument& d, uint32_t node, const std::string& path, size_t maxBytes) {
    JsonExpect(d, node, JsonType::String, path);
    std::string_view s = d.str(d.node(node));
    if (s.size() % 2) JsonFail(path, "páros számú hexadecimális jegy kell");
    if (s.size() / 2 > maxBytes)
        JsonFail(path, std::to_string(s.size() / 2) + " bájt, legfeljebb " + std::to_string(maxBytes));
    std::vector<uint8_t> out(s.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
        if (hi < 0 || lo < 0) JsonFail(path, "csak hexadecimális jegyek állhatnak itt");
        out[i] = uint8_t(hi * 16 + lo);
    }
    return out;
}

// Lists the object's member nodes in text order, all of them not yet taken.
JsonObjectReader::JsonObjectReader(const JsonDocument& d, uint32_t node, std::string path)
    : d_(d), path_(std::move(path)) {
    JsonExpect(d, node, JsonType::Object, path_);
    for (uint32_t c = d.node(node).first; c != JsonNode::kNone; c = d.node(c).next) members_.push_back(c);
    taken_.assign(members_.size(), false);
}

// Linear search by key; a document from parse has no duplicate keys. The same member may be taken
// more than once.
uint32_t JsonObjectReader::take(std::string_view key) {
    for (size_t i = 0; i < members_.size(); ++i)
        if (d_.key(d_.node(members_[i])) == key) {
            taken_[i] = true;
            return members_[i];
        }
    return JsonNode::kNone;
}

uint32_t JsonObjectReader::need(std::string_view key) {
    uint32_t n = take(key);
    if (n == JsonNode::kNone) JsonFail(path(key), "hiányzik");
    return n;
}

// Reports the first member, in text order, that no take() reached, under its full path.
void JsonObjectReader::finish() const {
    for (size_t i = 0; i < members_.size(); ++i)
        if (!taken_[i]) JsonFail(path(d_.key(d_.node(members_[i]))), "ismeretlen mező");
}

// An absent member gives def; a present one must be an integer in min..max.
int64_t JsonObjectReader::integer(std::string_view key, int64_t min, int64_t max, int64_t def) {
    uint32_t n = take(key);
    return n == JsonNode::kNone ? def : JsonInt(d_, n, path(key), min, max);
}

uint8_t JsonObjectReader::flag(std::string_view key) {
    uint32_t n = take(key);
    return n == JsonNode::kNone ? 0 : JsonFlag(d_, n, path(key));
}

std::string JsonObjectReader::text(std::string_view key, size_t maxChars) {
    uint32_t n = take(key);
    return n == JsonNode::kNone ? std::string() : JsonCpText(d_, n, path(key), maxChars);
}

// ---- text ------------------------------------------------------------------------

namespace {
// These bytes are skipped when looking up characters and are passed through as U+0081-style
// characters instead.
bool Unassigned(unsigned char c) { return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98; }

// Code point -> Windows-1250 byte for the upper half, built from Cp1250ToUtf8.
struct ReverseTable {
    std::array<std::pair<uint32_t, uint8_t>, 128> map{};
    ReverseTable() {
        for (int b = 0x80; b < 0x100; ++b) {
            // An unassigned byte maps to the code point of its own value (0x81 to U+0081),
            // matching how Cp1250ToJsonText writes it, so such bytes read back unchanged.
            uint32_t cp = uint32_t(b);
            if (!Unassigned(uint8_t(b))) {
                std::string u = Cp1250ToUtf8(std::string(1, char(b)));
                const unsigned char* q = reinterpret_cast<const unsigned char*>(u.data());
                // Decodes Cp1250ToUtf8's result for one byte, taking it as two bytes or else
                // three.
                cp = u.size() == 2 ? (uint32_t(q[0] & 0x1F) << 6) | (q[1] & 0x3F)
                                   : (uint32_t(q[0] & 0x0F) << 12) | (uint32_t(q[1] & 0x3F) << 6) | (q[2] & 0x3F);
            }
            map[size_t(b - 0x80)] = {cp, uint8_t(b)};
        }
        // Sorted by code point so find() can binary-search.
        std::sort(map.begin(), map.end());
    }
    // Returns the byte for cp, or -1 when the upper half has none; ASCII never reaches this
    // lookup.
    int find(uint32_t cp) const {
        auto it = std::lower_bound(map.begin(), map.end(), std::pair<uint32_t, uint8_t>{cp, 0});
        return it != map.end() && it->first == cp ? it->second : -1;
    }
};
}  // namespace

// Pure ASCII is returned as is. Otherwise runs between unassigned bytes go through Cp1250ToUtf8,
// and each unassigned byte becomes C2 followed by itself. For example a, 0x81, b becomes a C2 81
// b.
std::string Cp1250ToJsonText(std::string_view cp) {
    bool plain = true;
    for (unsigned char c : cp)
        if (c >= 0x80) { plain = false; break; }
    if (plain) return std::string(cp);
    std::string out;
    out.reserve(cp.size() + cp.size() / 4);
    size_t run = 0;
    for (size_t i = 0; i < cp.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(cp[i]);
        if (!Unassigned(c)) continue;
        out += Cp1250ToUtf8(cp.substr(run, i - run));
        out += char(0xC2);
        out += char(c);
        run = i + 1;
    }
    out += Cp1250ToUtf8(cp.substr(run));
    return out;
}

// ASCII passes through; every other character is decoded from UTF-8 and looked up in the reverse
// table. bad receives the UTF-8 bytes of the first character with no byte.
bool JsonTextToCp1250(std::string_view s, std::string& out, std::string& bad) {
    // Built once, on the first call.
    static const ReverseTable table;
    out.clear();
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) { out += char(c); ++i; continue; }
        // A lead byte outside the UTF-8 forms gets length 1 and a small value that matches no
        // entry. A sequence cut off by the end is shortened to the bytes that remain.
        size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        if (i + n > s.size()) n = s.size() - i;
        uint32_t cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        int b = table.find(cp);
        if (b < 0) {
            bad = std::string(s.substr(i, n));
            return false;
        }
        out += char(b);
        i += n;
    }
    return true;
}

// Writes lowercase digits, two per byte with the high nibble first, the form JsonHex reads back;
// for example 0x0A, 0xFF gives 0aff.
std::string HexBytes(const uint8_t* p, size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    s.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        s += d[p[i] >> 4];
        s += d[p[i] & 15];
    }
    return s;
}

}  // namespace rw
