/*
 * Reads and writes the game database file: a five-character format tag and a revision, then the
 * switches, switch names, variables, variable names and the animation, hero and item tables,
 * always in that order. Hero and item records are described once by field lists that both the
 * reader and the writer walk, so the byte layout of the two directions cannot drift apart.
 * ParseGameData checks the tag before it touches the database, then checks the reader after each
 * table and stops at the first short one, naming the table and the offset. BuildGameData writes
 * the same sequence with a fixed tag and revision, and ChangeItemCount keeps an item's count
 * within 0..99.
 */
#include "runtime/GameData.h"

#include <cstdio>

#include "common/Fields.h"

namespace rw {

namespace {
// Each record's fields, listed once in file order; the list drives both the
// reader and the writer (see common/Fields.h).
template <class IO, class H>
void HeroFields(IO& io, H& h) {
    // The call order here is the byte order of the record in the file; the reserved fields go
    // through raw() in both directions, so their bytes are read in and written back out unchanged.
    io.str(h.name); io.str(h.face); io.raw(h.reserved142, 2);
    RgbFields(io, h.light);
    AppearanceFields(io, h.ap);
    io.u8(h.inParty); io.u8(h.reserved237);
    io.u16(h.hp); io.u16(h.hpMax); io.u16(h.mp); io.u16(h.mpMax);
    io.raw(h.reserved246, 2); io.i32(h.exp); io.u8(h.level); io.raw(h.reserved253, 3);
}

template <class IO, class I>
void ItemFields(IO& io, I& it) {
    io.str(it.name); io.str(it.description); io.str(it.picture); io.str(it.useScript);
    io.u8(it.count); io.raw(it.reserved525, 3); io.u8(it.usage); io.u8(it.reserved529);
}
}  // namespace

// Each direction wraps the stream in its own adapter (FieldIn or FieldOut) and runs the same field
// list, so read and write cover the same bytes in the same order.
void HeroRecord::read(ByteReader& r) { FieldIn<ByteReader> io{r}; HeroFields(io, *this); }
void HeroRecord::write(ByteWriter& w) const { FieldOut<ByteWriter> io{w}; HeroFields(io, *this); }
void ItemRecord::read(ByteReader& r) { FieldIn<ByteReader> io{r}; ItemFields(io, *this); }
void ItemRecord::write(ByteWriter& w) const { FieldOut<ByteWriter> io{w}; ItemFields(io, *this); }

GameDatabase::GameDatabase() {
    formatTag.set("GM001");
    revision.set("b0001");
}

// When item(n) gives no record, nothing changes. A delta of 0 takes the second branch with s == c,
// so the count stays as it is.
void GameDatabase::ChangeItemCount(int n, int delta) {
    ItemRecord* it = item(n);
    if (!it) return;
    int c = it->count;
    if (delta > 0) {
        // The sum is taken in long long so a delta near INT_MAX cannot overflow int; anything from
        // 100 up becomes 99, e.g. 95 + 10 = 105 gives 99.
        long long s = static_cast<long long>(c) + delta;
        it->count = static_cast<uint8_t>(s >= 100 ? 99 : s);
    } else {
        // The delta is negated in long long, so INT_MIN does not overflow; results below zero
        // become 0, e.g. 3 - 5 gives 0.
        long long s = static_cast<long long>(c) - (-static_cast<long long>(delta));
        it->count = static_cast<uint8_t>(s < 0 ? 0 : s);
    }
}

GameDataParse ParseGameData(const std::vector<uint8_t>& bytes, GameDatabase& db) {
    GameDataParse res;
    ByteReader r(bytes);
    ShortStr<5> tag;
    ReadShort(r, tag);
    ShortStr<5> expect;
    expect.set("GM001");
    // The tag must have a length byte of exactly 5 and the text "GM001"; a file shorter than the
    // tag fails here too, through r.ok().
    if (!r.ok() || tag.raw[0] != 5 || tag.str() != "GM001") {
        res.status = GameDataParse::WrongVersion;
        res.error = Hu(kMsgWrongVersion);
        return res;
    }
    // From here on db is written table by table, so a file that turns out short leaves the tables
    // read before the break already in db.
    db.formatTag = tag;
    ReadShort(r, db.revision);
    // A short file is named by the table it ends in and the byte where it
    // ends (the first one missing).
    auto check = [&](const char* what) {
        if (r.ok()) return true;
        const size_t at = bytes.size();
        char buf[200];
        std::snprintf(buf, sizeof buf, " (%s, %zu. bájt)", what, at);
        res.status = GameDataParse::Damaged;
        res.offset = at;
        res.error = Hu(std::string("A gamedata.vx3 fájl sérült vagy csonka") + buf);
        return false;
    };
    r.bytes(db.switches.data(), db.switches.size(), "switches");
    if (!check("kapcsolók")) return res;
    for (auto& n : db.switchNames) ReadShort(r, n);
    if (!check("kapcsolónevek")) return res;
    for (auto& v : db.variables) v = r.i32();
    if (!check("változók")) return res;
    for (auto& n : db.variableNames) ReadShort(r, n);
    if (!check("változónevek")) return res;
    // Animation, hero and item tables are filled from index 1; slot 0 of each is never read or
    // written.
    for (int i = 1; i <= kAnimationCount; ++i) db.animations[size_t(i)].read(r);
    if (!check("animációk")) return res;
    for (int i = 1; i <= kHeroCount; ++i) db.heroes[size_t(i)].read(r);
    if (!check("hősök")) return res;
    for (int i = 1; i <= kItemCount; ++i) db.items[size_t(i)].read(r);
    if (!check("tárgyak")) return res;
    return res;
}

std::vector<uint8_t> BuildGameData(const GameDatabase& db) {
    ByteWriter w;
    w.reserve(kGameDataFileSize);
    // The tag and revision are constants, not db.formatTag and db.revision, so a database read
    // with another revision string is always written back with this one.
    ShortStr<5> tag; tag.set("GM001");
    ShortStr<5> rev; rev.set("b0001");
    WriteShort(w, tag);
    WriteShort(w, rev);
    w.bytes(db.switches.data(), db.switches.size());
    for (auto& n : db.switchNames) WriteShort(w, n);
    for (auto v : db.variables) w.i32(v);
    for (auto& n : db.variableNames) WriteShort(w, n);
    for (int i = 1; i <= kAnimationCount; ++i) db.animations[size_t(i)].write(w);
    for (int i = 1; i <= kHeroCount; ++i) db.heroes[size_t(i)].write(w);
    for (int i = 1; i <= kItemCount; ++i) db.items[size_t(i)].write(w);
    // The buffer is moved out of the writer rather than copied.
    return std::move(w.buffer());
}

}  // namespace rw
