#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

// A page of every glyph in colours of its own, its name at the top left.
ScreenData storyPage(const std::string& name, unsigned seed) {
  ScreenData page(' ', 0x07);
  for (int row = 2; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      const unsigned n = seed * 7919u + static_cast<unsigned>(row * 80 + column);
      page.put(row, column, static_cast<std::uint8_t>(n * 37u % 256u), static_cast<std::uint8_t>((n / 3u) % 128u));
    }
  page.text(1, 1, name + "    ", 0x1E);
  return page;
}

struct Story {
  Story() {
    dir.write("INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes));
    dir.write("TRAIL.\xFF", "T\r\n.GQL\r\n");
    unsigned seed = 1;
    for (const std::string key : {"T", "T2", "T23", "T231"}) {
      pages.push_back(storyPage(key, seed++));
      dir.write(key + ".GQL", screenImage(pages.back().bytes));
    }
  }
  TempDir dir;
  std::vector<ScreenData> pages;
};

bool menuShown(PtySession& s) {
  return s.waitFor([&] { return s.text(20, 28, 32) == "Press <Q> anytime to return here" && blankRows(s, 21, 25); });
}

TEST(StoryReading, ThreePagesCellByCellThenBackToTheMenu) {
  Story story;
  PtySession s(story.dir.path());
  ASSERT_TRUE(captionShown(s));
  s.send("x");
  ASSERT_TRUE(menuShown(s));
  EXPECT_EQ(s.text(10, 1, 10), "TRAIL   .?");  // ? : the no-break space of code 255
  s.send("trail\r");
  ASSERT_TRUE(s.waitFor([&] { return pageShown(s, story.pages[0]); }));
  EXPECT_FALSE(s.cursorVisible());
  s.send("2");
  ASSERT_TRUE(s.waitFor([&] { return pageShown(s, story.pages[1]); }));
  s.send("3");
  ASSERT_TRUE(s.waitFor([&] { return pageShown(s, story.pages[2]); }));
  s.send("\033[C");  // Right: the default branch
  ASSERT_TRUE(s.waitFor([&] { return pageShown(s, story.pages[3]); }));
  s.send("%");
  ASSERT_TRUE(s.waitFor([&] { return pageShown(s, story.pages[2]); }));
  s.send("Q");
  ASSERT_TRUE(menuShown(s));
  EXPECT_TRUE(shownIn(s, 2, 35, "Glimmerquill", 2, 0));
  s.send("q\r");
  EXPECT_EQ(s.waitExit(), 0);
}

TEST(StoryReading, DeadEndKeepsThePageAndKeysTypedAheadAreKept) {
  Story story;
  PtySession s(story.dir.path());
  ASSERT_TRUE(captionShown(s));
  s.send("xtrail\r");
  ASSERT_TRUE(s.waitFor([&] { return pageShown(s, story.pages[0]); }));
  s.send("9");  // no such page
  s.send("2");  // typed while the first page is loaded again
  ASSERT_TRUE(s.waitFor([&] { return pageShown(s, story.pages[1]); }));
  s.send("q");
  ASSERT_TRUE(menuShown(s));
  s.send("Q\r");
  EXPECT_EQ(s.waitExit(), 0);
}

TEST(StoryReading, QuitFromAPageAndThePromptRestoresTheTerminal) {
  Story story;
  PtySession s(story.dir.path());
  ASSERT_TRUE(captionShown(s));
  s.send("xTrAiL\r");
  ASSERT_TRUE(s.waitFor([&] { return pageShown(s, story.pages[0]); }));
  s.send("q");
  ASSERT_TRUE(menuShown(s));
  s.send("q\r");
  ASSERT_EQ(s.waitExit(), 0);
  ASSERT_EQ(s.altScreenAtExit().size(), 25u);
  EXPECT_EQ(s.altScreenAtExit()[5], std::string(80, ' '));  // the prompt's row, cleared by Q
  expectRestored(s);
}

}  // namespace
}  // namespace gq::test
