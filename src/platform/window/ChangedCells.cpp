#include "platform/window/ChangedCells.h"

namespace gq::platform {
namespace {

constexpr int kJoined = 4;  // the unchanged cells a run may take in

}  // namespace

std::vector<ChangedCells::Run> ChangedCells::runs() const {
  std::vector<Run> runs;
  if (empty()) return runs;
  const std::bitset<kRows * kColumns> marked = whole_ | phase_;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (!marked[index(row, column)]) continue;
      // A few unchanged cells between two runs cost less than a second upload.
      if (!runs.empty() && runs.back().row == row && runs.back().column + runs.back().count + kJoined >= column)
        runs.back().count = column - runs.back().column + 1;
      else
        runs.push_back({row, column, 1});
    }
  }
  return runs;
}

}  // namespace gq::platform
