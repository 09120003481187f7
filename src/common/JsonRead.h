// A small strict JSON reader, and the helpers that read a document against a
// fixed set of fields and name the JSON path of the first fault.
//
// Strict: one value and nothing after it, no comments, no trailing commas,
// no duplicate keys, strings of valid UTF-8 without raw control characters,
// nesting at most kMaxDepth deep.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

enum class JsonType : uint8_t { Null, Bool, Number, String, Array, Object };

// One value of a document, 40 bytes: a string's text shares its place with
// the integer, which only a number has.
struct JsonNode {
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    JsonType type = JsonType::Null;
    bool boolean = false;
    bool integral = false;         // a number without fraction or exponent that fits in 64 bits
    bool asText = false;           // a container kept as its text (see JsonDocument::parse)
    uint32_t count = 0;            // children of an array or object
    uint32_t first = kNone;        // first child
    uint32_t next = kNone;         // next sibling
    uint32_t keyOff = 0, keyLen = 0;   // the key, for members of an object
    union {
        int64_t integer = 0;       // an integral number
        struct {
            uint32_t strOff, strLen;   // the decoded UTF-8 text of a string; a kept container's text
        };
    };
    double number = 0;             // any number (an integral one too)
};
static_assert(sizeof(JsonNode) == 40);

class JsonDocument {
public:
    static constexpr int kMaxDepth = 64;

    // Parses `text`. On failure returns false with "line L, column C: what"
    // (Hungarian) in `error`.
    //
    // `keptMember` names a member of the root object whose value, when it is
    // an array or object, is checked as strictly as the rest but kept as its
    // text: its node has its type and count, no children (first is kNone) and
    // asText set; text() gives it (a view into `text`, which must outlive the
    // document). A large member costs no nodes that way; JsonElements walks it.
    bool parse(std::string_view text, std::string& error, std::string_view keptMember = {});

    uint32_t root() const { return 0; }
    const JsonNode& node(uint32_t i) const { return nodes_[i]; }
    std::string_view key(const JsonNode& n) const { return std::string_view(pool_).substr(n.keyOff, n.keyLen); }
    std::string_view str(const JsonNode& n) const { return std::string_view(pool_).substr(n.strOff, n.strLen); }
    // The text of a kept member (asText).
    std::string_view text(const JsonNode& n) const { return text_.substr(n.strOff, n.strLen); }

private:
    struct Parser;
    std::vector<JsonNode> nodes_;
    std::string pool_;
    std::string_view text_;
};

// Calls each(elementText) for every element of an array's text that a
// document has already checked (JsonDocument::text of a kept array); each
// element's text has no blanks around it. Returns the number of elements.
template <class F>
size_t JsonElements(std::string_view arrayText, F&& each);
// The end of the value that starts at `at` in checked text.
size_t JsonValueEnd(std::string_view text, size_t at);

// The first fault found while reading a document: its JSON path
// ("events[3].pages[2]") and what is wrong (Hungarian, UTF-8).
struct JsonFault {
    std::string path;
    std::string message;
    std::string text() const { return path.empty() ? message : path + ": " + message; }
};

// Reading helpers; each throws JsonFault.
std::string JsonTypeName(JsonType t);
[[noreturn]] void JsonFail(const std::string& path, const std::string& message);
void JsonExpect(const JsonDocument& d, uint32_t node, JsonType type, const std::string& path);
int64_t JsonInt(const JsonDocument& d, uint32_t node, const std::string& path, int64_t min, int64_t max);
// true/false, or an integer 0..255 for byte flags that hold other values.
uint8_t JsonFlag(const JsonDocument& d, uint32_t node, const std::string& path);
// A text converted to Windows-1250; refused when a character has no
// Windows-1250 code or when it is longer than `maxChars` characters.
std::string JsonCpText(const JsonDocument& d, uint32_t node, const std::string& path, size_t maxChars);
// A hexadecimal byte string ("00ff1a") of at most maxBytes bytes.
std::vector<uint8_t> JsonHex(const JsonDocument& d, uint32_t node, const std::string& path, size_t maxBytes);

// The members of one object, taken by name. finish() refuses any member that
// was not taken.
class JsonObjectReader {
public:
    JsonObjectReader(const JsonDocument& d, uint32_t node, std::string path);
    const JsonDocument& doc() const { return d_; }
    // The member's node, or JsonNode::kNone when absent.
    uint32_t take(std::string_view key);
    uint32_t need(std::string_view key);   // absent: fault "hiányzik"
    std::string path(std::string_view key) const { return path_.empty() ? std::string(key) : path_ + "." + std::string(key); }
    const std::string& path() const { return path_; }
    void finish() const;

    // Shorthands with defaults for absent members.
    int64_t integer(std::string_view key, int64_t min, int64_t max, int64_t def = 0);
    uint8_t flag(std::string_view key);
    std::string text(std::string_view key, size_t maxChars);

private:
    const JsonDocument& d_;
    std::string path_;
    std::vector<uint32_t> members_;
    std::vector<bool> taken_;
};

// The document's "kind" member must name `kind` ("map", "gamedata").
void JsonExpectKind(JsonObjectReader& top, std::string_view kind);
// The top-level "kind" text of a document, found without reading the rest
// into memory; empty when the text is not an object or has no such string
// (the full reading then names the fault).
std::string JsonPeekKind(std::string_view text);

// Windows-1250 <-> UTF-8 without loss: the five byte values that have no
// character in Windows-1250 (81, 83, 88, 90, 98 hex) travel as the control
// characters U+0081 ... U+0098, so every byte string comes back unchanged.
std::string Cp1250ToJsonText(std::string_view cp);
// False with the first character that has no code in `bad`.
bool JsonTextToCp1250(std::string_view utf8, std::string& out, std::string& bad);

std::string HexBytes(const uint8_t* p, size_t n);

template <class F>
size_t JsonElements(std::string_view a, F&& each) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    size_t i = 1, n = 0;   // past the opening bracket
    for (;;) {
        while (i < a.size() && blank(a[i])) ++i;
        if (i >= a.size() || a[i] == ']') return n;
        const size_t end = JsonValueEnd(a, i);
        each(a.substr(i, end - i));
        ++n;
        i = end;
        while (i < a.size() && blank(a[i])) ++i;
        if (i < a.size() && a[i] == ',') ++i;
    }
}

}  // namespace rw
