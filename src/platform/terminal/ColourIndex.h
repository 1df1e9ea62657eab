#pragma once
#include <cstdint>

namespace gq::platform {

// The RGB (0xRRGGBB) of an xterm-256 index of the colour cube or the grey ramp (16..255).
std::uint32_t xtermRgb(int index);

// The xterm-256 index nearest to a CGA colour (the cube and the grey ramp only,
// so the user's theme colours 0..15 never take part).
int xterm256Index(int cga);
// The ANSI colour index of a CGA colour (red and blue bits swapped).
int ansiIndex(int cga);

}  // namespace gq::platform
