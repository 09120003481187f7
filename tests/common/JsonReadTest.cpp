// The strict JSON reader and the lossless Windows-1250 text of the JSON forms.
#include <gtest/gtest.h>

#include "common/JsonRead.h"

using namespace rw;

// Nodes are reached by index through first and next links, and count gives the number of children;
// the input mixes every scalar, escapes including a surrogate pair, and an empty object.
TEST(JsonRead, ReadsValuesEscapesAndNesting) {
    JsonDocument d;
    std::string error;
    ASSERT_TRUE(d.parse(" {\"a\": [1, -2, 3.5, 1e3, true, false, null], \"s\": \"\\u00e1\\n\\\"\\ud83d\\ude00\\/\", \"o\": {}} ", error))
        << error;
    const JsonNode& root = d.node(d.root());
    ASSERT_EQ(root.type, JsonType::Object);
    ASSERT_EQ(root.count, 3u);
    const JsonNode& a = d.node(root.first);
    EXPECT_EQ(d.key(a), "a");
    ASSERT_EQ(a.count, 7u);
    uint32_t e = a.first;
    EXPECT_TRUE(d.node(e).integral);
    EXPECT_EQ(d.node(e).integer, 1);
    e = d.node(e).next;
    EXPECT_EQ(d.node(e).integer, -2);
    e = d.node(e).next;
    // 3.5 has a fraction, so integral is false and the value lives in number.
    EXPECT_FALSE(d.node(e).integral);
    EXPECT_EQ(d.node(e).number, 3.5);
    e = d.node(e).next;
    EXPECT_FALSE(d.node(e).integral);   // an exponent is not an integer as written
    EXPECT_EQ(d.node(e).number, 1000.0);
    const JsonNode& s = d.node(a.next);
    EXPECT_EQ(d.str(s), "\xc3\xa1\n\"\xf0\x9f\x98\x80/");
    EXPECT_EQ(d.node(s.next).type, JsonType::Object);
    EXPECT_EQ(d.node(s.next).count, 0u);
}

TEST(JsonRead, RefusesWhatIsNotStrictJson) {
    // Refused here are trailing commas, bare keys, leading zeros, bare points, plus signs, NaN,
    // trailing text, comments, raw tabs, unknown escapes, lone or reversed surrogates, broken or
    // overlong UTF-8, duplicate keys, single quotes and a byte-order mark.
    const char* bad[] = {
        "",                       "{",                       "{\"a\": 1,}",              "[1, 2,]",
        "{\"a\" 1}",              "{a: 1}",                  "[01]",                     "[1.]",
        "[.5]",                   "[+1]",                    "[NaN]",                    "[Infinity]",
        "{\"a\": 1} x",           "[1] [2]",                 "// note\n[1]",             "[1 /* one */]",
        "[\"tab\there\"]",        "[\"\\x41\"]",             "[\"\\ud800\"]",            "[\"\\udc00\\ud800\"]",
        "[\"\xc3\"]",             "[\"\xc0\xaf\"]",          "[\"\xed\xa0\x80\"]",       "[\"\xff\"]",
        "{\"a\": 1, \"a\": 2}",   "[tru]",                   "['a']",                    "\xef\xbb\xbf[1]",
    };
    for (const char* text : bad) {
        JsonDocument d;
        std::string error;
        EXPECT_FALSE(d.parse(text, error)) << text;
        // Every refusal must also say why.
        EXPECT_FALSE(error.empty()) << text;
    }
    // Nesting is limited, so a hostile file cannot exhaust the stack.
    std::string deep(JsonDocument::kMaxDepth + 1, '[');
    deep += std::string(JsonDocument::kMaxDepth + 1, ']');
    JsonDocument d;
    std::string error;
    EXPECT_FALSE(d.parse(deep, error));
    EXPECT_NE(error.find("túl mély"), std::string::npos);
    std::string ok(JsonDocument::kMaxDepth, '[');
    ok += std::string(JsonDocument::kMaxDepth, ']');
    EXPECT_TRUE(d.parse(ok, error)) << error;
}

