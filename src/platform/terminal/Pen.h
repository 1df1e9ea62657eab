#pragma once
#include <cstdint>

namespace gq::platform {

// What the terminal draws a cell's glyph with: a colour number of the colour
// scheme for each side (kDefaultColour: the terminal's own), and two attributes.
struct Pen {
  static constexpr std::int8_t kDefaultColour = -1;
  std::int8_t fg = kDefaultColour;
  std::int8_t bg = kDefaultColour;
  bool bold = false;
  bool reverse = false;
  bool operator==(const Pen&) const = default;
};

}  // namespace gq::platform
