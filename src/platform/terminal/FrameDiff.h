#pragma once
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

// The maximal runs of cells that differ between two frames, row by row and
// left to right.
void findChanges(const Frame& shown, const Frame& wanted, std::vector<Span>& out);

}  // namespace gq::platform
