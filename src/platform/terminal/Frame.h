#pragma once
#include <array>
#include <cstdint>

#include "platform/Cells.h"
#include "platform/terminal/Pen.h"

namespace gq::platform {

// A cell as the terminal is to show it: a glyph code (canonical, so cells
// that look alike are equal) and the pen it is drawn with.
struct FrameCell {
  std::uint8_t glyph = ' ';
  Pen pen;
  bool operator==(const FrameCell&) const = default;
};

// The 80x25 cells, row by row.
using Frame = std::array<FrameCell, kColumns * kRows>;

}  // namespace gq::platform
