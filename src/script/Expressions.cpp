/*
 * Replaces queries in statement text by the values they stand for, and resolves bracket arguments
 * to numbers. ExpandQueries skips plain numbers and passes the rest to ExpandGroups. ExpandGroups
 * runs each query table in a fixed order and stops once no "(" is left. For each query,
 * ExpandQuery finds the prefix, cuts the argument at the next ")", and calls the table's Lookup
 * function, which fills a QueryValue. It then replaces every matching occurrence, ignoring case.
 * When an argument matches by name, LookupVar and ResolveId rewrite the run's current remainder so
 * that later executions read the number. Failures go through ReportScriptError, which tags the
 * text with the run's event, page and line.
 */
#include "script/Expressions.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string.h>  // memrchr

#include "common/Numbers.h"
#include "common/Text.h"
#include "platform/Platform.h"
#include "world/GameData.h"
#include "script/ScriptUnit.h"
#include "world/World.h"

namespace rw {
namespace {

// A number as text, without allocating.
struct NumText {
    // Sixteen bytes hold any int32_t in decimal (at most 11 characters, as in "-2147483648"), so
    // to_chars never runs out of room.
    char buf[16];
    size_t len = 0;
    NumText() = default;
    // No terminator is written; len, taken from the end pointer to_chars returns, is the only
    // bound view() uses.
    explicit NumText(int32_t v) { len = size_t(std::to_chars(buf, buf + sizeof buf, v).ptr - buf); }
    std::string_view view() const { return {buf, len}; }
};

// Compares a short string's bytes with a text without building a string.
template <size_t N>
bool NameIs(const ShortStr<N>& s, std::string_view text) {
    // Lengths must match before any byte is compared, so an empty text matches only an empty name,
    // and the stored bytes are read from raw[1] on.
    return s.length() == text.size() && (text.empty() || std::memcmp(s.raw.data() + 1, text.data(), text.size()) == 0);
}

// ---- queries ---------------------------------------------------------------------

struct QueryCtx {
    TScriptRun& engine;
    const ScriptHost& host;
    // Index into the run table; its event is what «this» means, and its current remainder is what
    // name lookups rewrite.
    int run;
};

// Looks a query's argument up: writes the value, or reports and returns false.
// A looked-up value: a number kept on the stack, or a text.
struct QueryValue {
    NumText num;
    std::string text;
    // Chooses whether view() returns num or text; ExpandQuery also checks it, since only a text
    // value can contain a query prefix.
    bool isNumber = true;
    void set(int32_t v) {
        // Same conversion as NumText's constructor, but it reuses the buffer, so one QueryValue
        // serves every round of ExpandQuery.
        num.len = size_t(std::to_chars(num.buf, num.buf + sizeof num.buf, v).ptr - num.buf);
        isNumber = true;
    }
    void set(std::string t) { text = std::move(t); isNumber = false; }
    std::string_view view() const { return isNumber ? num.view() : std::string_view(text); }
};

using Lookup = bool (*)(QueryCtx&, std::string_view arg, QueryValue& value);

void Report(QueryCtx& q, const char* utf8Text, std::string_view detail) {
    // The constant goes through Hu, and then the raw argument bytes are appended unchanged.
    ReportScriptError(q.engine, q.run, Hu(utf8Text) + std::string(detail));
}

// These texts double as the unclosedError of their queries, and IdErrorUtf8 hands the event and
// variable ones to ResolveId.
constexpr const char* kNoVariable = "Nincs ilyen változó: ";
constexpr const char* kNoEvent = "Nincs ilyen event: ";
constexpr const char* kNoPicture = "Nincs ilyen kép: ";
constexpr const char* kNoItem = "Nincs ilyen tárgy: ";
constexpr const char* kNoHero = "Nincs ilyen hős: ";


int RunEvent(const TScriptRun& engine, int run) {
    // Gives -1 for an invalid run, which ExpandThis and ResolveId pass on as the event number.
    return engine.validRun(run) ? engine.runs[size_t(run)].event : -1;
}

// var(: a number 0..19999 or the exact name of a variable (the empty text
// included: it names the first variable without a name).
bool LookupVar(QueryCtx& q, std::string_view arg, QueryValue& value) {
    GameDatabase& db = q.host.play.db();
    const int idx = QueryVariable(db, arg);
    if (idx < 0) { Report(q, kNoVariable, arg); return false; }
    // The rewrite happens only when the argument matched a name. For example, var(Gold) found at
    // index 12 turns "var(Gold)" into "var(12)" in the stored remainder, while the text being
    // expanded gets the value.
    if (NameIs(db.variableNames[size_t(idx)], arg)) {
        // A name: later executions of this statement find the number directly.
        if (std::string* rem = q.engine.CurrentRemainder(q.run)) {
            std::string from = "var(" + std::string(arg) + ")";
            std::string to = "var(" + std::to_string(idx) + ")";
            // The replacement ignores case and covers the whole remainder, so every occurrence of
            // this exact query is rewritten at once.
            ReplaceAllNoCase(*rem, from, to);
        }
    }
    value.set(db.variables[size_t(idx)]);
    return true;
}

int EventArg(QueryCtx& q, std::string_view arg) { return QueryEvent(q.host.play.world.events, arg); }

// Field picks the result at compile time: 0 to 2 give the coordinates, 3 the event's own index, 4
// carriedBy, and any other value the name as text.
template <int Field>
bool LookupEvent(QueryCtx& q, std::string_view arg, QueryValue& value) {
    int e = EventArg(q, arg);
    if (e < 0) { Report(q, kNoEvent, arg); return false; }
    const NPC& ev = q.host.play.world.events[size_t(e)];
    switch (Field) {
    case 0: value.set(ev.x); break;
    case 1: value.set(ev.y); break;
    case 2: value.set(ev.z); break;
    case 3: value.set(e); break;
    case 4: value.set(ev.carriedBy); break;
    default: value.set(ev.name); break;
    }
    return true;
}

int HeroArg(QueryCtx& q, std::string_view arg) { return QueryHero(q.host.play.db(), arg); }

template <int Field>
bool LookupHero(QueryCtx& q, std::string_view arg, QueryValue& value) {
    int h = HeroArg(q, arg);
    if (h < 0) { Report(q, kNoHero, arg); return false; }
    const HeroRecord& r = q.host.play.db().heroes[size_t(h)];
    switch (Field) {
    // The found hero only has to exist; the value does not depend on which hero was named.
    case 0: value.set(q.host.play.heroEvent); break;
    case 1: value.set(h); break;
    case 2: value.set(r.name.str()); break;
    default: value.set(r.face.str()); break;
    }
    return true;
}

int ItemArg(QueryCtx& q, std::string_view arg) { return QueryItem(q.host.play.db(), arg); }

template <int Field>
bool LookupItem(QueryCtx& q, std::string_view arg, QueryValue& value) {
    int i = ItemArg(q, arg);
    if (i < 0) { Report(q, kNoItem, arg); return false; }
    const ItemRecord& it = q.host.play.db().items[size_t(i)];
    switch (Field) {
    case 0: value.set(it.count); break;
    case 1: value.set(it.name.str()); break;
    default: value.set(it.description.str()); break;
    }
    return true;
}

// Pictures: a number 1..80 (leading blanks allowed), looked up in the picture
// table when there is one.
template <PictureField Field>
bool LookupPicture(QueryCtx& q, std::string_view arg, QueryValue& value) {
    const int n = QueryPictureNumber(arg);
    int32_t v = 0;
    IPictureQueries* pics = q.engine.pictures;
    // An out-of-range number, a missing picture table and a refused PictureQuery all lead to the
    // same report.
    if (n < 0 || !pics || !pics->PictureQuery(n, Field, v)) {
        Report(q, kNoPicture, arg);
        return false;
    }
    value.set(v);
    return true;
}

// One parameterised query. ExpandQuery uses prefix both to find the query and as the start of the
// «prefix argument )» pattern it replaces.
struct Query {
    std::string_view prefix;
    Lookup lookup;
    const char* unclosedError;  // reported for a query without ")"
};

constexpr Query kVarQuery{"var(", LookupVar, kNoVariable};
constexpr Query kHeroIdQueries[] = {
    {"hero.event_id(", LookupHero<0>, kNoHero},
    {"hero.id(", LookupHero<1>, kNoHero},
};
constexpr Query kEventXyzQueries[] = {
    {"event.x(", LookupEvent<0>, kNoEvent},
    {"event.y(", LookupEvent<1>, kNoEvent},
    {"event.z(", LookupEvent<2>, kNoEvent},
};
constexpr Query kEventIdQueries[] = {
    {"event.id(", LookupEvent<3>, kNoEvent},
    {"event.carry_id(", LookupEvent<4>, kNoEvent},
};
constexpr Query kPictureQueries[] = {
    {"picture.x(", LookupPicture<PictureField::X>, kNoPicture},
    {"picture.y(", LookupPicture<PictureField::Y>, kNoPicture},
    {"picture.curr_x(", LookupPicture<PictureField::CurrX>, kNoPicture},
    {"picture.curr_y(", LookupPicture<PictureField::CurrY>, kNoPicture},
    {"picture.alpha(", LookupPicture<PictureField::Alpha>, kNoPicture},
    {"picture.curr_alpha(", LookupPicture<PictureField::CurrAlpha>, kNoPicture},
    {"picture.rotate(", LookupPicture<PictureField::Rotate>, kNoPicture},
    {"picture.width(", LookupPicture<PictureField::Width>, kNoPicture},
    {"picture.height(", LookupPicture<PictureField::Height>, kNoPicture},
};
constexpr Query kItemQueries[] = {
    {"items.num(", LookupItem<0>, kNoItem},
    {"items.name(", LookupItem<1>, kNoItem},
    {"items.desc(", LookupItem<2>, kNoItem},
};
// event.name( stays separate from the event tables, so its text value is expanded only after the
// number queries and the item texts.
constexpr Query kEventNameQuery{"event.name(", LookupEvent<5>, kNoEvent};
constexpr Query kHeroTextQueries[] = {
    {"hero.name(", LookupHero<2>, kNoHero},
    {"hero.faceset(", LookupHero<3>, kNoHero},
};

// Exact search from the front or from the back, led by memchr/memrchr on the
// first character: cheap on the short texts of statements.
size_t FindExact(std::string_view text, std::string_view p, bool fromLast, size_t from = 0) {
    const size_t n = p.size();
    // No room for the pattern at or after `from`: for example, text of 5 bytes, a pattern of 4 and
    // from 2.
    if (text.size() < n + from) return std::string_view::npos;
    const char* base = text.data();
    const char* lo = base + from;
    // The start positions run from `from` to size - n. For text of 10 bytes, n = 4 and from = 0,
    // that gives 7, so a match found by memchr always has its remaining n - 1 bytes inside the
    // text.
    const size_t span = text.size() - n + 1 - from;  // candidate start positions
    if (fromLast) {
        size_t len = span;
        while (len > 0) {
            // Searches the first len candidate starts for the last copy of the first character;
            // only the other n - 1 bytes are then compared.
            const void* hit = memrchr(lo, p[0], len);
            if (!hit) break;
            const char* c = static_cast<const char*>(hit);
            if (std::memcmp(c + 1, p.data() + 1, n - 1) == 0) return size_t(c - base);
            // The next backward search looks only at starts before the rejected hit.
            len = size_t(c - lo);
        }
    } else {
        const char* end = lo + span;
        while (lo < end) {
            const void* hit = std::memchr(lo, p[0], size_t(end - lo));
            if (!hit) break;
            const char* c = static_cast<const char*>(hit);
            if (std::memcmp(c + 1, p.data() + 1, n - 1) == 0) return size_t(c - base);
            lo = c + 1;
        }
    }
    return std::string_view::npos;
}

size_t CountOccurrences(std::string_view text, std::string_view p) {
    size_t n = 0;
    // The search resumes after each match, so occurrences are counted without overlap: "aaaa"
    // holds "aa" twice.
    for (size_t at = FindExact(text, p, false); at != std::string_view::npos; at = FindExact(text, p, false, at + p.size()))
        ++n;
    return n;
}

// Expands one parameterised query: while its prefix occurs, the argument up
// to the next ")" is looked up and every «prefix argument )» (ignoring case)
// replaced by the value. A value that itself contains the prefix (an item
// description quoting its own query) ends the expansion of that prefix after
// its replacement; otherwise values add no occurrences, each round removes at
// least one, and the rounds are bounded by the occurrences left after the
// first. So the loop always ends and the text grows at most linearly.
void ExpandQuery(QueryCtx& q, std::string& text, const Query& query, bool fromLast) {
    // Starting at 1 lets the first round run; after it, rounds becomes the number of occurrences
    // left.
    size_t rounds = 1;
    std::string longPattern;
    // A 48-byte stack copy covers most patterns; longer ones go to longPattern.
    char shortPattern[48];
    QueryValue value;
    for (bool first = true; rounds > 0; first = false) {
        --rounds;
        size_t p = FindExact(text, query.prefix, fromLast);
        if (p == std::string::npos) return;
        size_t argStart = p + query.prefix.size();
        // The argument ends at the first ")" after the prefix, so an argument can never contain
        // ")".
        const void* closeAt = std::memchr(text.data() + argStart, ')', text.size() - argStart);
        if (!closeAt) {
            Report(q, query.unclosedError, std::string_view(text).substr(argStart));
            return;
        }
        size_t close = size_t(static_cast<const char*>(closeAt) - text.data());
        // The whole «prefix argument )» is copied: the replacement rewrites text.
        std::string_view pattern;
        size_t len = close + 1 - p;
        if (len <= sizeof shortPattern) {
            std::memcpy(shortPattern, text.data() + p, len);
            pattern = std::string_view(shortPattern, len);
        } else {
            longPattern.assign(text, p, len);
            pattern = longPattern;
        }
        std::string_view arg = pattern.substr(query.prefix.size(), close - argStart);
        // The lookup has already reported its failure; the query stays in the text, and later
        // occurrences of the prefix are not tried.
        if (!query.lookup(q, arg, value)) return;
        ReplaceAllNoCase(text, pattern, value.view());
        if (!value.isNumber && FindExact(value.text, query.prefix, false) != std::string::npos) return;
        // For "var(1)+var(2)+var(1)" read from the back, round one replaces both var(1), leaving
        // "5+var(2)+5". The count is then 1, so one more round replaces var(2).
        if (first) rounds = CountOccurrences(text, query.prefix);
    }
}

void ExpandThis(QueryCtx& q, std::string& text) {
    int e = RunEvent(q.engine, q.run);
    // Without a valid event, the coordinates become 0 while the id keeps e, which may be -1.
    const NPC* ev = q.host.play.world.validEvent(e) ? &q.host.play.world.events[size_t(e)] : nullptr;
    struct Item { std::string_view word; int32_t value; };
    // Longer words come first; otherwise replacing "this" would eat the start of "this.x".
    const Item items[] = {
        {"this.x", ev ? ev->x : 0},
        {"this.y", ev ? ev->y : 0},
        {"this.z", ev ? ev->z : 0},
        {"this.id", e},
        {"this", e},
    };
    // The cheap find runs first, so a text without the word is never handed to the replacement.
    for (const Item& it : items)
        if (text.find(it.word) != std::string::npos) ReplaceAllNoCase(text, it.word, NumText(it.value).view());
}

void ExpandGroups(QueryCtx& q, std::string& text, unsigned groups) {
    // One pass finds out whether "this" or a "(" occurs at all; every query
    // but the «this» family has a "(".
    bool hasParen = std::memchr(text.data(), '(', text.size()) != nullptr;
    bool hasThis = FindExact(text, "this", false) != std::string::npos;
    if ((groups & QueryThis) && hasThis) {
        ExpandThis(q, text);
        hasParen = std::memchr(text.data(), '(', text.size()) != nullptr;
    }
    if (!hasParen) return;
    auto has = [&](std::string_view stem) { return text.find(stem) != std::string::npos; };
    // Each group runs only when its stem occurs, and everything stops once no
    // "(" is left, so a text is scanned a few times, not once per query.
    auto group = [&](unsigned g, std::string_view stem, const Query* first, const Query* last, bool fromLast) {
        // A group is skipped when it was not requested or its stem is absent; the empty stem of
        // var( means its own prefix search decides.
        if (!(groups & g) || (!stem.empty() && !has(stem))) return true;
        for (const Query* k = first; k != last; ++k) ExpandQuery(q, text, *k, fromLast);
        // Returning false ends the && chain below, so later groups are not scanned once no "("
        // remains.
        return text.find('(') != std::string::npos;
    };
    auto all = [](const auto& table) { return std::pair(std::begin(table), std::end(table)); };
    auto [hi0, hi1] = all(kHeroIdQueries);
    auto [ex0, ex1] = all(kEventXyzQueries);
    auto [ei0, ei1] = all(kEventIdQueries);
    auto [pi0, pi1] = all(kPictureQueries);
    auto [it0, it1] = all(kItemQueries);
    auto [ht0, ht1] = all(kHeroTextQueries);
    group(QueryVar, {}, &kVarQuery, &kVarQuery + 1, true) &&  // one query: its own search suffices
        group(QueryHeroIds, "hero.", hi0, hi1, false) &&
        group(QueryEventXyz, "event.", ex0, ex1, false) &&
        group(QueryEventIds, "event.", ei0, ei1, false) &&
        group(QueryPicture, "picture.", pi0, pi1, false) &&
        group(QueryItems, "items.", it0, it1, false) &&
        group(QueryEventName, "event.name(", &kEventNameQuery, &kEventNameQuery + 1, false) &&
        group(QueryHeroTexts, "hero.", ht0, ht1, false);
}

}  // namespace

// ---- public operations -----------------------------------------------------------------

const char* IdErrorUtf8(IdKind kind) {
    // Any kind other than Event and Variable gets the switch error text.
    return kind == IdKind::Event ? kNoEvent : kind == IdKind::Variable ? kNoVariable : "Nincs ilyen kapcsoló: ";
}

int QueryVariable(const GameDatabase& db, std::string_view arg) {
    // Text that reads as a number never falls back to a name search: "20000" gives -1 even if some
    // variable has that name.
    if (auto n = ReadNumber(arg)) return *n >= 0 && *n < kVariableCount ? *n : -1;
    for (int i = 0; i < kVariableCount; ++i)
        if (NameIs(db.variableNames[size_t(i)], arg)) return i;
    return -1;
}

int QueryHero(const GameDatabase& db, std::string_view arg) {
    // Heroes are numbered from 1; slot 0 is never searched.
    if (auto n = ReadNumber(arg)) return *n >= 1 && *n <= kHeroCount ? *n : -1;
    const std::string_view t = TrimView(arg);
    for (int h = 1; h <= kHeroCount; ++h)
        if (NameIs(db.heroes[size_t(h)].name, t)) return h;
    return -1;
}

int QueryItem(const GameDatabase& db, std::string_view arg) {
    if (auto n = ReadNumber(arg)) return *n >= 1 && *n <= kItemCount ? *n : -1;
    const std::string_view t = TrimView(arg);
    for (int i = 1; i <= kItemCount; ++i) {
        const auto& name = db.items[size_t(i)].name;
        // Item names are trimmed as well as the argument, unlike hero names, which must equal the
        // trimmed argument exactly.
        std::string_view n(reinterpret_cast<const char*>(name.raw.data() + 1), name.length());
        if (TrimView(n) == t) return i;
    }
    return -1;
}

int QueryPictureNumber(std::string_view arg) {
    auto n = ReadNumber(arg);
    return n && *n >= 1 && *n <= kPictureCount ? *n : -1;
}

int FindNamed(const GameDatabase& db, IdKind kind, std::string_view name) {
    // Events are searched by FindNamedEvent on the map's events, and an empty name never matches.
    if (name.empty() || kind == IdKind::Event) return -1;
    const auto& names = kind == IdKind::Variable ? db.variableNames : db.switchNames;
    const int count = kind == IdKind::Variable ? kVariableCount : kSwitchCount;
    for (int i = 0; i < count; ++i)
        if (NameIs(names[size_t(i)], name)) return i;
    return -1;
}

// Lists the tables in the same order as ExpandGroups, so a caller of QueryForms sees the queries
// in their order of expansion.
std::vector<QueryForm> QueryForms() {
    std::vector<QueryForm> out;
    auto add = [&](unsigned group, const Query* first, const Query* last) {
        for (const Query* k = first; k != last; ++k) out.push_back({k->prefix, k->unclosedError, group});
    };
    auto all = [&](unsigned group, const auto& table) { add(group, std::begin(table), std::end(table)); };
    add(QueryVar, &kVarQuery, &kVarQuery + 1);
    all(QueryHeroIds, kHeroIdQueries);
    all(QueryEventXyz, kEventXyzQueries);
    all(QueryEventIds, kEventIdQueries);
    all(QueryPicture, kPictureQueries);
    all(QueryItems, kItemQueries);
    add(QueryEventName, &kEventNameQuery, &kEventNameQuery + 1);
    all(QueryHeroTexts, kHeroTextQueries);
    return out;
}

void ExpandQueries(TScriptRun& engine, int run, std::string& text, unsigned groups) {
    // A plain number (the usual bracket argument) holds no query.
    if (!text.empty() && text.size() <= 11) {
        size_t i = text[0] == '-' ? 1 : 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == text.size()) return;
    }
    QueryCtx q{engine, engine.host(), run};
    ExpandGroups(q, text, groups);
    // Trimming happens after expansion, so blanks around a replaced value are removed too.
    TrimInPlace(text);
}

