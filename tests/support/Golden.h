// The one comparison of a drawn picture with its stored golden image.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/Image.h"

namespace rwtest {

// The stored picture `name` of test folder `folder` (tests/<folder>/golden/).
std::string GoldenPath(const std::string& folder, const std::string& name);

// How far a drawn picture may stray from its golden image: a pixel is off
// when a colour channel is more than `channelSteps` away, and one pixel in
// `pixelsPerOutlier` may be off (a few polygon edges fall on other pixels
// when the drawing changes slightly).
struct GoldenTolerance {
    int channelSteps = 3;
    size_t pixelsPerOutlier = 1000;
};

// True when `got` has the size of the stored picture `goldenPath` and no
// more pixels are off than `tolerance` allows.
// Otherwise the picture drawn now is written into the build folder as
// "actual_<file name>" and the result says where. With RW3D_UPDATE_GOLDEN=1
// the picture drawn now replaces the stored one.
::testing::AssertionResult MatchesGolden(const rw::Image& got, const std::string& goldenPath,
                                         GoldenTolerance tolerance = {});

}  // namespace rwtest
