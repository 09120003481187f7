#include "world/GameData.h"

#include <cstdio>

#include "common/Fields.h"

namespace rw {

namespace {
constexpr const char* kFormatTag = "GM001";
constexpr const char* kRevision = "b0001";
}  // namespace

void HeroRecord::read(ByteReader& r) { FieldIn<ByteReader> io{r}; HeroFields(io, *this); }
void HeroRecord::write(ByteWriter& w) const { FieldOut<ByteWriter> io{w}; HeroFields(io, *this); }
void ItemRecord::read(ByteReader& r) { FieldIn<ByteReader> io{r}; ItemFields(io, *this); }
void ItemRecord::write(ByteWriter& w) const { FieldOut<ByteWriter> io{w}; ItemFields(io, *this); }

GameDatabase::GameDatabase() {
    formatTag.set(kFormatTag);
    revision.set(kRevision);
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

namespace {
// The file's top-level parts in file order: the header (format tag and
// revision label), then the seven tables at their full sizes, each named for
// the message about a file that ends inside it. This one list drives the
// reader and the writer.
template <class IO, class D>
void GameDataParts(IO& io, D& db) {
    io.header(db.formatTag, db.revision);
    io.table("kapcsolók", [&] { io.raw(db.switches.data(), db.switches.size(), "switches"); });
    io.table("kapcsolónevek", [&] { for (auto& n : db.switchNames) io.str(n); });
    io.table("változók", [&] { for (auto& v : db.variables) io.i32(v); });
    io.table("változónevek", [&] { for (auto& n : db.variableNames) io.str(n); });
    io.table("animációk", [&] { for (int i = 1; i <= kAnimationCount; ++i) io.record(db.animations[size_t(i)]); });
    io.table("hősök", [&] { for (int i = 1; i <= kHeroCount; ++i) io.record(db.heroes[size_t(i)]); });
    io.table("tárgyak", [&] { for (int i = 1; i <= kItemCount; ++i) io.record(db.items[size_t(i)]); });
}

// Reads the tables in order and stops at the first one the file ends in;
// the tables before it hold the file's contents, the ones after it stay as
// they were. Another format tag changes nothing.
struct GameDataIn : FieldIn<ByteReader> {
    GameDataParse& res;
    size_t fileSize;

    void header(ShortStr<5>& formatTag, ShortStr<5>& revision) {
        ShortStr<5> tag;
        str(tag);
        if (!r.ok() || tag.raw[0] != 5 || tag.str() != kFormatTag) {
            res.status = GameDataParse::WrongVersion;
            res.error = Hu(kMsgWrongVersion);
            return;
        }
        formatTag = tag;
        str(revision);
    }
    template <class F>
    void table(const char* name, F&& fields) {
        if (res.status != GameDataParse::Ok) return;
        fields();
        if (r.ok()) return;
        // A short file is named by the table it ends in and the byte where
        // it ends (the first one missing).
        char buf[200];
        std::snprintf(buf, sizeof buf, " (%s, %zu. bájt)", name, fileSize);
        res.status = GameDataParse::Damaged;
        res.offset = fileSize;
        res.error = Hu(std::string("A gamedata.vx3 fájl sérült vagy csonka") + buf);
    }
};

// The writer always writes this program's format tag and revision label.
struct GameDataOut : FieldOut<ByteWriter> {
    void header(const ShortStr<5>&, const ShortStr<5>&) {
        ShortStr<5> tag, revision;
        tag.set(kFormatTag);
        revision.set(kRevision);
        str(tag);
        str(revision);
    }
    template <class F>
    void table(const char*, F&& fields) { fields(); }
};
}  // namespace

GameDataParse ParseGameData(const std::vector<uint8_t>& bytes, GameDatabase& db) {
    GameDataParse res;
    ByteReader r(bytes);
    GameDataIn io{{r}, res, bytes.size()};
    GameDataParts(io, db);
    if (res.status != GameDataParse::Ok) return res;
    // A hero's emitted light out of its range is damage, named at its byte.
    constexpr size_t kHeroesAt = 12 + kSwitchCount + kSwitchCount * 26 + kVariableCount * 4 + kVariableCount * 26 +
                                 kAnimationCount * AnimationRecord::kSize;
    constexpr size_t kLightAt = 21 + 121 + 2;
    for (int h = 1; h <= kHeroCount; ++h) {
        const Rgb& c = db.heroes[size_t(h)].light;
        const int32_t ch[3] = {c.r, c.g, c.b};
        for (size_t k = 0; k < 3; ++k) {
            if (ch[k] >= -kEmittedLightLimit && ch[k] <= kEmittedLightLimit) continue;
            res.status = GameDataParse::Damaged;
            res.offset = kHeroesAt + size_t(h - 1) * HeroRecord::kSize + kLightAt + 4 * k;
            char buf[200];
            std::snprintf(buf, sizeof buf, "hibás hősfény: %d (%d. hős, %zu. bájt)", int(ch[k]), h, res.offset);
            res.error = Hu(std::string("A gamedata.vx3 fájl sérült: ") + buf);
            return res;
        }
    }
    return res;
}

std::vector<uint8_t> BuildGameData(const GameDatabase& db) {
    ByteWriter w;
    w.reserve(kGameDataFileSize);
    GameDataOut io{{w}};
    GameDataParts(io, db);
    return std::move(w.buffer());
}

}  // namespace rw
