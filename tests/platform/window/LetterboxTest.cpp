/*
 * Checks that letterbox centres a 720x400 picture at the largest whole multiple that fits, or
 * shrinks it in proportion in a smaller area.
 */
#include <gtest/gtest.h>

#include "platform/window/Letterbox.h"

namespace gq::platform {
namespace {

TEST(Letterbox, WholeMultiplesCentredOrShrunkToFit) {
  struct Case {
    int areaWidth, areaHeight;
    Placement expected;
  };
  // 1439 is one short of 2 * 720, so the scale drops to 1, and the left margin 719 / 2 rounds down
  // to 359.
  const Case cases[] = {
      {720, 400, {0, 0, 720, 400}},        {1440, 800, {0, 0, 1440, 800}},
      {1500, 900, {30, 50, 1440, 800}},    {1439, 800, {359, 200, 720, 400}},
      {2160, 900, {360, 50, 1440, 800}},   {360, 400, {0, 100, 360, 200}},
      {720, 300, {90, 0, 540, 300}},       {3000, 1200, {420, 0, 2160, 1200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.areaWidth << "x" << c.areaHeight);
    EXPECT_EQ(letterbox(c.areaWidth, c.areaHeight, 720, 400), c.expected);
  }
}

}  // namespace
}  // namespace gq::platform
