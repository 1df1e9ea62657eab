/*
 * Maps the 16 CGA colours to terminal colour numbers, by nearest RGB match for 256 colours or by a
 * fixed reordering for ANSI's 16.
 */
#include "platform/terminal/Palette.h"

#include <cstdlib>

namespace gq::platform {

const std::uint32_t kCgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

namespace {

std::uint32_t xtermRgb(int index) {
  if (index >= 232) {
    const std::uint32_t v = 8 + 10 * (index - 232);
    return v << 16 | v << 8 | v;
  }
  static constexpr std::uint32_t kLevels[6] = {0, 95, 135, 175, 215, 255};
  const int i = index - 16;
  // Index 130 gives i = 114, so levels 3, 1, 0: RGB 175, 95, 0.
  return kLevels[i / 36] << 16 | kLevels[i / 6 % 6] << 8 | kLevels[i % 6];
}

long distance(std::uint32_t a, std::uint32_t b) {
  long d = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const long x = static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF);
    d += x * x;
  }
  return d;
}

}  // namespace

int xterm256Index(int cga) {
  int best = 16;
  // Starts at 16 because terminals often let users redefine the first sixteen; on a tie the lowest
  // index stays.
  for (int index = 16; index < 256; ++index)
    if (distance(xtermRgb(index), kCgaRgb[cga]) < distance(xtermRgb(best), kCgaRgb[cga])) best = index;
  return best;
}

int ansiIndex(int cga) {
  // Swaps the red and blue bits, keeping green and bright: 6 (110) becomes 3 (011).
  static constexpr int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  return kAnsi[cga & 15];
}

}  // namespace gq::platform
