#pragma once
#include <string_view>

namespace gq::gql {

// Whether 48 bytes of 6-bit levels (red, green, blue for each of the
// sixteen colours) are the PC's standard palette.
bool standardPalette(std::string_view levels);

}  // namespace gq::gql
