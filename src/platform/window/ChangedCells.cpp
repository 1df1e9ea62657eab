#include "platform/window/ChangedCells.h"

namespace gq::platform {

std::vector<ChangedCells::Run> ChangedCells::runs() const {
  std::vector<Run> runs;
  if (empty()) return runs;
  for (int row = 1; row <= kRows; ++row) {
    const std::size_t first = static_cast<std::size_t>((row - 1) * kColumns);
    for (int column = 1; column <= kColumns; ++column) {
      if (!marked_[first + column - 1]) continue;
      // One unchanged cell between two runs costs less than a second upload.
      if (!runs.empty() && runs.back().row == row && runs.back().column + runs.back().count + 1 >= column)
        runs.back().count = column - runs.back().column + 1;
      else
        runs.push_back({row, column, 1});
    }
  }
  return runs;
}

}  // namespace gq::platform
