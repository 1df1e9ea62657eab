// Draws the pictures of the bundled demo as ANSI art: the intro, and a page
// of a story from its readable source (a scene of demo/Scenes.h above its
// text when the source names one). The build makes them into pages with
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

#include "demo/DemoPicture.h"
#include "demo/Scenes.h"
#include "platform/Cells.h"
#include "platform/Glyphs.h"

namespace {

using gq::platform::kColumns;
using gq::platform::kRows;
using namespace gq::demo;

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
  const std::optional<std::string> cp437 = gq::platform::cp437OfUtf8(utf8);
  if (!cp437) throw std::runtime_error(source.string() + ": a character with no code page 437 glyph");
  return *cp437;
}

// A page's source: its scene, title, text lines and choices.
struct Source {
  struct Item {
    char mark;  // '>' a choice, '!' a notice, '~' a blinking notice
    std::string text;
  };
  std::string scene, title;
  std::vector<std::string> body;
  std::vector<Item> items;
};

Source readSource(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path.string() + ": cannot read it");
  Source source;
  std::string line;
  while (std::getline(in, line)) {
    const std::string text = toCodePage(line.substr(std::min<std::size_t>(line.size(), 2)), path);
    const std::string plain = toCodePage(line, path);
    if (plain.size() > kColumns - 8) throw std::runtime_error(path.string() + ": a line longer than 72 characters");
    const char mark = line.size() >= 2 && line[1] == ' ' ? line[0] : 0;
    switch (mark) {
      case '@': source.scene = text; break;
      case '#': source.title = text; break;
      case '>':
      case '!':
      case '~': source.items.push_back({mark, text}); break;
      default: source.body.push_back(plain); break;
    }
  }
  return source;
}

// A page of text: the title framed at the top, the body, the choices and
// the notices below it.
DemoPicture textPage(const Source& source) {
  DemoPicture c(attr(Grey, Black));
  c.frame(1, 1, kColumns, kRows, attr(Brown, Black));
  c.centred(3, source.title, attr(Yellow, Black));
  int body = 6, choice = 17;
  for (const std::string& line : source.body) c.text(body++, 6, line, attr(Grey, Black));
  for (const Source::Item& item : source.items) {
    switch (item.mark) {
      case '>': c.text(choice++, 8, item.text, attr(LightCyan, Black)); break;
      case '!': c.text(choice++ + 1, 6, item.text, attr(LightRed, Black)); break;
      default: c.text(choice++, 6, item.text, attr(Yellow, Black, kBlink)); break;
    }
  }
  c.text(23, 6, "1-9: choose   %: back a page   Q: the menu", attr(DarkGrey, Black));
  return c;
}

// A picture page: the scene above, and under it the title on a rule, a line
// of text and the choices, each key on a cap.
DemoPicture picturePage(const Source& source, Scene scene, const std::filesystem::path& path) {
  DemoPicture c(attr(Grey, Black));
  scene(c);
  const int rule = kPictureRows + 1;
  c.fill(rule, 1, kColumns, kRows - kPictureRows, ' ', attr(Grey, Black));
  c.fill(rule, 1, kColumns, 1, 0xCD, attr(DarkGrey, Black));
  const std::string title = " " + source.title + " ";
  const int titleAt = (kColumns - static_cast<int>(title.size())) / 2 + 1;
  c.put(rule, titleAt - 1, 0xB5, attr(Brown, Black));
  c.text(rule, titleAt, title, attr(Yellow, Black));
  c.put(rule, titleAt + static_cast<int>(title.size()), 0xC6, attr(Brown, Black));
  int row = rule + 1;
  for (const std::string& line : source.body) c.centred(row++, line, attr(Grey, Black));
  // The choices as one block, centred by its widest line.
  std::size_t widest = 0;
  for (const Source::Item& item : source.items) widest = std::max(widest, item.text.size() + 2);
  const int left = (kColumns - static_cast<int>(widest)) / 2 + 1;
  for (const Source::Item& item : source.items) {
    if (row >= kRows) throw std::runtime_error(path.string() + ": more lines than the page has room for");
    const std::string& t = item.text;
    if (item.mark == '>' && t.size() > 1 && t[0] >= '1' && t[0] <= '9' && t[1] == ' ') {
      c.text(row, left, std::string(" ") + t[0] + " ", attr(Black, Cyan));
      const std::size_t words = t.find_first_not_of(' ', 1);
      c.text(row, left + 4, t.substr(words), attr(White, Black));
    } else if (item.mark == '>') {
      c.put(row, left, 0x10, attr(LightCyan, Black));
      c.text(row, left + 2, t, attr(LightCyan, Black));
    } else {
      c.centred(row, t, item.mark == '!' ? attr(LightRed, Black) : attr(Yellow, Black, kBlink));
    }
    ++row;
  }
  const std::string keys = "%  back    Q  menu";
  c.text(kRows, kColumns - static_cast<int>(keys.size()), keys, attr(DarkGrey, Black));
  c.put(kRows, kColumns - static_cast<int>(keys.size()), '%', attr(Cyan, Black));
  c.put(kRows, kColumns - static_cast<int>(keys.size()) + static_cast<int>(keys.find('Q')), 'Q', attr(Cyan, Black));
  return c;
}

// A page from its source: a picture page when it names a scene.
DemoPicture page(const std::filesystem::path& path) {
  const Source source = readSource(path);
  if (source.scene.empty()) return textPage(source);
  const Scene scene = findScene(source.scene);
  if (!scene) throw std::runtime_error(path.string() + ": no scene called " + source.scene);
  return picturePage(source, scene, path);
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
