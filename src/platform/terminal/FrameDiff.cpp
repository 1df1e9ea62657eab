/*
 * Compares two frames and gathers each unbroken stretch of differing cells into one span,
 * replacing the list's previous contents.
 */
#include "platform/terminal/FrameDiff.h"

namespace gq::platform {

void findChanges(const Frame& shown, const Frame& wanted, Rows rows, std::vector<Span>& out) {
  out.clear();
  for (int row = 0; row < kRows; ++row) {
    if (!(rows & rowBit(row))) continue;
    const std::size_t base = static_cast<std::size_t>(row * kColumns);
    for (int column = 0; column < kColumns; ++column) {
      if (shown[base + column] == wanted[base + column]) continue;
      Span span{row, column, column};
      while (span.last + 1 < kColumns && !(shown[base + span.last + 1] == wanted[base + span.last + 1])) ++span.last;
      out.push_back(span);
      // The loop's increment then resumes just past the run, so no cell lands in two spans.
      column = span.last;
    }
  }
}

}  // namespace gq::platform
