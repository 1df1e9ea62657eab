/*
 * Runs the viewer as far as its menu and checks the text screen there, both characters and
 * colours. Each test fills the folder and queues the key that leaves the intro, then calls run(),
 * which returns once the keys are used up and leaves the menu in video memory to be read.
 */
#include <gtest/gtest.h>

#include <regex>

#include "runtime/files/FailingHost.h"
#include "support/Rig.h"
#include "support/ScreenData.h"
#include "viewer/Viewer.h"

namespace gq::test {
namespace {

// Runs the viewer past the intro to the menu; the script then runs out.
void runToMenu(Rig& rig, Viewer& viewer) {
  // The key has to be queued before run(), for nothing can be typed while it is working.
  rig.dir.write("INTRO.GQL", screenImage(ScreenData('#', 0x1E).bytes));
  rig.terminal.type("x");
  viewer.run();
}

// Rows and columns count from 1. The cast to an unsigned byte lets characters such as FFh match
// what the screen memory holds.
void expectText(const Rig& rig, int row, int column, const std::string& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    EXPECT_EQ(rig.memory.charAt(row, c), static_cast<std::uint8_t>(text[i])) << row << "," << c;
    EXPECT_EQ(rig.memory.attrAt(row, c), attr) << row << "," << c;
  }
}

TEST(Menu, ScreenWithStoriesAndAStoryNamedFolder) {
  Rig rig;
  // Three kinds of entry that the menu lists: the byte FFh, the UTF-8 form in lower case, and a
  // folder. NOTES.TXT must stay out.
  rig.dir.write("CAVE.\xFF", "C\r\n.GQL\r\n");
  rig.dir.write("forest.\xC2\xA0", "F\r\n.GQL\r\n");
  rig.dir.mkdir("ATTIC.\xFF");
  rig.dir.write("NOTES.TXT", "not a story");
  Viewer viewer(rig.services);
  runToMenu(rig, viewer);

  expectText(rig, 2, 35, "Glimmerquill", 0x02);
  expectText(rig, 3, 1, std::string(79, '='), 0x01);
  EXPECT_EQ(rig.memory.charAt(3, 80), ' ');
  expectText(rig, 4, 37, "Q to Quit", 0x03);
  expectText(rig, 8, 24, "Availiable stories on this drive", 0x06);
  expectText(rig, 9, 1, std::string(78, ' '), 0x07);
  // Each entry takes 18 columns: eight for the name, a dot, the byte FFh, and eight that are blank
  // or hold <DIR>. The file forest appears in capitals and with FFh.
  expectText(rig, 10, 1, "ATTIC   .\xFF  <DIR> CAVE    .\xFF        FOREST  .\xFF", 0x07);
  // The number depends on the disk the test runs on, so only its form is checked.
  EXPECT_TRUE(std::regex_match(rig.trimmedRow(11), std::regex(" [0-9]+ Bytes free")));
  expectText(rig, 19, 1, std::string(78, '='), 0x01);
  EXPECT_EQ(rig.memory.charAt(19, 79), ' ');
  expectText(rig, 20, 28, "Press <Q> anytime to return here", 0x06);
  for (int row : {1, 5, 7, 12, 18, 21, 24, 25}) EXPECT_EQ(rig.trimmedRow(row), "") << row;
  EXPECT_EQ(viewer.state().stage, Stage::Catalogue);
  EXPECT_EQ(rig.console.screen().currentAttribute, 0x07);
}

TEST(Menu, NoStoryShowsTheHeaderAndFileNotFound) {
  Rig rig;
  rig.dir.write("NOTES.TXT", "not a story");
  Viewer viewer(rig.services);
  runToMenu(rig, viewer);

  expectText(rig, 2, 35, "Glimmerquill", 0x02);
  expectText(rig, 3, 1, std::string(79, '='), 0x01);
  expectText(rig, 4, 37, "Q to Quit", 0x03);
  EXPECT_EQ(rig.trimmedRow(9), "C:\\");
  expectText(rig, 10, 1, "File Not Found", 0x07);
  // With nothing to list, the heading above the stories and the lines below them are not printed.
  for (int row : {8, 11, 19, 20}) EXPECT_EQ(rig.trimmedRow(row), "") << row;
  EXPECT_EQ(viewer.state().stage, Stage::Catalogue);
}

// Whatever makes the listing fail, the menu's recovery says File Not Found.
TEST(Menu, AListingThatFailsSaysFileNotFoundWhateverTheError) {
  struct Case {
    platform::FileFailure failure;
    const char* shown;
  };
  const Case cases[] = {
      {platform::FileFailure::TooManyFiles, "File Not Found"},
      {platform::FileFailure::DeviceIO, "File Not Found"},
      {platform::FileFailure::FileNotFound, "File Not Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.failure));
    FailingRig rig;
    rig.dir.write("INTRO.GQL", screenImage(ScreenData('#', 0x1E).bytes));
    // A story is there, so the message comes from the failing listing and not from an empty
    // folder.
    rig.dir.write("CAVE.\xFF", "C\r\n.GQL\r\n");
    rig.host.listFailure = c.failure;
    rig.terminal.type("x");
    Viewer viewer(rig.runTime.services);
    viewer.run();
    std::string row;
    for (int column = 1; column <= 80; ++column) row += static_cast<char>(rig.runTime.memory.charAt(10, column));
    // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, c.shown);
  }
}

}  // namespace
}  // namespace gq::test
