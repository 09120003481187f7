// The kind of a JSON document, found before the document is read.
#include <gtest/gtest.h>

#include "common/JsonRead.h"

using namespace rw;

// Only a string "kind" of the root object counts; a nested one, one inside an array, a number, a
// cut-off string or empty text all give "". A quoted kind inside a string is skipped.
TEST(JsonPeekKind, FindsTheTopLevelKindOnly) {
    struct Case { const char* text; const char* kind; };
    const Case cases[] = {
        {R"({"kind": "map", "size": [1, 2, 3]})", "map"},
        {R"( {"size": [1, {"kind": "x"}], "s": "a\"kind\": \"y\"}", "kind" : "gamedata"})", "gamedata"},
        {R"({"a": {"kind": "map"}})", ""},
        {R"([{"kind": "map"}])", ""},
        {R"({"kind": 3})", ""},
        {R"({"kind": "ma)", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonPeekKind(c.text), c.kind) << c.text;
}
