// The game database: switches, variables, heroes, items and animations, and
// the "gamedata.vx3" file that stores them.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "common/Text.h"
#include "world/Animation.h"
#include "world/Cell.h"

namespace rw {

constexpr int kSwitchCount = 20000;
constexpr int kVariableCount = 20000;
constexpr int kHeroCount = 4;
constexpr int kItemCount = 1000;
constexpr size_t kGameDataFileSize = 1705668;

struct HeroRecord {
    ShortStr<20> name;
    ShortStr<120> face;          // file inside "faceset/"
    uint8_t reserved142[2] = {0, 0};
    Rgb light;                   // emitted light of the hero's event
    Appearance ap;               // look of the hero's event; facing at block offset 62
    uint8_t inParty = 0;
    uint8_t reserved237 = 0;
    uint16_t hp = 0, hpMax = 0, mp = 0, mpMax = 0;
    uint8_t reserved246[2] = {0, 0};
    int32_t exp = 0;
    uint8_t level = 0;
    uint8_t reserved253[3] = {0, 0, 0};

    static constexpr size_t kSize = 256;
    void read(ByteReader& r);
    void write(ByteWriter& w) const;
    bool operator==(const HeroRecord&) const = default;
};

struct ItemRecord {
    ShortStr<25> name;
    ShortStr<125> description;
    ShortStr<120> picture;       // file inside "items/"
    ShortStr<250> useScript;
    uint8_t count = 0;           // owned by the party, 0..99
    uint8_t reserved525[3] = {0, 0, 0};
    uint8_t usage = 0;           // 0 general, 1 on a hero, 2 equipment
    uint8_t reserved529 = 0;

    static constexpr size_t kSize = 530;
    void read(ByteReader& r);
    void write(ByteWriter& w) const;
    bool operator==(const ItemRecord&) const = default;
};

// Each record's fields, listed once in file order (see common/Fields.h),
// with their JSON names and places (common/JsonFields.h).
template <class IO, class H>
void HeroFields(IO& io, H& h) {
    using J = JsonName;
    io.str(h.name, J{.key = "name", .kind = J::Text, .order = 1});
    io.str(h.face, J{.key = "face", .kind = J::Text, .order = 2});
    io.raw(h.reserved142, 2, J{.key = "142", .kind = J::Reserved});
    JsonGroup(io, RgbJson("light", 10, -kEmittedLightLimit, kEmittedLightLimit), [&] { RgbFields(io, h.light); });
    JsonGroup(io, J{.key = "look", .kind = J::Object, .order = 11, .always = true}, [&] { AppearanceFields(io, h.ap); });
    io.u8(h.inParty, J{.key = "in_party", .kind = J::Flag, .order = 3});
    io.raw(&h.reserved237, 1, J{.key = "237", .kind = J::Reserved});
    io.u16(h.hp, J{.key = "hp", .order = 4});
    io.u16(h.hpMax, J{.key = "hp_max", .order = 5});
    io.u16(h.mp, J{.key = "mp", .order = 6});
    io.u16(h.mpMax, J{.key = "mp_max", .order = 7});
    io.raw(h.reserved246, 2, J{.key = "246", .kind = J::Reserved});
    io.i32(h.exp, J{.key = "exp", .order = 9});
    io.u8(h.level, J{.key = "level", .order = 8});
    io.raw(h.reserved253, 3, J{.key = "253", .kind = J::Reserved});
}

inline constexpr const char* kItemUsageJsonNames[3] = {"general", "on_hero", "equipment"};
template <class IO, class I>
void ItemFields(IO& io, I& it) {
    using J = JsonName;
    io.str(it.name, J{.key = "name", .kind = J::Text, .order = 1});
    io.str(it.description, J{.key = "description", .kind = J::Text, .order = 2});
    io.str(it.picture, J{.key = "picture", .kind = J::Text, .order = 3});
    io.str(it.useScript, J{.key = "script", .kind = J::Text, .order = 6});
    io.u8(it.count, J{.key = "count", .order = 5});
    io.raw(it.reserved525, 3, J{.key = "525", .kind = J::Reserved});
    io.u8(it.usage, J{.key = "usage", .kind = J::Named, .order = 4, .names = kItemUsageJsonNames, .nameCount = 3});
    io.raw(&it.reserved529, 1, J{.key = "529", .kind = J::Reserved});
}

// The five tables. Numbering follows the file: switches and variables from
// 0, heroes, items and animations from 1 (index 0 of those arrays is unused).
struct GameDatabase {
    ShortStr<5> formatTag;
    ShortStr<5> revision;
    std::array<uint8_t, kSwitchCount> switches{};
    std::array<ShortStr<25>, kSwitchCount> switchNames{};
    std::array<int32_t, kVariableCount> variables{};
    std::array<ShortStr<25>, kVariableCount> variableNames{};
    AnimationRecords animations{};
    std::array<HeroRecord, kHeroCount + 1> heroes{};
    std::array<ItemRecord, kItemCount + 1> items{};

    GameDatabase();

    AnimationRecord* animation(int n) { return n >= 1 && n <= kAnimationCount ? &animations[size_t(n)] : nullptr; }
    HeroRecord* hero(int n) { return n >= 1 && n <= kHeroCount ? &heroes[size_t(n)] : nullptr; }
    ItemRecord* item(int n) { return n >= 1 && n <= kItemCount ? &items[size_t(n)] : nullptr; }

    // Adds (positive delta) or subtracts (zero or negative delta) from an
    // item's count, kept within 0..99. Items outside 1..1000 are ignored.
    void ChangeItemCount(int item, int delta);
};

// Result of parsing a gamedata file.
struct GameDataParse {
    enum Status { Ok, WrongVersion, Damaged } status = Ok;
    std::string error;      // what is wrong, in Hungarian, with the offset
    size_t offset = 0;
};

// Parses a whole file image into `db` (a fresh object the caller swaps in).
GameDataParse ParseGameData(const std::vector<uint8_t>& bytes, GameDatabase& db);
// Builds the file image. Item counts are written as they are; the caller
// clears them first as saving requires.
std::vector<uint8_t> BuildGameData(const GameDatabase& db);

// The message shown for a file of another version (UTF-8 here; Hu() gives
// the Windows-1250 bytes).
inline constexpr const char* kMsgWrongVersion = "Eltérő verziószám!";

}  // namespace rw
