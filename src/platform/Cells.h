#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace gq::platform {

// The text screen: 80x25 cells of (character, attribute), row by row.
inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr std::size_t kVisibleBytes = kColumns * kRows * 2;

using VisibleCells = std::span<const std::uint8_t, kVisibleBytes>;

// The offset of a cell's character byte; its attribute follows it. 1-based.
constexpr std::size_t cellOffset(int row, int column) {
  return static_cast<std::size_t>(((row - 1) * kColumns + (column - 1)) * 2);
}

}  // namespace gq::platform
