/*
 * Checks the bundled pages in GQ_DEMO_DIR as data, without drawing them. cellsOf() strips a page's
 * header and leaves glyph and attribute pairs, which the tests count in the picture or turn into
 * text with rowText() below it. Since cellsOf() may return fewer cells after a failure, each test
 * asserts a size of 4000 before it indexes them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace gq::test {
namespace {

// Rows 1 to 19 hold the picture; rows 20 to 25 are left for the title and choices.
constexpr int kPictureRows = 19;

// A bundled page's 80x25 cells, behind its 7-byte header.
std::vector<std::uint8_t> cellsOf(const std::string& name) {
  std::ifstream in(std::filesystem::path(GQ_DEMO_DIR) / name, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.size(), 4007u) << name;
  // A file that cannot be opened reads as empty, and begin() + 7 would then lie past the end.
  if (bytes.size() < 7) return {};
  return {bytes.begin() + 7, bytes.end()};
}

// Rows count from 1 and the attributes are dropped: row 20 starts at byte 19 * 80 * 2 = 3040.
std::string rowText(const std::vector<std::uint8_t>& cells, int row) {
  std::string text;
  for (int column = 0; column < 80; ++column) text += static_cast<char>(cells[((row - 1) * 80 + column) * 2]);
  return text;
}

std::vector<std::string> lanternPages() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(GQ_DEMO_DIR)) {
    const std::string name = entry.path().filename().string();
    // The extension must match in case. Folder order is unspecified, so no test may rely on the
    // order of the names.
    if (name[0] == 'L' && entry.path().extension() == ".GQL") names.push_back(name);
  }
  return names;
}

TEST(DemoPages, EveryLanternPageIsADrawnPictureInManyColours) {
  const std::vector<std::string> names = lanternPages();
  ASSERT_EQ(names.size(), 14u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> cells = cellsOf(name);
    ASSERT_EQ(cells.size(), 4000u);
    int drawn = 0;
    bool colours[16] = {};
    for (int i = 0; i < kPictureRows * 80; ++i) {
      const std::uint8_t ch = cells[i * 2], attr = cells[i * 2 + 1];
      // Code page 437's shades (B0h to B2h) and its full and half blocks (DBh to DFh).
      if ((ch >= 0xB0 && ch <= 0xB2) || (ch >= 0xDB && ch <= 0xDF)) ++drawn;
      // A space shows no foreground, so its foreground colour does not count. The background does,
      // without the blink bit: 9Eh on a space adds colour 1 alone.
      colours[attr & 15] = colours[attr & 15] || ch != ' ';
      colours[(attr >> 4) & 7] = true;
    }
    // A quarter of the 1520 picture cells, 380.
    EXPECT_GE(drawn, kPictureRows * 80 / 4);
    int used = 0;
    for (bool c : colours) used += c;
    EXPECT_GE(used, 6);
  }
}

TEST(DemoPages, TheTitleAndTheChoicesStandUnderThePicture) {
  struct Page {
    std::string name;
    std::vector<std::string> lines;
  };
  const Page pages[] = {
      {"L.GQL",
       {"The Lighthouse on Gull Point", "1  Knock on the lighthouse door", "2  Follow the path along the cliff",
        "3  Climb down to the beach"}},
      {"L1.GQL", {"The Keeper's Door", "1  Climb the stair to the lamp room", "2  Open the trapdoor to the cellar"}},
      {"L31.GQL", {"The Message in the Bottle", "1  Follow the map", "2  Throw the bottle back to the sea"}},
      {"L111.GQL", {"Light on the Water", "The End."}},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    const std::vector<std::uint8_t> cells = cellsOf(page.name);
    ASSERT_EQ(cells.size(), 4000u);
    std::string under;
    // The line end after each row stops a text from matching across two rows.
    for (int row = kPictureRows + 1; row <= 25; ++row) under += rowText(cells, row) + "\n";
    for (const std::string& line : page.lines) EXPECT_NE(under.find(line), std::string::npos) << line << "\n" << under;
  }
}

TEST(DemoPages, TheStormBlinksOnTheFirstPage) {
  const std::vector<std::uint8_t> cells = cellsOf("L.GQL");
  ASSERT_EQ(cells.size(), 4000u);
  int blinking = 0;
  // The top attribute bit marks a blinking cell.
  for (int i = 0; i < kPictureRows * 80; ++i) blinking += (cells[i * 2 + 1] & 0x80) != 0;
  EXPECT_GE(blinking, 10);
}

}  // namespace
}  // namespace gq::test
