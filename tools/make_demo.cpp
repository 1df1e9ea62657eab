// Draws the pictures of the bundled demo as ANSI art: the intro, and a page
// of a story from its readable source. The build makes them into pages with
// gql make, and the stories' descriptors with gql new.
// Usage: make-demo intro OUT.ANS | make-demo page SOURCE.txt OUT.ANS
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gql/AnsiWriter.h"
#include "platform/Glyphs.h"
#include "platform/Utf8.h"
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
class DemoPicture {
 public:
  explicit DemoPicture(std::uint8_t a = attr(Grey, Black)) : cells_(gq::kScreenBytes) {
    fill(1, 1, kColumns, kRows, ' ', a);
  }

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

  // The picture as ANSI art, for gql make.
  void save(const std::filesystem::path& path, const std::string& title) const {
    gq::gql::PageCells cells{};
    std::copy(cells_.begin(), cells_.end(), cells.begin());
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << gq::gql::pageAsAnsi(cells, title, "");
    if (!out.flush()) throw std::runtime_error(path.string() + ": cannot write it");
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

DemoPicture intro() {
  DemoPicture c(attr(Grey, Blue));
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

// One line of a page's source: "# title", "> choice", "! notice",
// "~ blinking notice", or body text. UTF-8 in, code page 437 out.
std::string toCodePage(const std::string& utf8, const std::filesystem::path& source) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> ch = gq::platform::decodeUtf8(utf8, i);
    const std::optional<std::uint8_t> code = ch ? gq::platform::codeOfGlyph(*ch) : std::nullopt;
    if (!code) throw std::runtime_error(source.string() + ": a character with no code page 437 glyph");
    out += static_cast<char>(*code);
  }
  return out;
}

// A page drawn from its source: the title framed at the top, the body, the
// choices and the notices below it.
DemoPicture page(const std::filesystem::path& source) {
  DemoPicture c(attr(Grey, Black));
  c.frame(1, 1, kColumns, kRows, attr(Brown, Black));
  std::ifstream in(source);
  std::string line;
  int body = 6, choice = 17;
  while (std::getline(in, line)) {
    const std::string text = toCodePage(line.substr(std::min<std::size_t>(line.size(), 2)), source);
    const std::string plain = toCodePage(line, source);
    if (plain.size() > kColumns - 8) throw std::runtime_error(source.string() + ": a line longer than 72 characters");
    const char mark = line.size() >= 2 && line[1] == ' ' ? line[0] : 0;
    switch (mark) {
      case '#': c.centred(3, text, attr(Yellow, Black)); break;
      case '>': c.text(choice++, 8, text, attr(LightCyan, Black)); break;
      case '!': c.text(choice++ + 1, 6, text, attr(LightRed, Black)); break;
      case '~': c.text(choice++, 6, text, attr(Yellow, Black, kBlink)); break;
      default: c.text(body++, 6, plain, attr(Grey, Black)); break;
    }
  }
  c.text(23, 6, "1-9: choose   %: back a page   Q: the menu", attr(DarkGrey, Black));
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "intro" && argc == 3) || (mode == "page" && argc == 4))) {
    std::fprintf(stderr, "usage: make-demo intro OUT.ANS | make-demo page SOURCE.txt OUT.ANS\n");
    return 2;
  }
  try {
    if (mode == "intro") {
      intro().save(argv[2], "Glimmerquill");
    } else {
      const std::filesystem::path source = argv[2];
      page(source).save(argv[3], source.stem().string());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
