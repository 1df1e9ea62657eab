// Draws the bundled demo folder: the intro picture and a small story.
// Usage: make-demo DIRECTORY
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/files/ImageFormat.h"

namespace {

using gq::platform::kColumns;
using gq::platform::kRows;

enum Colour { Black, Blue, Green, Cyan, Red, Magenta, Brown, Grey, DarkGrey, LightBlue, LightGreen,
              LightCyan, LightRed, LightMagenta, Yellow, White };
constexpr std::uint8_t kBlink = 0x80;

std::uint8_t attr(int fg, int bg, std::uint8_t extra = 0) {
  return static_cast<std::uint8_t>(extra | (bg & 7) << 4 | (fg & 15));
}

// An 80x25 screen of (character, attribute) cells.
class Canvas {
 public:
  explicit Canvas(std::uint8_t a = attr(Grey, Black)) : cells_(gq::kScreenBytes) { fill(1, 1, kColumns, kRows, ' ', a); }

  void put(int row, int column, std::uint8_t ch, std::uint8_t a) {
    if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
    const std::size_t at = gq::cellOffset(row, column);
    cells_[at] = ch;
    cells_[at + 1] = a;
  }
  void fill(int row, int column, int width, int height, std::uint8_t ch, std::uint8_t a) {
    for (int r = row; r < row + height; ++r)
      for (int c = column; c < column + width; ++c) put(r, c, ch, a);
  }
  void text(int row, int column, const std::string& s, std::uint8_t a) {
    for (std::size_t i = 0; i < s.size(); ++i) put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(s[i]), a);
  }
  void centred(int row, const std::string& s, std::uint8_t a) { text(row, (kColumns - static_cast<int>(s.size())) / 2 + 1, s, a); }
  // A double-lined frame.
  void frame(int row, int column, int width, int height, std::uint8_t a) {
    for (int c = column + 1; c < column + width - 1; ++c) {
      put(row, c, 0xCD, a);
      put(row + height - 1, c, 0xCD, a);
    }
    for (int r = row + 1; r < row + height - 1; ++r) {
      put(r, column, 0xBA, a);
      put(r, column + width - 1, 0xBA, a);
    }
    put(row, column, 0xC9, a);
    put(row, column + width - 1, 0xBB, a);
    put(row + height - 1, column, 0xC8, a);
    put(row + height - 1, column + width - 1, 0xBC, a);
  }

  void save(const std::filesystem::path& path) const {
    std::ofstream(path, std::ios::binary) << gq::encodeScreen(std::span<const std::uint8_t, gq::kScreenBytes>(cells_));
  }

 private:
  std::vector<std::uint8_t> cells_;
};

// Big letters, five rows high, drawn with full blocks ('#') on a grid.
const char* const kTitle[5] = {
    " ###  #    ###  #   #  #   #  ####  ####    ###   #   #  ###  #    #   ",
    "#     #     #   ## ##  ## ##  #     #   #  #   #  #   #   #   #    #   ",
    "#  ## #     #   # # #  # # #  ###   ####   #   #  #   #   #   #    #   ",
    "#   # #     #   #   #  #   #  #     #  #   #  ##  #   #   #   #    #   ",
    " ###  ####  ### #   #  #   #  ####  #   #   ## #   ###   ###  #### ####",
};

Canvas intro() {
  Canvas c(attr(Grey, Blue));
  c.frame(1, 1, kColumns, kRows, attr(LightCyan, Blue));
  // A night sky: a few blinking stars.
  const int stars[][2] = {{3, 7}, {4, 70}, {6, 15}, {12, 74}, {14, 5}, {16, 66}, {22, 12}, {22, 60}, {3, 40}};
  for (const auto& s : stars) c.put(s[0], s[1], 0x0F, attr(Yellow, Blue, kBlink));
  for (int r = 0; r < 5; ++r)
    for (int i = 0; kTitle[r][i]; ++i)
      if (kTitle[r][i] == '#') c.put(5 + r, 5 + i, 0xDB, attr(r < 2 ? Yellow : r < 4 ? Brown : LightRed, Blue));
  c.centred(11, "\xAE branching picture stories \xAF", attr(White, Blue));
  // The sixteen colours and a strip of shades.
  for (int colour = 0; colour < 16; ++colour) {
    c.put(13, 25 + colour * 2, 0xDB, attr(colour, Blue));
    c.put(13, 26 + colour * 2, 0xDB, attr(colour, Blue));
  }
  const std::uint8_t shades[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xB2, 0xB1, 0xB0};
  for (int i = 0; i < 7; ++i) c.put(15, 37 + i, shades[i], attr(LightCyan, Blue));
  c.fill(17, 3, 76, 5, ' ', attr(Grey, Black));
  c.centred(22, "Digits choose a path \x1A  Q returns to the menu", attr(LightGreen, Blue));
  return c;
}

Canvas page(const std::string& title, const std::vector<std::string>& lines, const std::vector<std::string>& choices) {
  Canvas c(attr(Grey, Black));
  c.frame(1, 1, kColumns, kRows, attr(Brown, Black));
  c.centred(3, title, attr(Yellow, Black));
  for (std::size_t i = 0; i < lines.size(); ++i) c.text(6 + static_cast<int>(i), 6, lines[i], attr(Grey, Black));
  for (std::size_t i = 0; i < choices.size(); ++i) c.text(17 + static_cast<int>(i), 8, choices[i], attr(LightCyan, Black));
  c.text(23, 6, "Q: back to the menu", attr(DarkGrey, Black));
  return c;
}

void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-demo DIRECTORY\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  intro().save(dir / "INTRO.GQL");

  // The story CAVE: its descriptor's extension is the blank-looking U+00A0.
  writeText(dir / "CAVE.\xC2\xA0", "C\r\n.GQL\r\n");
  page("The Cave", {"You stand at the mouth of a cave. Cold air breathes out of the dark.",
                    "A lantern lies at your feet."},
       {"1  Take the lantern and go in", "2  Walk away along the cliff"})
      .save(dir / "C.GQL");
  page("Inside", {"The lantern shows a passage that forks: water drips to the left,",
                  "something glitters to the right."},
       {"1  Follow the water", "2  Go towards the glitter"})
      .save(dir / "C1.GQL");
  page("The Cliff Path", {"The path ends in a bench with a view of the sea.", "You sit. The story ends here."}, {})
      .save(dir / "C2.GQL");
  page("Underground River", {"A black river. A little boat is tied to a stake.", "The end, for now."}, {})
      .save(dir / "C11.GQL");
  page("The Hoard", {"Heaps of gold coins, and a sleeping dragon on top of them.", "You tiptoe back out."}, {})
      .save(dir / "C12.GQL");
  return 0;
}
