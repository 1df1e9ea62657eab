#pragma once
#include <cstdint>
#include <vector>

#include "platform/terminal/Frame.h"

namespace gq::platform {

// A run of changed cells in one row: columns first..last, 0-based.
struct Span {
  int row = 0;
  int first = 0;
  int last = 0;
  bool operator==(const Span&) const = default;
};

// A set of the frame's rows, a bit each (row 0: the lowest).
using Rows = std::uint32_t;
inline constexpr Rows kAllRows = (Rows{1} << kRows) - 1;
static_assert(kRows <= 32);
inline constexpr Rows rowBit(int row) { return Rows{1} << row; }

// The maximal runs of cells that differ between two frames in the rows given
// (the others are taken as equal), row by row and left to right.
void findChanges(const Frame& shown, const Frame& wanted, Rows rows, std::vector<Span>& out);

}  // namespace gq::platform
