// Query expansion, name resolution, comma lists and the face query.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "script/Prepare.h"
#include "script/ScriptFixture.h"

using namespace rw;
using rwtest::ScriptWorld;

namespace {

// Pictures n answer 10 * n for every field.
class FakePictures : public IPictureQueries {
public:
    // The fake accepts every picture number, so the rejections of 0, 81 and "3 " in the failure
    // test come from the engine's own checks before it asks. picture.x(3) gives 30 and
    // picture.height(80) gives 800.
    bool PictureQuery(int n, PictureField, int32_t& out) override { out = 10 * n; return true; }
};

class Queries : public ::testing::Test {
protected:
    // Event 2 (Door) and event 5 (the run's own event) get positions; event 3 is carried by 2.
    // Event 4's name is itself a query, which shows that event names expand before hero texts.
    // Variables 3 and 7 chain for nested var(), and variable 12 is named Gold.
    void SetUp() override {
        for (int i = 0; i < 6; ++i) w.AddEvent("", TriggerPushKey, "", "event_" + std::to_string(i));
        auto& ev = w.form->game.world.events;
        ev[2].name = "Door";
        ev[2].x = 7; ev[2].y = 8; ev[2].z = 2;
        ev[3].carriedBy = 2;
        ev[4].name = Hu("hero.name(1)");
        ev[5].x = 3; ev[5].y = 4; ev[5].z = 1;
        w.db().variables[3] = 7;
        w.db().variables[7] = 42;
        w.db().variables[12] = 1000;
        w.db().variableNames[12].set("Gold");
        w.db().heroes[1].name.set("Alice");
        w.db().heroes[1].face.set("alice.bmp");
        w.db().items[5].name.set("  Potion ");
        w.db().items[5].description.set("Heals");
        w.db().items[5].count = 2;
        w.form->hero.event = 4;
        run = w.engine().StartRun(5, 0);
    }

    // The text is converted with Hu, expanded in place through the run, then converted back from
    // Cp1250 to UTF-8 so that results compare as UTF-8 literals.
    std::string Expand(const std::string& utf8) {
        std::string t = Hu(utf8);
        ExpandQueries(w.engine(), run, t);
        return Cp1250ToUtf8(t);
    }