std::optional<int> ResolveId(TScriptRun& engine, int run, const std::string& argIn, IdKind kind) {
    QueryCtx q{engine, engine.host(), run};
    // A plain number returns before any expansion or lookup, and its range is left to the caller.
    if (auto n = ReadNumber(argIn)) return *n;  // the common case first
    std::string expanded;
    const std::string* argp = &argIn;
    // Only var( is expanded here; any other query in the argument stays as text and is then read
    // as a name.
    if (FindExact(argIn, "var(", false) != std::string::npos) {
        expanded = argIn;
        ExpandGroups(q, expanded, QueryVar);
        argp = &expanded;
    }
    const std::string& arg = *argp;
    const IdText read = ReadIdText(&q.host.play.db(), q.host.play.world.events, arg, kind);
    // «this» gives the run's event, which is -1 when the run is invalid.
    if (read.how == IdText::This) return RunEvent(engine, run);
    if (read.how == IdText::Number) return read.value;
    const int found = read.value;
    if (read.how == IdText::None) {
        Report(q, IdErrorUtf8(kind), arg);
        return std::nullopt;
    }
    // Later executions of the statement read the number from its remainder.
    if (std::string* rem = engine.CurrentRemainder(run))
        ReplaceAllNoCase(*rem, arg, NumText(found).view());
    return found;
}

