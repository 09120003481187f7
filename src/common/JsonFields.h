// The JSON names of listed record fields (see common/Fields.h). A field list
// gives each field a JsonName where the field's `what` goes,
//
//     io.u8(a.shape, JsonName{.key = "shape", .kind = JsonName::Named, ...});
//
// and groups fields that the JSON form shows as one array or object with
// JsonGroup. The binary readers and writers take a JsonName as an empty
// label and run a group's fields in place, so nothing changes for them; the
// JSON writer and reader (world/RecordJson.h) run the same list, so a field
// added to a record appears in the file and in the JSON form at once.
#pragma once
#include <cstddef>
#include <cstdint>

namespace rw {

struct JsonName {
    enum Kind : uint8_t {
        Number,     // an integer, in the field's range and min .. max
        Flag,       // true, or the byte's value where it is not 1
        Named,      // a byte by its name in `names`, a number where it has none
        Text,       // a text; a short string's bytes past its text go under "unused"
        Reserved,   // bytes the program never reads: under "unused" in hexadecimal unless zero
        Array,      // a group: the fields inside as an array of `size` numbers
        Object,     // a group: the fields inside as an object
    };
    const char* key = nullptr;   // the member's name (the key under "unused" for Reserved)
    Kind kind = Number;
    // Members are written in this order (the list's order where it is
    // equal); a field given none comes after those that have one.
    int order = 1000;
    bool always = false;         // written even when zero or empty
    const char* const* names = nullptr;
    uint8_t nameCount = 0;
    int64_t min = INT64_MIN, max = INT64_MAX;   // Number, and the numbers of an Array
    uint8_t size = 0;                           // Array: how many numbers
    const char* shape = "";                     // Array: what the numbers are, for a fault ("[x, y]")
    size_t maxChars = 0;                        // Text held in a std::string: its longest

    // What the binary passes see: the field's label, which listed record
    // fields leave empty.
    operator const char*() const { return ""; }
};

// Fields that the JSON form shows as one array or object; other passes run
// them in place.
template <class IO, class F>
void JsonGroup(IO& io, const JsonName& name, F&& fields) {
    if constexpr (requires { io.beginGroup(name); }) {
        if (io.beginGroup(name)) fields();
        io.endGroup();
    } else {
        fields();
    }
}

}  // namespace rw
