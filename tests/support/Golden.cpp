/*
 * Compares a drawn picture with a stored PNG under tests/<folder>/golden, counting pixels whose
 * colour channels stray past the tolerance. When the golden image is missing, has another size or
 * has too many off pixels, the picture drawn now is written to the build folder as actual_<name>
 * for inspection. With RW3D_UPDATE_GOLDEN=1 the drawn picture overwrites the golden image instead
 * of being compared.
 */
#include "support/Golden.h"

#include <cstdlib>
#include <filesystem>

namespace rwtest {

std::string GoldenPath(const std::string& folder, const std::string& name) {
    return std::string(RW3D_SOURCE_DIR) + "/tests/" + folder + "/golden/" + name;
}

::testing::AssertionResult MatchesGolden(const rw::Image& got, const std::string& goldenPath,
                                         GoldenTolerance tolerance) {
    const std::string name = std::filesystem::path(goldenPath).filename().string();
    const std::string actual = std::string(RW3D_BIN_DIR) + "/actual_" + name;
    // Only the exact value "1" switches to updating, and the test then passes whether or not the
    // old file differed.
    if (const char* u = std::getenv("RW3D_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        if (!rw::WritePng(goldenPath, got)) return ::testing::AssertionFailure() << "cannot write " << goldenPath;
        return ::testing::AssertionSuccess() << "wrote " << goldenPath;
    }
    rw::Image want;
    if (!rw::LoadImageFile(goldenPath, want)) {
        rw::WritePng(actual, got);
        return ::testing::AssertionFailure() << "no golden image " << goldenPath << "; the picture drawn now is in "
                                             << actual << " (look at it, then copy it there)";
    }
    if (want.width != got.width || want.height != got.height) {
        rw::WritePng(actual, got);
        return ::testing::AssertionFailure() << name << ": drawn " << got.width << " x " << got.height
                                             << ", stored " << want.width << " x " << want.height << "; see " << actual;
    }
    size_t off = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            const uint8_t* a = got.pixel(x, y);
            const uint8_t* b = want.pixel(x, y);
            // Only the three colour channels are compared, so alpha is ignored, and a pixel counts
            // once however many channels are off.
            for (int c = 0; c < 3; ++c)
                if (std::abs(int(a[c]) - int(b[c])) > tolerance.channelSteps) {
                    ++off;
                    break;
                }
        }
    // Integer division: a 320 x 240 picture allows 76 off pixels, and a picture under 1000 pixels
    // allows none.
    const size_t allowed = size_t(got.width) * size_t(got.height) / tolerance.pixelsPerOutlier;
    if (off > allowed) {
        rw::WritePng(actual, got);
        return ::testing::AssertionFailure() << name << ": " << off << " pixels differ (at most " << allowed
                                             << "); the picture drawn now is in " << actual;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace rwtest