std::vector<std::string> ReadCommaList(std::string_view text, int k) {
    std::vector<std::string> out;
    if (k <= 0) return out;
    out.reserve(size_t(k));
    // The first k - 1 values are cut at commas. With k = 3, "a, b" gives "a", then "" because no
    // comma is left, and finally "b".
    for (int i = 0; i < k - 1; ++i) {
        size_t p = text.find(',');
        if (p == std::string_view::npos) {
            out.emplace_back();
        } else {
            out.emplace_back(TrimView(text.substr(0, p)));
            text.remove_prefix(p + 1);
        }
    }
    out.emplace_back(TrimView(text));
    return out;
}

void ApplySetFace(TScriptRun& engine, std::string& text) {
    constexpr std::string_view kPrefix = "setface(";
    std::string pattern;
    for (;;) {
        size_t p = text.find(kPrefix);
        if (p == std::string::npos) return;
        size_t close = text.find(')', p + kPrefix.size());
        if (close == std::string::npos) return;
        // The pattern is copied because the replacement below rewrites text.
        pattern.assign(text, p, close + 1 - p);
        std::string_view inner = std::string_view(pattern).substr(kPrefix.size(), close - p - kPrefix.size());
        size_t comma = inner.find(',');
        // With no comma, the file stays empty and the whole inner text is the index.
        std::string_view file = comma == std::string_view::npos ? std::string_view() : TrimView(inner.substr(0, comma));
        std::string_view index = TrimView(comma == std::string_view::npos ? inner : inner.substr(comma + 1));
        int32_t n = 0;
        if (auto v = ReadNumber(index)) {
            n = *v;
        } else {
            // The leading digits are summed and capped at INT32_MAX: "12ab" gives 12, and an index
            // with no leading digit gives 0.
            int64_t acc = 0;
            for (size_t i = 0; i < index.size() && index[i] >= '0' && index[i] <= '9' && acc <= INT32_MAX; ++i)
                acc = acc * 10 + (index[i] - '0');
            n = static_cast<int32_t>(acc > INT32_MAX ? INT32_MAX : acc);
        }
        // Each setface in the text overwrites the face, so the last one found wins.
        engine.faceFile.assign(file);
        engine.faceIndex = n;
        // The found occurrence matches its own pattern, so the text shrinks.
        ReplaceAllNoCase(text, pattern, {});
    }
}

void ReportScriptError(TScriptRun& engine, int run, const std::string& text) {
    int event = -1, page = -1, line = 0;
    if (engine.validRun(run)) {
        const EventRun& r = engine.runs[size_t(run)];
        event = r.event;
        page = r.page;
        line = r.line;
    }
    // Page and line are stored counting from 0 and are shown counting from 1.
    std::string full = text + " (EventID: " + std::to_string(event) + ", oldal: " + std::to_string(page + 1) +
                       ", sor: " + std::to_string(line + 1) + ")";
    // Recording stops at kMaxRecorded, while the message is still shown every time.
    if (engine.errors.size() < TScriptRun::kMaxRecorded) engine.errors.push_back(full);
    // Nothing is shown when the platform has no message sink; the text is then only recorded.
    if (Platform& platform = engine.host().play.platform; platform.messages) platform.messages->ShowMessage(full);
}

}  // namespace rw
