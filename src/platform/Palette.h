#pragma once
#include <cstdint>

namespace gq::platform {

// The sixteen CGA colours as 0xRRGGBB, brown as AA5500h: the same whatever
// the user's terminal theme, for the terminal and the raster alike.
extern const std::uint32_t kCgaRgb[16];

}  // namespace gq::platform
