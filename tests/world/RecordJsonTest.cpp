// One field list drives a record's file bytes and its JSON form: a small
// record with a field of every kind shows the JSON members' order, what is
// left out, what is refused, and that a field's bytes and JSON agree.
#include <gtest/gtest.h>

#include "common/Fields.h"
#include "world/RecordJson.h"

using namespace rw;

namespace {

const char* const kModes[2] = {"off", "on"};

struct Toy {
    ShortStr<5> name;
    uint8_t reserved[2] = {0, 0};
    int32_t count = 0;
    uint8_t mode = 0;
    uint8_t seen = 0;
    int16_t at[2] = {0, 0};
    Appearance look;
    uint8_t length = 0;   // not in the JSON form
    bool operator==(const Toy&) const = default;
};

template <class IO, class T>
void ToyFields(IO& io, T& t) {
    using J = JsonName;
    io.u8(t.length, J{});
    io.raw(t.reserved, 2, J{.key = "1", .kind = J::Reserved});
    io.i32(t.count, J{.key = "count", .order = 2, .min = -5, .max = 5});
    io.u8(t.mode, J{.key = "mode", .kind = J::Named, .order = 3, .always = true, .names = kModes, .nameCount = 2});
    io.u8(t.seen, J{.key = "seen", .kind = J::Flag, .order = 4});
    JsonGroup(io, J{.key = "at", .kind = J::Array, .size = 2, .shape = "[x, y]"}, [&] {
        io.i16(t.at[0], J{}); io.i16(t.at[1], J{});
    });
    JsonGroup(io, J{.key = "look", .kind = J::Object}, [&] { AppearanceFields(io, t.look); });
    io.str(t.name, J{.key = "name", .kind = J::Text, .order = 1});
}

std::string ToJson(const Toy& t) {
    JsonFieldOut out;
    ToyFields(out, t);
    return out.object();
}

bool FromJson(const std::string& text, Toy& t, JsonFault& fault) {
    JsonDocument d;
    std::string error;
    if (!d.parse(text, error)) {
        fault = JsonFault{"", error};
        return false;
    }
    try {
        JsonObjectReader r(d, d.root(), "toy");
        JsonFieldIn in(r);
        ToyFields(in, t);
        in.finish();
        r.finish();
    } catch (const JsonFault& f) {
        fault = f;
        return false;
    }
    return true;
}

}  // namespace

TEST(RecordJson, MembersFollowTheirOrderAndZeroMembersAreLeftOut) {
    Toy t;
    EXPECT_EQ(ToJson(t), R"({"mode":"off"})");

    t.name.set("K\xf5");   // Windows-1250 text, UTF-8 in the JSON
    t.name.raw[5] = 7;  // a byte past the text
    t.reserved[1] = 0xab;
    t.count = -3;
    t.mode = 9;
    t.seen = 2;
    t.at[1] = -1;
    t.look.shape = ShapeCube;
    t.look.sides[SideTop] = {1, 2, 3, 4};
    t.length = 42;
    const std::string j = ToJson(t);
    EXPECT_EQ(j, "{\"name\":\"K\xc5\x91\",\"count\":-3,\"mode\":9,\"seen\":2,\"at\":[0,-1],"
                 "\"look\":{\"shape\":\"cube\",\"sides\":{\"top\":[1,2,3,4]}},"
                 "\"unused\":{\"name\":\"024bf5000007\",\"1\":\"00ab\"}}");

    // Back from the JSON: everything but the field the JSON form does not hold.
    Toy back;
    back.length = 5;
    JsonFault fault;
    ASSERT_TRUE(FromJson(j, back, fault)) << fault.text();
    Toy want = t;
    want.length = 5;
    EXPECT_TRUE(back == want);

    // The same list wrote the bytes the binary reader reads back.
    ByteWriter w;
    FieldOut<ByteWriter> out{w};
    ToyFields(out, t);
    EXPECT_EQ(w.size(), 1u + 2 + 4 + 1 + 1 + 4 + Appearance::kSize + 6);
    ByteReader r(w.buffer());
    FieldIn<ByteReader> in{r};
    Toy bin;
    ToyFields(in, bin);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(bin == t);
}

TEST(RecordJson, FaultsNameTheMembersPath) {
    struct Case {
        std::string json, path, message;
    };
    const Case cases[] = {
        {R"({"count": 6})", "toy.count", "6 kívül esik a tartományon (-5 .. 5)"},
        {R"({"mode": "maybe"})", "toy.mode", "ismeretlen név: \"maybe\" (lehet: off, on vagy egy szám 0 .. 255)"},
        {R"({"at": [1]})", "toy.at", "[x, y] kell ide: 2 szám, nem 1"},
        {R"({"at": [1, 40000]})", "toy.at[1]", "40000 kívül esik a tartományon (-32768 .. 32767)"},
        {R"({"look": {"shape": "cube", "colour": 1}})", "toy.look.colour", "ismeretlen mező"},
        {R"({"look": {"sides": {"top": [1, 2, 3]}}})", "toy.look.sides.top", "[bal, felső, jobb, alsó] kell ide: 4 szám, nem 3"},
        {R"({"name": "hosszú"})", "toy.name", "6 karakter, legfeljebb 5"},
        {R"({"unused": {"1": "000000"}})", "toy.unused.1", "3 bájt, legfeljebb 2"},
        {R"({"length": 1})", "toy.length", "ismeretlen mező"},
    };
    for (const Case& c : cases) {
        Toy t;
        JsonFault fault;
        EXPECT_FALSE(FromJson(c.json, t, fault)) << c.json;
        EXPECT_EQ(fault.path, c.path) << c.json;
        EXPECT_EQ(fault.message, c.message) << c.json;
    }
}
