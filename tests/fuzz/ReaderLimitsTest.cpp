// Values in a save that no game can reach are refused like other damage, so
// that they never meet a float-to-integer conversion or an integer overflow
// in the movement and the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "runtime/SaveGame.h"

namespace {

using rw::SaveData;

std::unique_ptr<SaveData> SmallSave() {
    auto d = std::make_unique<SaveData>();
    d->music.assign(SaveData::kMusicSize, 0);
    d->pictures.assign(SaveData::kPicturesSize, 0);
    d->eventsStored = true;
    d->events.resize(2);
    d->events[1].px = 32;
    d->events[1].py = 48;
    d->events[1].pz = 16;
    d->eye = rw::CamVec{10, 20, 30};
    return d;
}

TEST(SaveReaderLimits, ImpossibleCoordinatesAreRefused) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        void (*set)(SaveData&, double);
        double value;
        bool ok;
    } cases[] = {
        {"event x", [](SaveData& d, double v) { d.events[1].px = float(v); }, 16.0 * 65535, true},
        {"event x", [](SaveData& d, double v) { d.events[1].px = float(v); }, nan, false},
        {"event y", [](SaveData& d, double v) { d.events[1].py = float(v); }, -inf, false},
        {"event z", [](SaveData& d, double v) { d.events[0].pz = float(v); }, 1e30, false},
        {"jump height", [](SaveData& d, double v) { d.events[1].jumpHeight = float(v); }, inf, false},
        {"camera eye", [](SaveData& d, double v) { d.eye[1] = v; }, -3e6, true},
        {"camera eye", [](SaveData& d, double v) { d.eye[1] = v; }, std::nan(""), false},
        {"camera look", [](SaveData& d, double v) { d.look[2] = v; }, 1e300, false},
        {"camera offsets", [](SaveData& d, double v) { d.offsets[0] = v; }, -inf, false},
        // a map may give an event any speed, so its save keeps it: the
        // camera and the movement stay defined for any value instead
        {"event speed", [](SaveData& d, double v) { d.events[1].ap.speed = int32_t(v); }, 553648133, true},
        {"event speed", [](SaveData& d, double v) { d.events[0].ap.speed = int32_t(v); }, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + std::to_string(c.value));
        auto d = SmallSave();
        c.set(*d, c.value);
        auto back = std::make_unique<SaveData>();
        const rw::SaveParseResult r = rw::ParseSaveFile(rw::BuildSaveFile(*d), *back);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        if (!c.ok) {
            EXPECT_GT(r.offset, rw::SaveHeader::kSize);
        }
    }
}

}  // namespace
