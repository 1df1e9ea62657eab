/*
 * Compares sixteen colour triples with the platform's CGA colours, whose 8-bit levels are cut to 6
 * bits, so AAh must be stored as 42.
 */
#include "gql/ArtPalette.h"

#include <cstdint>

#include "platform/Palette.h"

namespace gq::gql {

bool standardPalette(std::string_view levels) {
  if (levels.size() < 48) return false;
  for (int c = 0; c < 16; ++c)
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t level = (platform::kCgaRgb[c] >> (16 - 8 * k)) & 0xFF;
      if (static_cast<std::uint8_t>(levels[static_cast<std::size_t>(c * 3 + k)]) != level >> 2) return false;
    }
  return true;
}

}  // namespace gq::gql
