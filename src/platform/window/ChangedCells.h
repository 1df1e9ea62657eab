#pragma once
#include <bitset>
#include <vector>

#include "platform/Cells.h"

namespace gq::platform {

// The cells drawn anew since the window last showed them, given back as the
// runs of each row to upload; runs one unchanged cell apart are joined.
class ChangedCells {
 public:
  struct Run {
    int row = 1, column = 1, count = 0;  // 1-based
    bool operator==(const Run&) const = default;
  };

  void mark(int row, int column) { marked_.set(static_cast<std::size_t>((row - 1) * kColumns + column - 1)); }
  bool marked(int row, int column) const {
    return marked_[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
  }
  bool empty() const { return marked_.none(); }
  void clear() { marked_.reset(); }
  std::vector<Run> runs() const;

 private:
  std::bitset<kRows * kColumns> marked_;
};

}  // namespace gq::platform
