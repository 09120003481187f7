// The one comparison of a drawn picture with its stored golden image.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/Image.h"

namespace rwtest {

// True when `got` has the size of the stored picture `goldenPath` and at
// most one pixel in 1000 has a colour channel more than 3 steps away (a few
// polygon edges fall on other pixels when the drawing changes slightly).
// Otherwise the picture drawn now is written into the build folder as
// "actual_<file name>" and the result says where. With RW3D_UPDATE_GOLDEN=1
// the picture drawn now replaces the stored one.
// The stored picture `name` of test folder `folder` (tests/<folder>/golden/).
std::string GoldenPath(const std::string& folder, const std::string& name);

::testing::AssertionResult MatchesGolden(const rw::Image& got, const std::string& goldenPath);

}  // namespace rwtest
