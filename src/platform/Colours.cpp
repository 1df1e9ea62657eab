/*
 * Decides how much colour a terminal is given and translates between the sixteen CGA colours and
 * what terminals understand. colourModeOf picks a mode from the user's choice and the terminal's
 * abilities; lookOf then splits a cell's attribute for that mode, and the sgr functions spell a
 * colour as escape sequence parameters. The other direction, from an xterm index or an RGB value
 * back to CGA, is a nearest-colour search. The one thing kept between calls is a table of nearest
 * xterm indexes, built on first use.
 */
#include "platform/Colours.h"

#include <array>
#include <cstdint>

#include "platform/Palette.h"

namespace gq::platform {
namespace {

constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};  // the colour cube's steps

int square(int x) { return x * x; }

// The sum of the squared differences of the three colour bytes. No root is taken, as distances are
// just compared, and bits above the low 24 are ignored.
int distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    d += square(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
  return d;
}

// The xterm-256 index nearest to a colour, the lowest index among equals. The
// cube's three sides are apart, so each is the nearest level on its own.
int nearestXterm(std::uint32_t rgb) {
  const int sides[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                        static_cast<int>(rgb & 0xFF)};
  int cube = 16, cubeDistance = 0;
  for (int side = 0; side < 3; ++side) {
    int best = 0;
    // The strict < keeps the lower level on a tie: 115 is 20 away from both 95 and 135 and stays
    // at 95.
    for (int level = 1; level < 6; ++level)
      if (square(kLevels[level] - sides[side]) < square(kLevels[best] - sides[side])) best = level;
    // The cube starts at 16 and counts 36 per red, 6 per green and 1 per blue step. 0xAA5500 is
    // nearest to levels 3, 1 and 0, so 16 + 108 + 6 = 130.
    cube += best * (side == 0 ? 36 : side == 1 ? 6 : 1);
    cubeDistance += square(kLevels[best] - sides[side]);
  }
  int grey = 232, greyDistance = cubeDistance + 1;
  for (int step = 0; step < 24; ++step) {
    const int v = 8 + 10 * step;
    const int d = square(sides[0] - v) + square(sides[1] - v) + square(sides[2] - v);
    if (d < greyDistance) {
      greyDistance = d;
      grey = 232 + step;
    }
  }
  // A grey must be strictly nearer, so a tie goes to the cube, whose indexes are lower. For
  // 0x555555 the cube is 300 away and grey 240 (value 88) just 27, so 240 wins.
  return greyDistance < cubeDistance ? grey : cube;
}

}  // namespace

// The index must be 16 to 255; a lower one would read outside kLevels, so callers handle the first
// sixteen themselves. Index 130 gives 114, which splits into levels 3, 1 and 0: 0xAF5F00.
std::uint32_t xtermRgb(int index) {
  if (index >= 232) {
    const std::uint32_t v = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return v << 16 | v << 8 | v;
  }
  const int i = index - 16;
  return static_cast<std::uint32_t>(kLevels[i / 36]) << 16 | static_cast<std::uint32_t>(kLevels[i / 6 % 6]) << 8 |
         static_cast<std::uint32_t>(kLevels[i % 6]);
}

int xterm256Index(int cga) {
  static const std::array<int, 16> kNearest = [] {
    std::array<int, 16> table{};
    for (int c = 0; c < 16; ++c) table[static_cast<std::size_t>(c)] = nearestXterm(kCgaRgb[c]);
    return table;
  }();
  return kNearest[static_cast<std::size_t>(cga & 15)];
}

// CGA has blue in bit 0 and red in bit 2, ANSI the reverse. Swapping them twice changes nothing,
// so cgaOfXterm uses the same table to go back.
int ansiIndex(int cga) {
  static constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return kAnsi[cga & 15];
}

int nearestCga(std::uint32_t rgb) {
  int best = 0;
  for (int c = 1; c < 16; ++c)
    if (distance(kCgaRgb[c], rgb) < distance(kCgaRgb[best], rgb)) best = c;
  return best;
}

// If the colour is in the table its distance is 0 and nearestCga finds it, so one comparison is
// enough.
bool isCga(std::uint32_t rgb) { return kCgaRgb[nearestCga(rgb)] == (rgb & 0xFFFFFF); }

int cgaOfXterm(int index) {
  if (index < 16) return ansiIndex(index);
  return nearestCga(xtermRgb(index));
}

