/*
 * Maps RGB colours and xterm indexes to the sixteen CGA colours by the smallest sum of squared
 * differences in red, green and blue.
 */
#include "gql/Colours.h"

#include "platform/Palette.h"
#include "platform/terminal/ColourIndex.h"

namespace gq::gql {
namespace {

long distance(std::uint32_t a, std::uint32_t b) {
  long d = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const long x = static_cast<long>((a >> shift) & 0xFF) - static_cast<long>((b >> shift) & 0xFF);
    d += x * x;
  }
  return d;
}

}  // namespace

int nearestCga(std::uint32_t rgb) {
  int best = 0;
  // The strict comparison keeps the lower index when two colours are equally near.
  for (int c = 1; c < 16; ++c)
    if (distance(platform::kCgaRgb[c], rgb) < distance(platform::kCgaRgb[best], rgb)) best = c;
  return best;
}

// The mask drops bits above the 24 of the colour.
bool isCga(std::uint32_t rgb) { return platform::kCgaRgb[nearestCga(rgb)] == (rgb & 0xFFFFFF); }

int cgaOfXterm(int index) {
  if (index < 16) return platform::ansiIndex(index);  // the swap is its own inverse
  return nearestCga(platform::xtermRgb(index));
}

bool xtermIsCga(int index) { return index < 16 || isCga(platform::xtermRgb(index)); }

}  // namespace gq::gql
