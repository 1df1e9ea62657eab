#include <gtest/gtest.h>

#include "platform/terminal/ColourIndex.h"

namespace gq::platform {
namespace {

TEST(ColourIndex, NearestXtermAndAnsiIndexOfEachColour) {
  // Worked out by hand from the cube levels 0,95,135,175,215,255 and the grey
  // ramp 8+10n: brown AA5500h is 130, light grey AAAAAAh the grey 248.
  const int xterm[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(xterm256Index(c), xterm[c]) << c;
    EXPECT_EQ(ansiIndex(c), ansi[c]) << c;
  }
}

}  // namespace
}  // namespace gq::platform