bool xtermIsCga(int index) { return index < 16 || isCga(xtermRgb(index)); }

bool knownColourChoice(std::string_view chosen) {
  // These names must match the ones colourModeOf tests, or main would report a working choice as
  // ignored.
  for (std::string_view known : {"", "direct", "truecolor", "24bit", "256", "16", "8"})
    if (chosen == known) return true;
  return false;
}

bool termOfFamily(std::string_view term, std::initializer_list<std::string_view> families) {
  for (std::string_view family : families) {
    // "st" is too short for a prefix test, which would also take unrelated names starting with
    // those letters; "st-256color" still matches.
    if (family == "st" ? term == "st" || term.starts_with("st-") : term.starts_with(family)) return true;
  }
  return false;
}

bool takesBrightCodes(std::string_view term, std::string_view setafOfEight) {
  return setafOfEight == "\033[90m" ||
         termOfFamily(term, {"xterm", "rxvt", "putty", "screen", "tmux", "konsole", "gnome", "vte", "alacritty"});
}

bool showsDirectColour(std::string_view term) { return termOfFamily(term, {"st"}); }

// The order decides: an explicit choice beats detection, and an unknown one falls through to it. A
// terminal without colours is Mono before its direct-colour hints are looked at.
ColourMode colourModeOf(const TerminalColours& terminal) {
  if (terminal.chosen == "direct" || terminal.chosen == "truecolor" || terminal.chosen == "24bit")
    return ColourMode::Direct;
  if (terminal.chosen == "256") return ColourMode::Xterm256;
  if (terminal.chosen == "16") return ColourMode::Sixteen;
  // Eight colours brighten with the bright codes where the terminal has them.
  const ColourMode eight = terminal.brightCodes ? ColourMode::Sixteen : ColourMode::Eight;
  if (terminal.chosen == "8") return eight;
  if (terminal.colours <= 0) return ColourMode::Mono;
  if (terminal.rgb || terminal.directFamily || terminal.colourTerm == "truecolor" || terminal.colourTerm == "24bit") return ColourMode::Direct;
  if (terminal.colours >= 256) return ColourMode::Xterm256;
  if (terminal.colours >= 16) return ColourMode::Sixteen;
  if (terminal.colours >= 8) return eight;
  return ColourMode::Mono;
}

// The blink bit, 0x80, is dropped here. Attribute 0x1E gives colours 14 and 1; in Eight mode the
// foreground becomes 6 and the third field carries its brightness.
AttributeLook lookOf(ColourMode mode, std::uint8_t attribute) {
  const int fg = attribute & 15, bg = (attribute >> 4) & 7;
  switch (mode) {
    case ColourMode::Direct:
    case ColourMode::Xterm256:
    case ColourMode::Sixteen: return {fg, bg, false, false};
    case ColourMode::Eight: return {fg & 7, bg, fg >= 8, false};
    case ColourMode::Mono: break;
  }
  return {-1, -1, fg >= 8, bg != 0};
}

namespace {

// The parameters of a colour: `base` is 30 for the foreground, 40 for the background.
std::string sgrColour(ColourMode mode, int cga, int base) {
  const int ansi = ansiIndex(cga);
  const std::string side = base == 30 ? "38" : "48";
  switch (mode) {
    case ColourMode::Direct: {
      const std::uint32_t rgb = kCgaRgb[cga & 15];
      return side + ";2;" + std::to_string(rgb >> 16) + ";" + std::to_string(rgb >> 8 & 0xFF) + ";" +
             std::to_string(rgb & 0xFF);
    }
    case ColourMode::Xterm256: return side + ";5;" + std::to_string(xterm256Index(cga));
    // Bright colours start at 90 and 100: CGA 12 is ANSI 9, so 30 + 60 + 9 - 8 = 91.
    case ColourMode::Sixteen: return std::to_string(ansi < 8 ? base + ansi : base + 60 + ansi - 8);
    case ColourMode::Eight: return std::to_string(base + (ansi & 7));
    case ColourMode::Mono: break;
  }
  return {};
}

}  // namespace

std::string sgrForeground(ColourMode mode, int cga) { return sgrColour(mode, cga, 30); }
std::string sgrBackground(ColourMode mode, int cga) { return sgrColour(mode, cga, 40); }

}  // namespace gq::platform
