/*
 * Plays a scripted reader through a story and checks which page is open at the end. The folder and
 * all the keys are set up first: one key for the intro, the story's name and Enter at the prompt,
 * then the presses on the pages. After run() the tests compare the viewer's state with the screen,
 * so a page key that moves without its picture, or the reverse, is caught.
 */
#include <gtest/gtest.h>

#include "platform/ScanCodes.h"
#include "viewer/StoryFixture.h"
#include "viewer/Viewer.h"

namespace gq::test {
namespace {

using platform::KeyEvent;

// Opens ADV from the prompt, then presses the keys; the script's end ends the program.
struct StoryRun {
  explicit StoryRun(const std::vector<KeyEvent>& keys, const std::string& answer = "adv\r") {
    writeAdventure(rig);
    rig.terminal.type("x" + answer);
    for (const KeyEvent& key : keys) rig.terminal.press(key);
    viewer.run();
  }
  // The rig must be declared before the viewer, whose initializer uses rig.services. Both exist by
  // the time the constructor's body runs.
  Rig rig;
  Viewer viewer{rig.services};
};

std::vector<KeyEvent> typed(const std::string& text) {
  std::vector<KeyEvent> keys;
  for (char c : text) keys.push_back(KeyEvent::character(static_cast<std::uint8_t>(c)));
  return keys;
}

TEST(Pages, KeysChooseBranchesAndTheReaderStaysOnDeadEnds) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> keys;
    std::string page;  // the page key, and the page on the screen at the end
  };
  // Keys without a branch of their own take branch 1, so 3 and then x lead from A to A3 and on to
  // A31. Twelve 1s stop at A1111111, the letter and seven digits, and the other five do nothing.
  // Each % takes one character off the key: A11, A1, A.
  const Case cases[] = {
      {"the first page", {}, "A"},
      {"digit 1", typed("1"), "A1"},
      {"digit 3 then the default branch", typed("3x"), "A31"},
      {"dead end keeps the page", typed("2"), "A2"},
      {"every key on a dead end", typed("2123456789x"), "A2"},
      {"letter, 0, Enter and blank are the default branch", typed("x0\r "), "A1111"},
      {"Esc, Backspace, Tab and Ctrl-C too", typed("\x1b\b\t\x03"), "A1111"},
      {"an extended key too", {KeyEvent::extended(platform::scan::Right)}, "A1"},
      {"Ctrl-Break does nothing on a page", {KeyEvent::breakKey()}, "A"},
      {"% goes back a page", typed("11%"), "A1"},
      {"% twice", typed("11%%"), "A"},
      {"a digit with no page", typed("9"), "A"},
      {"eight characters at most", typed("111111111111"), "A1111111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoryRun run(c.keys);
    EXPECT_EQ(run.viewer.state().pageKey.str(), c.page);
    // A prefix test alone would let A pass for A1; the comparison of the page key above rules that
    // out.
    EXPECT_EQ(run.rig.trimmedRow(1).substr(0, c.page.size()), c.page);
    EXPECT_EQ(run.rig.memory.attrAt(1, 1), 0x1F);
    EXPECT_EQ(run.viewer.state().stage, Stage::Pages);
    EXPECT_EQ(run.viewer.state().pageSuffix.str(), ".GQL");
  }
}

TEST(Pages, QReturnsToAFreshMenuAndTheStoryOpensAgain) {
  // After Q the story is opened anew, so 3 leads to A3 from the first page and not to a page
  // behind A1.
  StoryRun run(typed("12Q" "adv\r" "3"));
  EXPECT_EQ(run.viewer.state().pageKey.str(), "A3");
  EXPECT_EQ(run.rig.trimmedRow(1), "A3" + std::string(78, '.'));

  StoryRun toMenu(typed("1q"));
  EXPECT_EQ(toMenu.rig.trimmedRow(2).substr(34), "Glimmerquill");
  EXPECT_EQ(toMenu.rig.row(10).substr(0, 12), "ADV     .\xFF  ");
  EXPECT_EQ(toMenu.rig.row(6).substr(29, 20), "Enter Story to Run? ");
  EXPECT_EQ(toMenu.viewer.state().stage, Stage::Catalogue);
}

TEST(Pages, QAtThePromptAfterAPageEnds) {
  // The capital Q leaves the page for the menu, and q with Enter at the prompt ends the program.
  // Keys left over prove that it ended there and not because the script ran out.
  StoryRun run(typed("1Qq\rnever read"));
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(run.rig.trimmedRow(row), "") << row;
  EXPECT_FALSE(run.rig.terminal.keys.empty());
}

// Descriptors whose first page is not there.
TEST(Pages, MissingFirstPages) {
  struct Case {
    const char* name;
    std::string descriptor;
    std::vector<std::string> pages;
    std::string shown;  // "" : back at the menu
  };
  // A comma ends a field as a line end does, so the first descriptor has an empty field and the
  // suffix P.GQL. With B the first try is BP.GQL and the second the suffix alone, P.GQL. The
  // suffix .GQL by itself names no file, which leaves only the menu.
  const Case cases[] = {
      {"empty first field: the suffix alone names the first page", ",P.GQL\r\n", {"P"}, "P"},
      {"first page missing, the suffix-alone page shown", "B\r\nP.GQL\r\n", {"P"}, "P"},
      {"neither page: back to the menu", "B\r\nP.GQL\r\n", {}, ""},
      {"suffix that is no name: back to the menu", "B\r\n.GQL\r\n", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.dir.write("INTRO.GQL", screenImage(ScreenData('#', 0x1E).bytes));
    rig.dir.write("S.\xFF", c.descriptor);
    for (const std::string& page : c.pages) rig.dir.write(page + ".GQL", namedPage(page));
    rig.terminal.type("xs\r");
    Viewer viewer(rig.services);
    viewer.run();
    if (c.shown.empty()) {
      EXPECT_EQ(rig.row(2).substr(34, 12), "Glimmerquill");
      EXPECT_EQ(viewer.state().pageKey.str(), "");
    } else {
      EXPECT_EQ(rig.trimmedRow(1).substr(0, c.shown.size()), c.shown);
    }
  }
}

// Going back from A leaves an empty key, and the suffix .GQL alone opens no page.
TEST(Pages, PercentOnTheFirstPageWithNoSuffixPageGoesToTheMenu) {
  StoryRun run(typed("%"));
  EXPECT_EQ(run.rig.row(2).substr(34, 12), "Glimmerquill");
  EXPECT_EQ(run.viewer.state().pageKey.str(), "");
}

TEST(Pages, AShortPageShowsItsBytesUntilThePageBeforeIsDrawnOverThem) {
  Rig rig;
  writeAdventure(rig);
  std::vector<std::uint8_t> half = ScreenData('!', 0x4E).bytes;
  half.resize(2000);
  // Written after writeAdventure so that it replaces the good A2.GQL. The header promises 4000
  // bytes and the file has 2000, half a screen.
  rig.dir.write("A2.GQL", screenImage(half, 4000));
  rig.terminal.typingSpeed = true;
  rig.terminal.type("xadv\r2");
  Viewer viewer(rig.services);
  viewer.run();
  EXPECT_EQ(viewer.state().pageKey.str(), "A");
  // The dot after the A tells the first page from A2 and from the exclamation marks of the short
  // page.
  EXPECT_EQ(rig.trimmedRow(1).substr(0, 2), "A.");
  // The last wait was on the first page again.
  EXPECT_EQ(rig.terminal.shown[0], 'A');
}

TEST(Pages, PageSuffixWithoutADotGetsTheImageExtension) {
  Rig rig;
  rig.dir.write("INTRO.GQL", screenImage(ScreenData('#', 0x1E).bytes));
  // The letter Q and the suffix X make QX, and with no dot in it the name becomes QX.BAS.
  rig.dir.write("PLAIN.\xFF", "Q\r\nX\r\n");
  rig.dir.write("QX.BAS", namedPage("QX"));
  rig.terminal.type("xplain\r");
  Viewer viewer(rig.services);
  viewer.run();
  EXPECT_EQ(rig.trimmedRow(1).substr(0, 2), "QX");
}

}  // namespace
}  // namespace gq::test
