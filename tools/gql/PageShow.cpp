#include "gql/PageShow.h"

#include "platform/Glyphs.h"
#include "platform/Palette.h"
#include "platform/terminal/ColourIndex.h"

namespace gq::gql {
namespace {

std::string rgb(std::uint32_t c) {
  return std::to_string(c >> 16 & 0xFF) + ";" + std::to_string(c >> 8 & 0xFF) + ";" + std::to_string(c & 0xFF);
}

// The SGR of one attribute byte, from the default look.
std::string sgr(std::uint8_t attr, ColourDepth depth) {
  const int fg = attr & 15, bg = (attr >> 4) & 7;
  std::string p = "0";
  switch (depth) {
    case ColourDepth::Direct:
      p += ";38;2;" + rgb(platform::kCgaRgb[fg]) + ";48;2;" + rgb(platform::kCgaRgb[bg]);
      break;
    case ColourDepth::Xterm256:
      p += ";38;5;" + std::to_string(platform::xterm256Index(fg)) + ";48;5;" + std::to_string(platform::xterm256Index(bg));
      break;
    case ColourDepth::Sixteen: {
      const int f = platform::ansiIndex(fg);
      p += ";" + std::to_string(f < 8 ? 30 + f : 90 + f - 8) + ";" + std::to_string(40 + platform::ansiIndex(bg));
      break;
    }
    case ColourDepth::Eight:
      if (fg >= 8) p += ";1";
      p += ";" + std::to_string(30 + (platform::ansiIndex(fg) & 7)) + ";" + std::to_string(40 + platform::ansiIndex(bg));
      break;
    case ColourDepth::None:
      if (fg >= 8) p += ";1";
      if (bg != 0) p += ";7";
      break;
  }
  if (attr & 0x80) p += ";5";
  return "\x1B[" + p + "m";
}

}  // namespace

std::string pageForTerminal(const PageCells& cells, ColourDepth depth, bool utf8) {
  std::string out;
  for (int row = 1; row <= 25; ++row) {
    int last = -1;
    for (int column = 1; column <= 80; ++column) {
      const std::size_t at = cellOffset(row, column);
      if (cells[at + 1] != last) {
        last = cells[at + 1];
        out += sgr(cells[at + 1], depth);
      }
      out += platform::glyphText(std::string(1, static_cast<char>(cells[at])), utf8);
    }
    out += "\x1B[0m\n";
  }
  return out;
}

}  // namespace gq::gql
