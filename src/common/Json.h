// A small JSON writer (output only). Strings given to it are UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

// Builds JSON text in one string through chained calls. The calls must nest and pair correctly,
// with each end after its begin and one value after each key, because nothing here checks them.
class JsonWriter {
public:
    JsonWriter& beginObject() { sep(); out_ += '{'; stack_.push_back(true); return *this; }
    JsonWriter& endObject() { out_ += '}'; stack_.pop_back(); return *this; }
    JsonWriter& beginArray() { sep(); out_ += '['; stack_.push_back(true); return *this; }
    JsonWriter& endArray() { out_ += ']'; stack_.pop_back(); return *this; }
    JsonWriter& key(std::string_view k) { sep(); string(k); out_ += ':'; pendingValue_ = true; return *this; }
    JsonWriter& value(std::string_view s) { sep(); string(s); return *this; }
    JsonWriter& value(const char* s) { return value(std::string_view(s)); }
    JsonWriter& value(const std::string& s) { return value(std::string_view(s)); }
    JsonWriter& value(bool b) { sep(); out_ += b ? "true" : "false"; return *this; }
    JsonWriter& value(int v) { sep(); out_ += std::to_string(v); return *this; }
    JsonWriter& value(long v) { sep(); out_ += std::to_string(v); return *this; }
    JsonWriter& value(long long v) { sep(); out_ += std::to_string(v); return *this; }
    JsonWriter& value(unsigned v) { sep(); out_ += std::to_string(v); return *this; }
    JsonWriter& value(unsigned long v) { sep(); out_ += std::to_string(v); return *this; }
    JsonWriter& value(double v);
    JsonWriter& null() { sep(); out_ += "null"; return *this; }
    template <class T>
    JsonWriter& field(std::string_view k, const T& v) { key(k); return value(v); }
    const std::string& str() const { return out_; }

private:
    // Puts a comma before every element of the open container except its first. A value right
    // after key() gets none, since the colon already separates it. For example, beginArray,
    // value(1), value(2), endArray gives [1,2].
    void sep() {
        if (pendingValue_) { pendingValue_ = false; return; }
        if (!stack_.empty()) {
            if (!stack_.back()) out_ += ',';
            stack_.back() = false;
        }
    }
    void string(std::string_view s);
    std::string out_;
    // One entry per open container, true until its first element is written.
    std::vector<bool> stack_;
    // Set by key() so the value that follows skips the comma.
    bool pendingValue_ = false;
};

}  // namespace rw
