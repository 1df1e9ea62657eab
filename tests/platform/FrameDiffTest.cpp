/*
 * Checks that findChanges turns the cells that differ between two frames into spans of row, first
 * column and last column, in row order, and looks only at the rows in the given mask.
 */
#include <gtest/gtest.h>

#include "platform/terminal/FrameDiff.h"

namespace gq::platform {
namespace {

TEST(FrameDiff, RunsOfChangedCellsRowByRow) {
  Frame shown{}, wanted{};
  auto change = [&](int row, int column) { wanted[static_cast<std::size_t>(row * kColumns + column)].glyph = 'x'; };
  change(0, 0);
  change(0, 1);
  change(0, 5);
  change(3, 79);
  change(4, 0);
  for (int column = 0; column < kColumns; ++column) change(24, column);
  // Starts with a stale span, which must be gone afterwards: the result replaces the contents.
  std::vector<Span> spans{{9, 9, 9}};
  findChanges(shown, wanted, kAllRows, spans);
  // Cells 3,79 and 4,0 are neighbours in the array, yet a span never crosses a row end.
  const std::vector<Span> expected{{0, 0, 1}, {0, 5, 5}, {3, 79, 79}, {4, 0, 0}, {24, 0, 79}};
  EXPECT_EQ(spans, expected);
  wanted[5].pen.bg = 3;  // a pen change alone is a change
  findChanges(shown, wanted, kAllRows, spans);
  EXPECT_EQ(spans[1], (Span{0, 5, 5}));
  findChanges(wanted, wanted, kAllRows, spans);
  EXPECT_TRUE(spans.empty());
  findChanges(shown, wanted, rowBit(3) | rowBit(24), spans);
  const std::vector<Span> inTheRowsGiven{{3, 79, 79}, {24, 0, 79}};
  EXPECT_EQ(spans, inTheRowsGiven) << "the rows not given are taken as equal";
}

}  // namespace
}  // namespace gq::platform
