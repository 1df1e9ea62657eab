/*
 * Takes one program in a pseudo-terminal through four sizes and checks where a picture with a
 * marked glyph in two opposite corners lands. The redraw comes some time after a size change, so
 * each resize is followed by a wait before cells are counted.
 */
#include <gtest/gtest.h>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

int countOf(const PtySession& s, char32_t glyph) {
  int n = 0;
  for (int row = 1; row <= s.rows(); ++row)
    for (int column = 1; column <= s.columns(); ++column) n += s.cell(row, column).glyph == glyph;
  return n;
}

// A resize draws the whole picture again, centred in the new size, and leaves
// nothing of the old one in the margins.
TEST(Resize, ThePictureIsCentredAgainInTheNewSize) {
  TempDir dir;
  ScreenData screen(' ', 0x07);
  screen.put(1, 1, '@', 0x0A);
  screen.put(25, 80, 'Z', 0x1C);
  dir.write("INTRO.GQL", screenImage(screen.bytes));
  PtySession s(dir.path(), 30, 100);
  ASSERT_TRUE(captionShown(s, 2, 10));
  // 30x100 leaves 5 spare rows and 20 spare columns; half of each, rounded down, puts the origin
  // at 2 and 10, so Z moves from (25, 80) to (27, 90).
  ASSERT_TRUE(s.waitFor([&] { return s.cell(27, 90).glyph == U'Z'; }));
  s.resize(27, 90);
  ASSERT_TRUE(s.waitFor([&] { return s.cell(26, 85).glyph == U'Z' && s.cell(2, 6).glyph == U'@'; }));
  EXPECT_TRUE(captionShown(s, 1, 5));
  EXPECT_EQ(countOf(s, U'@'), 1);
  EXPECT_EQ(countOf(s, U'Z'), 1);
  // Attribute 0x1C has background 1 in its high nibble.
  EXPECT_EQ(paletteIndex(s.cell(26, 85).bg), kXtermOfCga[1]);
  EXPECT_EQ(s.text(1, 1, 90), std::string(90, ' '));
  s.resize(20, 70);
  ASSERT_TRUE(s.waitForText(1, 1, "Glimmerquill needs a terminal of 80x25; this one is 70x20."));
  EXPECT_EQ(countOf(s, U'Z'), 0);
  s.resize(25, 80);
  ASSERT_TRUE(s.waitFor([&] { return s.cell(25, 80).glyph == U'Z' && s.cell(1, 1).glyph == U'@'; }));
  EXPECT_EQ(leaveAndQuit(s, "k"), 0);
}

}  // namespace
}  // namespace gq::test
