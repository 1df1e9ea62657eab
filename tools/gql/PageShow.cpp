/*
 * Turns cells into terminal text row by row, writing a new colour sequence only where the
 * attribute byte differs from that of the cell before.
 */
#include "gql/PageShow.h"

#include "platform/Glyphs.h"
#include "platform/Colours.h"

namespace gq::gql {
namespace {

// The SGR of one attribute byte, from the default look.
std::string sgr(std::uint8_t attr, platform::ColourMode mode) {
  const platform::AttributeLook look = platform::lookOf(mode, attr);
  // The leading 0 clears the previous look, so each sequence stands alone.
  std::string p = "0";
  if (look.bold) p += ";1";
  if (look.reverse) p += ";7";
  if (look.fg >= 0) p += ";" + platform::sgrForeground(mode, look.fg);
  if (look.bg >= 0) p += ";" + platform::sgrBackground(mode, look.bg);
  if (attr & 0x80) p += ";5";
  return "\x1B[" + p + "m";
}

}  // namespace

std::string pageForTerminal(const PageCells& cells, platform::ColourMode mode, bool utf8) {
  std::string out;
  for (int row = 1; row <= 25; ++row) {
    // No attribute byte equals -1, so each row opens with its own sequence, which the reset ending
    // the row before makes necessary.
    int last = -1;
    for (int column = 1; column <= 80; ++column) {
      const std::size_t at = cellOffset(row, column);
      if (cells[at + 1] != last) {
        last = cells[at + 1];
        out += sgr(cells[at + 1], mode);
      }
      out += platform::glyphText(std::string(1, static_cast<char>(cells[at])), utf8);
    }
    out += "\x1B[0m\n";
  }
  return out;
}

}  // namespace gq::gql
