/*
 * Finds the terminal palette numbers for the 16 CGA colours. For xterm-256 it takes the smallest
 * squared RGB distance over the colour cube and the grey ramp, worked out for all 16 on the first
 * call and then looked up. The ANSI numbers come from a fixed table, and xtermRgb goes the other
 * way, from index to colour.
 */
#include "platform/terminal/ColourIndex.h"

#include <array>
#include <cstdint>

#include "platform/Palette.h"

namespace gq::platform {
namespace {

constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};  // the colour cube's steps

int square(int x) { return x * x; }

// The xterm-256 index nearest to a colour, the lowest index among equals. The
// cube's three sides are apart, so each is the nearest level on its own.
int nearestXterm(std::uint32_t rgb) {
  const int sides[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                        static_cast<int>(rgb & 0xFF)};
  // Cube indexes are 16 + 36 * red + 6 * green + blue, each a level from 0 to 5: 0xAA0000 is
  // nearest to level 3 (175) in red, so 16 + 108 = 124.
  int cube = 16, cubeDistance = 0;
  for (int side = 0; side < 3; ++side) {
    int best = 0;
    for (int level = 1; level < 6; ++level)
      if (square(kLevels[level] - sides[side]) < square(kLevels[best] - sides[side])) best = level;
    cube += best * (side == 0 ? 36 : side == 1 ? 6 : 1);
    cubeDistance += square(kLevels[best] - sides[side]);
  }
  // Starting one above the cube's distance lets a grey at the same distance be noted, but the last
  // comparison still gives a tie to the cube, whose indexes are lower. For 0x555555 the cube's
  // distance is 300 and the grey 88's is 27, so 240 wins.
  int grey = 232, greyDistance = cubeDistance + 1;
  for (int step = 0; step < 24; ++step) {
    const int v = 8 + 10 * step;
    const int d = square(sides[0] - v) + square(sides[1] - v) + square(sides[2] - v);
    if (d < greyDistance) {
      greyDistance = d;
      grey = 232 + step;
    }
  }
  return greyDistance < cubeDistance ? grey : cube;
}

}  // namespace

std::uint32_t xtermRgb(int index) {
  if (index >= 232) {
    const std::uint32_t v = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return v << 16 | v << 8 | v;
  }
  // Undoes the cube's numbering: 124 gives 108, so levels 3, 0 and 0, or 0xAF0000.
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

int ansiIndex(int cga) {
  // Bits 0 and 2 change places while green and intensity stay: 1 becomes 4, and 12 becomes 9.
  static constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return kAnsi[cga & 15];
}

}  // namespace gq::platform