TEST(JsonRead, ErrorsNameLineAndColumn) {
    JsonDocument d;
    std::string error;
    EXPECT_FALSE(d.parse("{\n  \"a\": [1,\n        2,, 3]\n}", error));
    EXPECT_EQ(error, "3. sor, 11. oszlop: ismeretlen érték");
}

TEST(JsonRead, EveryWindows1250ByteComesBackFromItsText) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    // All 256 bytes must map to text and back unchanged.
    const std::string text = Cp1250ToJsonText(all);
    std::string back, bad;
    ASSERT_TRUE(JsonTextToCp1250(text, back, bad)) << bad;
    EXPECT_EQ(back, all);
    EXPECT_EQ(Cp1250ToJsonText("\xc1rv\xedzt\xfbr\xf5"), "Árvíztűrő");
    // A character with no Windows-1250 byte fails the conversion and is handed back in `bad`.
    EXPECT_FALSE(JsonTextToCp1250("snow \xe2\x98\x83", back, bad));
    EXPECT_EQ(bad, "\xe2\x98\x83");
}

TEST(JsonRead, AKeptMemberIsCheckedLikeTheRestAndWalkedAsText) {
    const std::string text = "{\"a\": 1, \"grid\": [[1, 2], \"x,]\\\"\", {\"k\": [3]}, []], \"b\": [4]}";
    JsonDocument d;
    std::string error;
    ASSERT_TRUE(d.parse(text, error, "grid")) << error;
    const JsonNode& root = d.node(d.root());
    ASSERT_EQ(root.count, 3u);
    const JsonNode& grid = d.node(d.node(root.first).next);
    EXPECT_EQ(d.key(grid), "grid");
    // A kept member has its type and child count but no child nodes (first is kNone); text() gives
    // its exact source span.
    EXPECT_TRUE(grid.asText);
    EXPECT_EQ(grid.type, JsonType::Array);
    EXPECT_EQ(grid.count, 4u);
    EXPECT_EQ(grid.first, JsonNode::kNone);
    const std::string_view kept = d.text(grid);
    EXPECT_EQ(kept, "[[1, 2], \"x,]\\\"\", {\"k\": [3]}, []]");
    std::vector<std::string> elements;
    // JsonElements splits at top-level commas only, skipping those inside strings and nested
    // values, and returns the number of elements.
    EXPECT_EQ(JsonElements(kept, [&](std::string_view e) { elements.emplace_back(e); }), 4u);
    EXPECT_EQ(elements, (std::vector<std::string>{"[1, 2]", "\"x,]\\\"\"", "{\"k\": [3]}", "[]"}));
    // The members after it are read as usual.
    const JsonNode& b = d.node(grid.next);
    EXPECT_EQ(d.node(b.first).integer, 4);
    // A member of that name below the root is not kept.
    ASSERT_TRUE(d.parse("{\"o\": {\"grid\": [1]}}", error, "grid")) << error;
    EXPECT_FALSE(d.node(d.node(d.root()).first).asText);
    EXPECT_EQ(d.node(d.node(d.node(d.root()).first).first).count, 1u);

    // Faults inside it read as they do without keeping it.
    const char* bad[] = {"{\"grid\": [[1, 2], [3,, 4]]}", "{\"grid\": [{\"k\": 1, \"k\": 2}]}", "{\"grid\": [\"\\q\"]}",
                         "{\"grid\": [[1] [2]]}"};
    for (const char* t : bad) {
        std::string plain, kept2;
        // The error must be the same with and without keeping, so keeping a member skips none of
        // the checks.
        EXPECT_FALSE(d.parse(t, plain));
        EXPECT_FALSE(d.parse(t, kept2, "grid"));
        EXPECT_EQ(kept2, plain) << t;
    }
}
