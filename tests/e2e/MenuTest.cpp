/*
 * Drives the program through a pseudo terminal and compares what it draws with exact rows, columns
 * and colours, both counted from 1. Each test fills a temporary folder before the session starts,
 * passes the intro with one key, waits for the menu and ends by answering q. Checks after a wait
 * read the screen just once, so the wait has to cover the last thing they depend on.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

// The percent signs fill the whole page, so leftovers of the intro are easy to tell from menu
// text.
void writeIntro(const TempDir& dir) { dir.write("INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes)); }

TEST(MenuScreen, TextsPositionsAndColours) {
  TempDir dir;
  writeIntro(dir);
  // The file holds the two parts of the first picture's name: C and .GQL make C.GQL, as the next
  // test shows by opening one.
  dir.write("CAVE.\xFF", "C\r\n.GQL\r\n");
  dir.write("forest.\xC2\xA0", "F\r\n.GQL\r\n");
  dir.mkdir("ATTIC.\xFF");
  // Without the stories' extension, this file must stay out of the list.
  dir.write("NOTES.TXT", "x");
  PtySession s(dir.path());
  ASSERT_TRUE(captionShown(s));
  s.send(" ");
  ASSERT_TRUE(s.waitFor([&] { return s.text(20, 28, 32) == "Press <Q> anytime to return here" && blankRows(s, 21, 25); }));
  EXPECT_TRUE(shownIn(s, 2, 35, "Glimmerquill", 2, 0));
  EXPECT_TRUE(shownIn(s, 3, 1, std::string(79, '='), 1, 0));
  EXPECT_EQ(s.text(3, 80, 1), " ");
  EXPECT_TRUE(shownIn(s, 4, 37, "Q to Quit", 3, 0));
  EXPECT_TRUE(shownIn(s, 8, 24, "Availiable stories on this drive", 6, 0));
  EXPECT_EQ(s.text(9, 1, 80), std::string(80, ' '));
  // An entry takes 18 columns: the name padded to 8, the dot, the extension, then 8 for the folder
  // mark or blanks. So CAVE starts in column 19. text() gives a question mark for the extension,
  // hence the glyph check on column 10.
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

// Host files of one story name (another letter case, the other form of the
// character 255) are one story: listed once, and typing its name opens the
// one listed. A UTF-8 name with the byte FFh after its dot is read as UTF-8.
TEST(MenuScreen, OneStoryNameIsListedOnceAndOpensTheFileListed) {
  TempDir dir;
  writeIntro(dir);
  const ScreenData dupPage('u', 0x1E), lowerPage('d', 0x1E), cafePage('c', 0x2F), yPage('y', 0x4F);
  dir.write("dup.\xFF", "D\r\n.GQL\r\n");
  dir.write("DUP.\xFF", "U\r\n.GQL\r\n");
  dir.write("CAF\xC3\x89.\xFF", "C\r\n.GQL\r\n");
  dir.write("Y.\xFF", "Y\r\n.GQL\r\n");
  // Both this file and dup lead to D.GQL, a page that no typed name may show; the FFh form of Y
  // and the upper-case DUP have to win.
  dir.write("Y.\xC2\xA0", "D\r\n.GQL\r\n");
  dir.write("U.GQL", screenImage(dupPage.bytes));
  dir.write("D.GQL", screenImage(lowerPage.bytes));
  dir.write("C.GQL", screenImage(cafePage.bytes));
  dir.write("Y.GQL", screenImage(yPage.bytes));
  PtySession s(dir.path());
  ASSERT_TRUE(captionShown(s));
  s.send(" ");
  ASSERT_TRUE(s.waitFor([&] { return s.text(20, 28, 32) == "Press <Q> anytime to return here"; }));
  // Three entries fill 18 + 18 + 10 = 46 columns and 34 blanks complete the row, so a duplicate
  // anywhere in it fails.
  EXPECT_EQ(s.text(10, 1, 80), "CAF?    .?        DUP     .?        Y       .?" + std::string(34, ' '));
  EXPECT_EQ(s.cell(10, 4).glyph, U'\u00C9');
  const std::pair<std::string, const ScreenData*> typed[] = {
      {"dup", &dupPage}, {"DUP", &dupPage}, {"caf\xC3\x89", &cafePage}, {"y", &yPage}};
  for (const auto& [name, page] : typed) {
    SCOPED_TRACE(name);
    s.send(name + "\r");
    EXPECT_TRUE(s.waitFor([&] { return pageShown(s, *page); }));
    // On a page q alone returns to the menu; at the prompt it needs Enter and ends the program.
    s.send("q");
    ASSERT_TRUE(s.waitFor([&] { return s.text(20, 28, 32) == "Press <Q> anytime to return here"; }));
  }
  s.send("q\r");
  EXPECT_EQ(s.waitExit(), 0);
}

TEST(MenuScreen, NoStory) {
  TempDir dir;
  writeIntro(dir);
  PtySession s(dir.path());
  ASSERT_TRUE(captionShown(s));
  s.send(" ");
  ASSERT_TRUE(s.waitFor([&] { return s.text(10, 1, 14) == "File Not Found" && blankRows(s, 19, 25); }));
  EXPECT_TRUE(shownIn(s, 2, 35, "Glimmerquill", 2, 0));
  EXPECT_TRUE(shownIn(s, 9, 1, "C:\\", 7, 0));
  EXPECT_TRUE(shownIn(s, 10, 1, "File Not Found", 7, 0));
  // Rows 8 and 20 hold the heading and the key hint when there are stories.
  for (int row : {8, 11, 19, 20}) EXPECT_EQ(s.text(row, 1, 80), std::string(80, ' ')) << row;
  s.send("q\r");
  EXPECT_EQ(s.waitExit(), 0);
}

TEST(MenuScreen, RedirectedOutputGoesToTheFileAndPicturesToTheTerminal) {
  TempDir dir;
  writeIntro(dir);
  dir.write("CAVE.\xFF", "C\r\n.GQL\r\n");
  const std::filesystem::path out = dir.path() / "out.txt";
  PtySession s(dir.path(), 25, 80, "xterm-256color", {}, out);
  // The intro picture on the terminal; its caption went to the file.
  ASSERT_TRUE(s.waitFor([&] { return s.text(25, 1, 80) == std::string(80, '%'); }));
  // The caption's own place, 25 columns from column 27, still shows the picture.
  EXPECT_EQ(s.text(19, 27, 25), std::string(25, '%'));
  s.send("x");
  s.send("q\r");
  ASSERT_EQ(s.waitExit(), 0);
  // Read only after the exit, when the program can write no more.
  std::ifstream in(out, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 25 characters of caption and the line end make 27.
  EXPECT_EQ(written.substr(0, 27), "Press Any Key to Continue\r\n");
  EXPECT_NE(written.find("Glimmerquill\r\n"), std::string::npos);
  EXPECT_NE(written.find("CAVE    .\xFF"), std::string::npos);
  EXPECT_NE(written.find("Enter Story to Run? q\r\n"), std::string::npos);
}

}  // namespace
}  // namespace gq::test
