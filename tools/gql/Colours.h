#pragma once
#include <cstdint>

namespace gq::gql {

// The CGA colour (0..15) nearest to an RGB colour 0xRRGGBB.
int nearestCga(std::uint32_t rgb);
// Whether an RGB colour is one of the sixteen exactly.
bool isCga(std::uint32_t rgb);
// The CGA colour an xterm-256 index stands for: 0..15 are the ANSI colours,
// the rest by nearness of their RGB.
int cgaOfXterm(int index);
bool xtermIsCga(int index);

}  // namespace gq::gql
