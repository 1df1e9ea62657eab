// The run-length bound of a screen change, as a terminal shows it: for each
// run of changed cells in a row, a cursor move, then along the run one SGR at
// each change of foreground or background naming only the side that changed,
// and the glyphs in UTF-8. The colours are the xterm-256 ones. What the
// presentation sends is held against the length of this encoding.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "e2e/Cp437.h"
#include "e2e/Screens.h"
#include "platform/Utf8.h"

namespace gq::bench {

struct ShownCell {
  char32_t glyph = U' ';
  int fg = -1, bg = -1;
  bool operator==(const ShownCell&) const = default;
};
using Shown = std::array<ShownCell, 2000>;

// What the cells look like; a blinking cell shows only its background while
// the blink is off.
inline Shown shownCells(const std::vector<std::uint8_t>& bytes, bool blinkOn = true) {
  static const std::u32string glyphs = test::expectedGlyphs();
  Shown shown;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const std::uint8_t ch = bytes[2 * i], attr = bytes[2 * i + 1];
    shown[i].glyph = (attr & 0x80) && !blinkOn ? U' ' : glyphs[ch];
    shown[i].fg = test::kXtermOfCga[attr & 15];
    shown[i].bg = test::kXtermOfCga[(attr >> 4) & 7];
  }
  return shown;
}

// The encoding itself: from a screen whose cells are `before` (none: not
// known, every cell is sent) to `after`.
inline std::string runLengthAnsi(const Shown* before, const Shown& after) {
  std::string out;
  int fg = -1, bg = -1;
  for (int row = 0; row < 25; ++row) {
    bool inRun = false;
    for (int column = 0; column < 80; ++column) {
      const ShownCell& cell = after[static_cast<std::size_t>(row * 80 + column)];
      if (before && (*before)[static_cast<std::size_t>(row * 80 + column)] == cell) {
        inRun = false;
        continue;
      }
      if (!inRun) {
        out += "\033[" + std::to_string(row + 1) + (column ? ";" + std::to_string(column + 1) : "") + "H";
        inRun = true;
      }
      const std::string f = "38;5;" + std::to_string(cell.fg), b = "48;5;" + std::to_string(cell.bg);
      if (cell.fg != fg && cell.bg != bg) out += "\033[" + f + ";" + b + "m";
      else if (cell.fg != fg) out += "\033[" + f + "m";
      else if (cell.bg != bg) out += "\033[" + b + "m";
      fg = cell.fg;
      bg = cell.bg;
      platform::appendUtf8(out, cell.glyph);
    }
  }
  return out;
}

// The page as ANSI, every cell sent: what `cat` is given as the floor.
inline std::string ansiOf(const test::ScreenData& page) { return runLengthAnsi(nullptr, shownCells(page.bytes)); }

}  // namespace gq::bench
