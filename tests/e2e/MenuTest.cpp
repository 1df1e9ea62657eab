#include <gtest/gtest.h>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

void writeIntro(const TempDir& dir) { dir.write("INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes)); }

TEST(MenuScreen, TextsPositionsAndColours) {
  TempDir dir;
  writeIntro(dir);
  dir.write("CAVE.\xFF", "C\r\n.GQL\r\n");
  dir.write("forest.\xC2\xA0", "F\r\n.GQL\r\n");
  dir.mkdir("ATTIC.\xFF");
  dir.write("NOTES.TXT", "x");
  PtySession s(dir.path());
  ASSERT_TRUE(captionShown(s));
  s.send(" ");
  ASSERT_TRUE(s.waitForText(20, 28, "Press <Q> anytime to return here"));
  s.settle();
  EXPECT_TRUE(shownIn(s, 2, 35, "Glimmerquill", 2, 0));
  EXPECT_TRUE(shownIn(s, 3, 1, std::string(79, '='), 1, 0));
  EXPECT_EQ(s.text(3, 80, 1), " ");
  EXPECT_TRUE(shownIn(s, 4, 37, "Q to Quit", 3, 0));
  EXPECT_TRUE(shownIn(s, 8, 24, "Availiable stories on this drive", 6, 0));
  EXPECT_EQ(s.text(9, 1, 80), std::string(80, ' '));
  EXPECT_TRUE(shownIn(s, 10, 1, "ATTIC   .?  <DIR> CAVE    .?        FOREST  .?", 7, 0));
  EXPECT_EQ(s.cell(10, 10).glyph, U'\u00A0');
  EXPECT_EQ(s.text(11, 1, 2).substr(0, 1), " ");
  EXPECT_NE(s.text(11, 1, 40).find("Bytes free"), std::string::npos);
  EXPECT_TRUE(shownIn(s, 19, 1, std::string(78, '='), 1, 0));
  EXPECT_TRUE(shownIn(s, 20, 28, "Press <Q> anytime to return here", 6, 0));
  for (int row : {1, 5, 7, 12, 18, 21, 25}) EXPECT_EQ(s.text(row, 1, 80), std::string(80, ' ')) << row;
  s.send("q\r");
  EXPECT_EQ(s.waitExit(), 0);
}

TEST(MenuScreen, NoStory) {
  TempDir dir;
  writeIntro(dir);
  PtySession s(dir.path());
  ASSERT_TRUE(captionShown(s));
  s.send(" ");
  ASSERT_TRUE(s.waitForText(10, 1, "File Not Found"));
  s.settle();
  EXPECT_TRUE(shownIn(s, 2, 35, "Glimmerquill", 2, 0));
  EXPECT_TRUE(shownIn(s, 9, 1, "C:\\", 7, 0));
  EXPECT_TRUE(shownIn(s, 10, 1, "File Not Found", 7, 0));
  for (int row : {8, 11, 19, 20}) EXPECT_EQ(s.text(row, 1, 80), std::string(80, ' ')) << row;
  s.send("q\r");
  EXPECT_EQ(s.waitExit(), 0);
}

}  // namespace
}  // namespace gq::test
