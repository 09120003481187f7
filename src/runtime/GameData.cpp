#include "runtime/GameData.h"

#include <cstdio>

namespace rw {

void HeroRecord::read(ByteReader& r) {
    ReadShort(r, name); ReadShort(r, face); r.bytes(reserved142, 2);
    light.r = r.i32(); light.g = r.i32(); light.b = r.i32();
    ap.read(r);
    inParty = r.u8(); reserved237 = r.u8();
    hp = r.u16(); hpMax = r.u16(); mp = r.u16(); mpMax = r.u16();
    r.bytes(reserved246, 2); exp = r.i32(); level = r.u8(); r.bytes(reserved253, 3);
}
void HeroRecord::write(ByteWriter& w) const {
    WriteShort(w, name); WriteShort(w, face); w.bytes(reserved142, 2);
    w.i32(light.r); w.i32(light.g); w.i32(light.b);
    ap.write(w);
    w.u8(inParty); w.u8(reserved237);
    w.u16(hp); w.u16(hpMax); w.u16(mp); w.u16(mpMax);
    w.bytes(reserved246, 2); w.i32(exp); w.u8(level); w.bytes(reserved253, 3);
}

void ItemRecord::read(ByteReader& r) {
    ReadShort(r, name); ReadShort(r, description); ReadShort(r, picture); ReadShort(r, useScript);
    count = r.u8(); r.bytes(reserved525, 3); usage = r.u8(); reserved529 = r.u8();
}
void ItemRecord::write(ByteWriter& w) const {
    WriteShort(w, name); WriteShort(w, description); WriteShort(w, picture); WriteShort(w, useScript);
    w.u8(count); w.bytes(reserved525, 3); w.u8(usage); w.u8(reserved529);
}

void AnimationRecord::read(ByteReader& r) {
    left = r.i32(); top = r.i32(); right = r.i32(); bottom = r.i32();
    frames = r.u8(); r.bytes(reserved17, 3); speed = r.i32();
    sheet = r.u8(); drawOrder = r.u8(); next = r.u16();
    ReadShort(r, name);
    lightR = r.i8(); lightG = r.i8(); lightB = r.i8();
}
void AnimationRecord::write(ByteWriter& w) const {
    w.i32(left); w.i32(top); w.i32(right); w.i32(bottom);
    w.u8(frames); w.bytes(reserved17, 3); w.i32(speed);
    w.u8(sheet); w.u8(drawOrder); w.u16(next);
    WriteShort(w, name);
    w.i8(lightR); w.i8(lightG); w.i8(lightB);
}

GameDatabase::GameDatabase() {
    formatTag.set("GM001");
    revision.set("b0001");
}

void GameDatabase::ChangeItemCount(int n, int delta) {
    ItemRecord* it = item(n);
    if (!it) return;
    int c = it->count;
    if (delta > 0) {
        long long s = static_cast<long long>(c) + delta;
        it->count = static_cast<uint8_t>(s >= 100 ? 99 : s);
    } else {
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
    if (!r.ok() || tag.raw[0] != 5 || tag.str() != "GM001") {
        res.status = GameDataParse::WrongVersion;
        res.error = Hu(kMsgWrongVersion);
        return res;
    }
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
    return std::move(w.buffer());
}

}  // namespace rw
