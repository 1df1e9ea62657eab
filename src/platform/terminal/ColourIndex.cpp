#include "platform/terminal/ColourIndex.h"

#include <array>
#include <cstdint>

#include "platform/Palette.h"

namespace gq::platform {

std::uint32_t xtermRgb(int index) {
  if (index >= 232) {
    const std::uint32_t v = 8 + 10 * (index - 232);
    return v << 16 | v << 8 | v;
  }
  static constexpr std::uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int i = index - 16;
  return kLevels[i / 36] << 16 | kLevels[i / 6 % 6] << 8 | kLevels[i % 6];
}

namespace {

long distance(std::uint32_t a, std::uint32_t b) {
  long d = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const long x = static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF);
    d += x * x;
  }
  return d;
}

int nearestXterm(std::uint32_t rgb) {
  int best = 16;
  for (int index = 16; index < 256; ++index)
    if (distance(xtermRgb(index), rgb) < distance(xtermRgb(best), rgb)) best = index;
  return best;
}

}  // namespace

int xterm256Index(int cga) {
  // Searched once for the sixteen colours.
  static const std::array<int, 16> kNearest = [] {
    std::array<int, 16> table{};
    for (int c = 0; c < 16; ++c) table[c] = nearestXterm(kCgaRgb[c]);
    return table;
  }();
  return kNearest[cga & 15];
}

int ansiIndex(int cga) {
  static constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return kAnsi[cga & 15];
}

}  // namespace gq::platform