    ScriptWorld w;
    int run = -1;
};

TEST_F(Queries, ExpandInTheirFixedOrder) {
    FakePictures pics;
    w.engine().pictures = &pics;
    struct Case { const char* in; const char* out; };
    // Only the lower-case this is searched for, but once it is found every spelling is replaced.
    // Item names match after trimming, yet the raw name is inserted: "2 " + "  Potion " + " Heals"
    // gives "2   Potion  Heals".
    const Case cases[] = {
        {"  plain text  ", "plain text"},
        {"Take this key", "Take 5 key"},
        {"this.x this.y this.z this.id", "3 4 1 5"},
        {"this.x THIS.X", "3 3"},            // found in lower case, replaced ignoring case
        {"THIS.X", "THIS.X"},                // never found in lower case
        {"thistle", "5tle"},                 // plain "this" is replaced inside words too
        {"var(3)", "7"},
        {"var(var(3))", "42"},               // nested: from the inside out
        {"var(3)+VAR(3)", "7+7"},
        {"var( 3)", "7"},
        {"var(Gold)", "1000"},
        {"event.x(2),event.y(Door),event.z( 2 )", "7,8,2"},
        {"event.id(Door) event.carry_id(3)", "2 2"},
        {"event.name(2)", "Door"},
        {"event.name(4)", "Alice"},          // event names expand before hero texts
        {"hero.event_id(2) hero.id(Alice)", "4 1"},
        {"hero.name(1) hero.faceset(Alice)", "Alice alice.bmp"},
        {"items.num(5) items.name(Potion) items.desc(5)", "2   Potion  Heals"},
        {"picture.x( 3) picture.height(80)", "30 800"},
    };
    for (const Case& c : cases) EXPECT_EQ(Expand(c.in), c.out) << c.in;
    w.db().variables[3] = 2;
    // var(3) now reads 2, and it is expanded before event.x, which therefore sees event 2 at x 7.
    EXPECT_EQ(Expand("event.x(var(3))"), "7");  // var( expands first
    EXPECT_TRUE(w.Errors().empty());
}

// The empty text is a name like any other: it finds the first variable
// without a name, and every unnamed variable is gone when all have names.
TEST_F(Queries, EmptyVariableNameIsComparedLikeAnyName) {
    // Variable 0 is the first without a name, so var() reads it (31). Once it is named Zero, var()
    // finds variable 1 (32).
    w.db().variables[0] = 31;
    EXPECT_EQ(Expand("var()"), "31");
    w.db().variableNames[0].set("Zero");
    w.db().variables[1] = 32;
    EXPECT_EQ(Expand("var()+var()"), "32+32");
    EXPECT_TRUE(w.Errors().empty());
    // When every variable has a name, the empty name matches nothing. The query stays, and the
    // report shows the empty name between two blanks.
    for (int i = 0; i < kVariableCount; ++i)
        if (w.db().variableNames[size_t(i)].length() == 0) w.db().variableNames[size_t(i)].set("v");
    EXPECT_EQ(Expand("var()"), "var()");
    ASSERT_EQ(w.Errors().size(), 1u);
    EXPECT_EQ(w.Errors()[0], "Nincs ilyen változó:  (EventID: 5, oldal: 1, sor: 1)");
}

TEST_F(Queries, FailedLookupsAreReportedAndLeaveTheQuery) {
    FakePictures pics;
    struct Case { const char* in; const char* out; const char* error; bool withPictures; };
    const Case cases[] = {
        {"event.x(Nobody)", "event.x(Nobody)", "Nincs ilyen event: Nobody", true},
        // the argument ends at the first ")"; event.id( expands later
        {"var(event.id(Door))", "var(2)", "Nincs ilyen változó: event.id(Door", true},
        {"var(20000)", "var(20000)", "Nincs ilyen változó: 20000", true},
        {"var(3", "var(3", "Nincs ilyen változó: 3", true},   // no ")": not expanded
        {"hero.event_id(9)", "hero.event_id(9)", "Nincs ilyen hős: 9", true},
        {"items.num(1001)", "items.num(1001)", "Nincs ilyen tárgy: 1001", true},
        {"picture.x(0)", "picture.x(0)", "Nincs ilyen kép: 0", true},
        {"picture.x(81)", "picture.x(81)", "Nincs ilyen kép: 81", true},
        {"picture.x(3 )", "picture.x(3 )", "Nincs ilyen kép: 3 ", true},
        {"picture.x(3)", "picture.x(3)", "Nincs ilyen kép: 3", false},  // no picture table yet
    };
    for (const Case& c : cases) {
        // Errors are cleared for each case so that exactly one new report is checked. The picture
        // table is swapped per case, and null stands for none loaded.
        w.engine().errors.clear();
        w.engine().pictures = c.withPictures ? &pics : nullptr;
        EXPECT_EQ(Expand(c.in), c.out) << c.in;
        ASSERT_EQ(w.Errors().size(), 1u) << c.in;
        EXPECT_EQ(w.Errors()[0], std::string(c.error) + " (EventID: 5, oldal: 1, sor: 1)");
    }
}

// An expanded value is not scanned again for the query that produced it, so a name that quotes its
// own query cannot loop.
TEST_F(Queries, ValuesThatContainTheirOwnQueryDoNotLoop) {
    w.form->game.world.events[1].name = "event.name(1)";
    EXPECT_EQ(Expand("event.name(1)"), "event.name(1)");
    w.form->game.world.events[1].name = "x event.name(1) event.name(1)";
    EXPECT_EQ(Expand("event.name(1)!event.name(1)"), "x event.name(1) event.name(1)!x event.name(1) event.name(1)");
    // A description quoting its own query many times grows the text once.
    w.db().items[1].description.set("items.desc(1) items.desc(1) items.desc(1) items.desc(1) items.desc(1)");
    std::string many;
    for (int i = 0; i < 20; ++i) many += "items.desc(1)";
    // "items.desc(1)" is 13 characters, and the description holds five of them with four blanks,
    // 69 characters. Twenty queries expand once each: 20 * 69 = 1380.
    EXPECT_EQ(Expand(many).size(), 20u * 69u);
}

TEST_F(Queries, EventQueriesOnAMapWithoutEventsAreReported) {
    // With the event list empty, an event query is reported once and its text kept.
    w.form->game.world.events.clear();
    EXPECT_EQ(Expand("event.x(0)"), "event.x(0)");
    EXPECT_EQ(w.Errors().size(), 1u);
}

TEST_F(Queries, ResolveIdTakesThisNumbersAndNames) {
    w.db().switchNames[9].set("Door");
    w.form->game.world.events[5].pages[0] = "switch[Door] on;";
    // The run has to be started so that it has a current statement whose remainder ResolveId can
    // rewrite.
    ASSERT_NE(w.engine().RunScript(run), nullptr);
    // A switch name is rewritten into the statement's remainder.
    EXPECT_EQ(ResolveId(w.engine(), run, "Door", IdKind::Switch), 9);
    EXPECT_EQ(*w.engine().CurrentRemainder(run), "switch[9] on");

    EXPECT_EQ(ResolveId(w.engine(), run, "this", IdKind::Event), 5);
    // this.id is accepted whatever the kind, and negative numbers come back unchecked. Door
    // resolves to event 2 because the kind decides which name table is searched.
    EXPECT_EQ(ResolveId(w.engine(), run, "this.id", IdKind::Switch), 5);
    EXPECT_EQ(ResolveId(w.engine(), run, "-4", IdKind::Switch), -4);    // the caller checks the range
    EXPECT_EQ(ResolveId(w.engine(), run, "var(3)", IdKind::Variable), 7);
    EXPECT_EQ(ResolveId(w.engine(), run, "Door", IdKind::Event), 2);
    EXPECT_EQ(ResolveId(w.engine(), run, "Gold", IdKind::Variable), 12);
    EXPECT_TRUE(w.Errors().empty());

    EXPECT_EQ(ResolveId(w.engine(), run, "Nobody", IdKind::Event), std::nullopt);
    EXPECT_EQ(ResolveId(w.engine(), run, "Nobody", IdKind::Variable), std::nullopt);
    // Unlike var(), where the empty name finds the first unnamed variable, an empty switch name is
    // reported.
    EXPECT_EQ(ResolveId(w.engine(), run, "", IdKind::Switch), std::nullopt);  // unnamed switches are not names
    EXPECT_EQ(w.Errors(), (std::vector<std::string>{
        "Nincs ilyen event: Nobody (EventID: 5, oldal: 1, sor: 1)",
        "Nincs ilyen változó: Nobody (EventID: 5, oldal: 1, sor: 1)",
        "Nincs ilyen kapcsoló:  (EventID: 5, oldal: 1, sor: 1)"}));
}

TEST_F(Queries, VariableNamesInQueriesAreRewrittenIntoTheRemainderOnce) {
    // Variable names match regardless of case, so GOLD and Gold both give 12, and 1000 + 1000 =
    // 2000. The stored remainder keeps the numbers in place of the names.
    w.form->game.world.events[5].pages[0] = "var[1] = var(GOLD) + var(Gold);";
    w.Frames(1);
    EXPECT_EQ(w.db().variables[1], 2000);
    EXPECT_EQ(w.form->game.world.events[5].scripts[1]->remainders[0], "var[1] = var(12) + var(12)");
}

TEST(ReadCommaList, LeftoverTextLandsInTheLastValue) {
    struct Case { const char* text; int k; std::vector<std::string> out; };
    // Parts are trimmed. With fewer parts than k, the first parts fill the front and the last part
    // the last slot ("3, 4" with k 3 leaves the middle empty). Extra parts stay joined in the last
    // value, and a trailing comma gives an empty last value.
    const Case cases[] = {
        {"3, 4", 3, {"3", "", "4"}},
        {"1, 2 ,3", 3, {"1", "2", "3"}},
        {"a,b,c,d", 3, {"a", "b", "c,d"}},
        {"", 2, {"", ""}},
        {" x ", 1, {"x"}},
        {"5, 6, 1,", 4, {"5", "6", "1", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadCommaList(c.text, c.k), c.out) << c.text;
}

TEST(ApplySetFace, SetsTheEnginesFaceAndRemovesTheQuery) {
    ScriptWorld w;
    struct Case { const char* in; const char* out; const char* file; int index; };
    // Every setface(...) is cut out regardless of case. One argument is a face index with no file,
    // and the index reads only its leading digits ("3x" gives 3, "x" gives 0). The engine is
    // shared across cases, so an unclosed or absent query shows the face left by the case before.
    const Case cases[] = {
        {"setface(alice.bmp, 1)Hello!", "Hello!", "alice.bmp", 1},
        {"A setface( bob.bmp ,2 ) B SETFACE( bob.bmp ,2 )", "A  B ", "bob.bmp", 2},
        {"setface(7)Hi", "Hi", "", 7},
        {"setface(a.bmp, 3x)", "", "a.bmp", 3},
        {"setface(a.bmp, x)", "", "a.bmp", 0},
        {"setface(a.bmp, 1", "setface(a.bmp, 1", "a.bmp", 0},  // no ")": left alone, face unchanged
        {"no face here", "no face here", "a.bmp", 0},
    };
    for (const Case& c : cases) {
        std::string t = c.in;
        ApplySetFace(w.engine(), t);
        EXPECT_EQ(t, c.out) << c.in;
        EXPECT_EQ(w.engine().faceFile, c.file) << c.in;
        EXPECT_EQ(w.engine().faceIndex, c.index) << c.in;
    }
}

TEST(TextHelpers, ReplaceAllIgnoresCaseIncludingAccentedLetters) {
    std::string t = Hu("Ágnes ágnes ÁGNES x");
    // Case folding covers the accented letters as converted by Hu, so all three spellings count.
    // The return value is the number of replacements.
    EXPECT_EQ(ReplaceAllNoCase(t, Hu("ágnes"), "1"), 3);
    EXPECT_EQ(t, "1 1 1 x");
    std::string grow = "ab ab";
    EXPECT_EQ(ReplaceAllNoCase(grow, "AB", "long"), 2);
    EXPECT_EQ(grow, "long long");
    std::string none = "abc";
    // An empty pattern replaces nothing and returns 0, instead of matching at every position.
    EXPECT_EQ(ReplaceAllNoCase(none, "", "x"), 0);
    EXPECT_EQ(none, "abc");
}

}  // namespace

// ---- allocation count ------------------------------------------------------------
// Counts heap allocations while `counting` is set (the test program is single
// threaded).
namespace {
// Counting is off by default, so the test framework's own allocations are not counted; only the
// span between the flag changes is.
bool counting = false;
long allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (counting) ++allocations;
    // A zero-byte request asks malloc for 1 byte, so a distinct non-null pointer is returned.
    // Failure throws std::bad_alloc as operator new must.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is right.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
// The sized form is replaced as well, so sized deletes also reach free.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

TEST_F(Queries, ExpansionAllocatesPerQueryNotPerCharacter) {
    auto count = [&](const std::string& utf8) {
        std::string t = Hu(utf8);
        // Reserving four times the length first keeps the growth of t itself out of the count, so
        // only the expansion's own allocations are measured.
        t.reserve(4 * t.size());
        allocations = 0;
        counting = true;
        ExpandQueries(w.engine(), run, t);
        counting = false;
        return allocations;
    };
    const std::string filler(2000, 'x');
    EXPECT_EQ(count(filler), 0);                               // no query at all
    EXPECT_EQ(count(filler + " ( ) this."), 0);                // "this" and "(" only
    // Numeric values are written into the text in place and cost no allocation. Name values may
    // allocate, at most four for two queries here.
    EXPECT_EQ(count(filler + " var(3) + var(7) this.x"), 0);   // numbers replace in place
    EXPECT_LE(count(filler + " event.name(Door) hero.name(1)"), 4);
}

}  // namespace
