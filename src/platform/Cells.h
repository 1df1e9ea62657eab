#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace gq::platform {

// The text screen: 80x25 cells of (character, attribute), row by row.
inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr std::size_t kVisibleBytes = kColumns * kRows * 2;

using VisibleCells = std::span<const std::uint8_t, kVisibleBytes>;

// A cell with the blink bit shows its glyph this long, then its background
// alone as long: the PC's 16 frames at 60 Hz.
inline constexpr auto kBlinkHalfPeriod = std::chrono::milliseconds(267);

// The offset of a cell's character byte; its attribute follows it. 1-based.
constexpr std::size_t cellOffset(int row, int column) {
  return static_cast<std::size_t>(((row - 1) * kColumns + (column - 1)) * 2);
}

}  // namespace gq::platform
