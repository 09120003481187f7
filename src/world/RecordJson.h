// The JSON form of records whose field lists name their JSON members
// (common/JsonFields.h): one writer and one reader that run a record's list.
// A field whose JsonName has no key (outside an array) is not in the JSON
// form: the writer leaves it out and the reader leaves it as it is.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/JsonFields.h"
#include "common/JsonRead.h"
#include "common/Text.h"
#include "world/MapJson.h"

namespace rw {

// A byte shown by name where it has one, as a number 0 .. 255 otherwise.
uint8_t JsonNamedByte(const JsonDocument& d, uint32_t node, const std::string& path, const char* const* names,
                      size_t count);

// Runs a list and gives the members of the record's object: zero and empty
// members left out, in their order, then "unused".
class JsonFieldOut {
public:
    static constexpr bool reading = false;
    JsonFieldOut() { stack_.emplace_back(); }

    void u8(const uint8_t& v, const JsonName& n) { scalar(v, n); }
    void i8(const int8_t& v, const JsonName& n) { scalar(v, n); }
    void u16(const uint16_t& v, const JsonName& n) { scalar(v, n); }
    void i16(const int16_t& v, const JsonName& n) { scalar(v, n); }
    void u32(const uint32_t& v, const JsonName& n) { scalar(v, n); }
    void i32(const int32_t& v, const JsonName& n) { scalar(v, n); }
    void raw(const uint8_t* p, size_t n, const JsonName& f) {
        if (f.key) NoteReserved(top().reserved, f.key, p, n);
    }
    void pad(size_t, const char* = "") {}
    template <size_t N>
    void str(const ShortStr<N>& s, const JsonName& n) {
        text(s.str(), n);
        NoteShortString(top().strings, n.key, s);
    }
    void text(const std::string& cp, const JsonName& n);
    bool beginGroup(const JsonName& n);
    void endGroup();

    // "key":value,... of the record's members (no braces); empty when none.
    std::string members() const;
    // The members as key and value, in their order ("unused" last).
    std::vector<std::pair<std::string, std::string>> list() const;
    // The whole object: {members}.
    std::string object() const { return "{" + members() + "}"; }

private:
    struct Member {
        int order;
        size_t seq;
        std::string key, value;
    };
    struct Level {
        JsonName name;
        std::vector<Member> members;      // an object's
        std::vector<std::string> items;   // an array's
        bool nonZero = false;
        UnusedBytes strings, reserved;
    };
    Level& top() { return stack_.back(); }
    void scalar(int64_t v, const JsonName& n);
    void add(const JsonName& n, std::string value);
    static std::string Members(const Level& l);
    static std::vector<std::pair<std::string, std::string>> List(const Level& l);
    std::vector<Level> stack_;
};

// Runs a list over the members of an object being read: absent members give
// zero and empty, every member is checked against its field's range, and
// finish() reads "unused". The object's reader refuses unknown members when
// its owner finishes it.
class JsonFieldIn {
public:
    static constexpr bool reading = true;
    explicit JsonFieldIn(JsonObjectReader& r);

    void u8(uint8_t& v, const JsonName& n) { field(v, n, 0, 255); }
    void i8(int8_t& v, const JsonName& n) { field(v, n, -128, 127); }
    void u16(uint16_t& v, const JsonName& n) { field(v, n, 0, 65535); }
    void i16(int16_t& v, const JsonName& n) { field(v, n, -32768, 32767); }
    void u32(uint32_t& v, const JsonName& n) { field(v, n, 0, UINT32_MAX); }
    void i32(int32_t& v, const JsonName& n) { field(v, n, INT32_MIN, INT32_MAX); }
    void raw(uint8_t* p, size_t n, const JsonName& f);
    void pad(size_t, const char* = "") {}
    template <size_t N>
    void str(ShortStr<N>& s, const JsonName& n) {
        std::string t = text(n, N);
        Level& l = top();
        if (!reader(l)) { s = ShortStr<N>{}; return; }
        l.late.push_back([&s, key = n.key, t = std::move(t)](UnusedReader& u) { u.shortString(key, s, t); });
    }
    void text(std::string& cp, const JsonName& n) { cp = text(n, n.maxChars); }
    bool beginGroup(const JsonName& n);
    void endGroup();
    // Reads the top object's "unused" (its owner finishes the object).
    void finish();

private:
    struct Level {
        JsonName name;
        JsonObjectReader* outer = nullptr;        // the record's own object
        std::optional<JsonObjectReader> own;      // a group's object (absent: none)
        uint32_t array = JsonNode::kNone;         // an array's node (absent: none)
        std::string path;
        uint32_t next = JsonNode::kNone;
        int index = 0;
        std::vector<std::function<void(UnusedReader&)>> late;   // short strings and reserved bytes
    };
    Level& top() { return stack_.back(); }
    static JsonObjectReader* reader(Level& l) { return l.own ? &*l.own : l.outer; }
    template <class T>
    void field(T& v, const JsonName& n, int64_t typeMin, int64_t typeMax) {
        if (n.key || top().name.kind == JsonName::Array) v = T(scalar(n, typeMin, typeMax));
    }
    int64_t scalar(const JsonName& n, int64_t typeMin, int64_t typeMax);
    std::string text(const JsonName& n, size_t maxChars);
    void close(Level& l);
    const JsonDocument& d_;
    std::vector<Level> stack_;
};

}  // namespace rw
