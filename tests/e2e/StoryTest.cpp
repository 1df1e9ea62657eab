#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <ctime>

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

// The keypad in application mode takes a page's branches as the digits do,
// whether terminfo names the key (xterm's kc1 is ESC O q, ka1 ESC O w) or not.
TEST(StoryReading, TheKeypadsDigitsTakeBranches) {
  struct Case {
    std::string keys;
    const char* branch;
  };
  const Case cases[] = {
      {"\033Or", "2"},
      {"\033O2r", "2"},
      {"\033Oq", "1"},
      {"\033Ow", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("ESC " + c.keys.substr(1));
    Story story;
    const ScreenData branchPage = storyPage(std::string("T") + c.branch, 9);
    story.dir.write(std::string("T") + c.branch + ".GQL", screenImage(branchPage.bytes));
    PtySession s(story.dir.path());
    ASSERT_TRUE(captionShown(s));
    s.send("xtrail\r");
    ASSERT_TRUE(s.waitFor([&] { return pageShown(s, story.pages[0]); }));
    s.send(c.keys);
    ASSERT_TRUE(s.waitFor([&] { return pageShown(s, branchPage); }));
    s.send("Q");
    ASSERT_TRUE(menuShown(s));
    s.send("q\r");
    EXPECT_EQ(s.waitExit(), 0);
  }
}

// The lowest descriptor number a process has not in use.
rlim_t lowestFreeDescriptor(pid_t pid) {
  rlim_t fd = 0;
  while (std::filesystem::exists("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd))) ++fd;
  return fd;
}

// The descriptors run out while a page is shown (the limit lowered from
// outside): the next page cannot be opened, the pages before neither, and
// the menu comes back with the stories of the folder it knows, whatever its
// time stamp: the host tells of its changes.
TEST(StoryReading, NoDescriptorLeftForAPageShowsNothingFalse) {
  if (kSanitizedBinary) GTEST_SKIP() << "the sanitizers need descriptors of their own";
  struct Case {
    const char* what;
    time_t folderTime;  // settled long ago, or newer than now
    const char* row10;
  };
  const Case cases[] = {{"a settled folder", 978307200, "TRAIL   ."},
                        {"a folder of a time to come", std::time(nullptr) + 3600, "TRAIL   ."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Story story;
    const timespec times[2] = {{0, UTIME_OMIT}, {c.folderTime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, story.dir.path().c_str(), times, 0), 0);
    PtySession s(story.dir.path());
    ASSERT_TRUE(captionShown(s));
    s.send("x");
    ASSERT_TRUE(menuShown(s));
    s.send("trail\r");
    ASSERT_TRUE(s.waitFor([&] { return pageShown(s, story.pages[0]); }));
    rlimit before{};
    ASSERT_EQ(::prlimit(s.pid(), RLIMIT_NOFILE, nullptr, &before), 0);
    rlimit none = before;
    none.rlim_cur = lowestFreeDescriptor(s.pid());  // every new one fails
    ASSERT_EQ(::prlimit(s.pid(), RLIMIT_NOFILE, &none, nullptr), 0);
    s.send("2");
    EXPECT_TRUE(s.waitForText(10, 1, c.row10)) << s.text(10, 1, 80);
    EXPECT_TRUE(shownIn(s, 2, 35, "Glimmerquill", 2, 0));
    ASSERT_EQ(::prlimit(s.pid(), RLIMIT_NOFILE, &before, nullptr), 0);
    s.send("q\r");
    EXPECT_EQ(s.waitExit(), 0);
    expectRestored(s);
  }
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
