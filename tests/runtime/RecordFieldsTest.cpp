// Every fixed-size binary record reads exactly its size and writes back the
// very bytes it read: reader and writer agree on order, size and the bytes
// the game itself does not use.
#include <gtest/gtest.h>

#include <vector>

#include "world/GameData.h"
#include "runtime/Pictures.h"
#include "script/ScriptUnit.h"
#include "world/Cell.h"

namespace rw {
namespace {

// A byte pattern with no two neighbours alike and no run of zeros, so a
// shifted, dropped or swapped field changes what is written.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(1 + (i * 7 + i / 251) % 251);
    return v;
}

template <class Rec>
void ExpectRoundTrip(size_t size, const char* name) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = Pattern(size + 5);   // a little more than the record
    ByteReader r(bytes);
    Rec rec;
    rec.read(r);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.pos(), size);
    ByteWriter w;
    rec.write(w);
    EXPECT_EQ(w.buffer(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(size)));
    // A record one byte short fails instead of reading past the end.
    ByteReader shortR(bytes.data(), size - 1);
    Rec partial;
    partial.read(shortR);
    EXPECT_FALSE(shortR.ok());
}

TEST(RecordFields, EachRecordReadsItsSizeAndWritesBackTheSameBytes) {
    ExpectRoundTrip<Appearance>(Appearance::kSize, "appearance");
    ExpectRoundTrip<wmap>(wmap::kStoredSize, "cell");
    ExpectRoundTrip<MapSettings>(MapSettings::kSize, "map settings");
    ExpectRoundTrip<HeroRecord>(HeroRecord::kSize, "hero");
    ExpectRoundTrip<ItemRecord>(ItemRecord::kSize, "item");
    ExpectRoundTrip<AnimationRecord>(AnimationRecord::kSize, "animation");
    ExpectRoundTrip<EventRun>(EventRun::kSize, "event run");
    ExpectRoundTrip<PictureRecord>(PictureRecord::kSize, "picture");
}

TEST(RecordFields, UncheckedCellCursorMatchesTheCheckedOne) {
    const std::vector<uint8_t> bytes = Pattern(wmap::kStoredSize);
    RawIn in{bytes.data()};
    wmap fast;
    fast.read(in);
    EXPECT_EQ(in.p - bytes.data(), std::ptrdiff_t(wmap::kStoredSize));
    std::vector<uint8_t> out(wmap::kStoredSize);
    RawOut o{out.data()};
    fast.write(o);
    EXPECT_EQ(out, bytes);
}

}  // namespace
}  // namespace rw
