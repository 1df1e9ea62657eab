#pragma once
#include <bitset>
#include <vector>

#include "platform/Cells.h"

namespace gq::platform {

// The cells to draw anew since the window last showed them, given back as
// the runs of each row to upload; runs a few unchanged cells apart are joined.
// A cell only its blink phase changes needs no more than its glyph's rows.
class ChangedCells {
 public:
  struct Run {
    int row = 1, column = 1, count = 0;  // 1-based
    bool operator==(const Run&) const = default;
  };

  void mark(int row, int column) { whole_.set(index(row, column)); }
  void markPhase(int row, int column) { phase_.set(index(row, column)); }
  bool marked(int row, int column) const { return whole_[index(row, column)] || phase_[index(row, column)]; }
  // Whether more than the blink phase changed the cell.
  bool wholly(int row, int column) const { return whole_[index(row, column)]; }
  bool empty() const { return whole_.none() && phase_.none(); }
  // Whether any cell changed by more than the blink phase.
  bool anyWhole() const { return whole_.any(); }
  void clear() {
    whole_.reset();
    phase_.reset();
  }
  std::vector<Run> runs() const;

 private:
  static std::size_t index(int row, int column) { return static_cast<std::size_t>((row - 1) * kColumns + column - 1); }

  std::bitset<kRows * kColumns> whole_, phase_;
};

}  // namespace gq::platform
