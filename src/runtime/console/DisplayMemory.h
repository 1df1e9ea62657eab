/*
 * Holds the text display as one flat byte array, reached by raw offset or by row and column. Cell
 * writes change only these bytes; the console passes visible() to the terminal when it presents.
 */
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/Cells.h"

namespace gq {

// The colour text segment: 64 KiB, of which bytes 0..3999 are the 80x25
// visible cells (character, attribute). Writes wrap inside the segment.
class DisplayMemory {
 public:
  static constexpr std::size_t kSize = 65536;
  static constexpr int kColumns = platform::kColumns;
  static constexpr int kRows = platform::kRows;

  DisplayMemory() { bytes_.fill(0); }

  // Offsets wrap at the segment's end: 65536 reaches byte 0.
  std::uint8_t& byte(std::size_t offset) { return bytes_[offset % kSize]; }
  std::uint8_t byte(std::size_t offset) const { return bytes_[offset % kSize]; }

  static std::size_t cellOffset(int row, int column) { return platform::cellOffset(row, column); }
  // Unlike byte(), the cell functions do not wrap, so the row and column must be on the screen.
  std::uint8_t charAt(int row, int column) const { return bytes_[cellOffset(row, column)]; }
  std::uint8_t attrAt(int row, int column) const { return bytes_[cellOffset(row, column) + 1]; }
  void setCell(int row, int column, std::uint8_t ch, std::uint8_t attr) {
    bytes_[cellOffset(row, column)] = ch;
    bytes_[cellOffset(row, column) + 1] = attr;
  }
  // Leaves the attribute byte as it was, so the new character takes the cell's existing colours.
  void setChar(int row, int column, std::uint8_t ch) { bytes_[cellOffset(row, column)] = ch; }

  platform::VisibleCells visible() const {
    return platform::VisibleCells(bytes_.data(), platform::kVisibleBytes);
  }

 private:
  std::array<std::uint8_t, kSize> bytes_;
};

}  // namespace gq
