#pragma once
#include <array>
#include <chrono>
#include <cstdint>

#include "platform/Cells.h"
#include "platform/Terminal.h"
#include "platform/raster/Picture.h"
#include "platform/raster/PsfFont.h"

namespace gq::platform {

// The cursor shows and hides every 8 frames at 60 Hz (blinking text every 16:
// kBlinkHalfPeriod).
inline constexpr auto kCursorHalfPeriod = std::chrono::milliseconds(133);

bool hasBlinkingCells(VisibleCells cells);

// The colour text mode as pixels: cells of 9x16 (or 8x16) from a font.
// Attribute bit 7 blinks: in the off phase such a cell shows its background.
class Raster {
 public:
  static constexpr int kCellHeight = Font::kHeight;

  // cellWidth 9: the ninth column is blank, except for C0h-DFh, where it
  // repeats the eighth; cellWidth 8 leaves it out.
  explicit Raster(const Font& font, int cellWidth = 9);

  int cellWidth() const { return cellWidth_; }
  int width() const { return kColumns * cellWidth_; }
  int height() const { return kRows * kCellHeight; }

  Picture screen(VisibleCells cells, bool blinkOn) const;
  void drawScreen(VisibleCells cells, bool blinkOn, Picture& into) const;
  // Only the cells with the blink bit, for a change of phase.
  void drawBlinking(VisibleCells cells, bool blinkOn, Picture& into) const;
  // One cell of the screen (row and column 1-based).
  void drawScreenCell(VisibleCells cells, int row, int column, bool blinkOn, Picture& into) const;
  // One cell anywhere in a picture, its top left corner at (x, y).
  void drawCell(std::uint8_t ch, std::uint8_t attr, bool blinkOn, Picture& into, int x, int y) const;
  // The cursor over its cell, in the cell's foreground colour: scan lines
  // 14-15 for the normal shape, 8-15 (the lower half) for insert.
  void drawCursor(VisibleCells cells, const CursorState& cursor, Picture& into) const;

 private:
  // Per code and glyph row, the cell's pixels as a mask: 0xFF set, 0 clear.
  std::array<std::array<std::array<std::uint8_t, 9>, kCellHeight>, 256> masks_{};
  int cellWidth_;
};

}  // namespace gq::platform
