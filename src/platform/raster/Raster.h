#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Cells.h"
#include "platform/Terminal.h"
#include "platform/raster/Picture.h"
#include "platform/raster/Font.h"

namespace gq::platform {

// The cursor shows and hides every 8 frames at 60 Hz (blinking text every 16:
// kBlinkHalfPeriod).
inline constexpr auto kCursorHalfPeriod = std::chrono::milliseconds(133);

bool hasBlinkingCells(VisibleCells cells);

// The colour text mode as pixels: cells 9 (or 8) pixels wide and as high as
// the font's glyphs (9x16 with the VGA font). Attribute bit 7 blinks: in the
// off phase such a cell shows its background.
class Raster {
 public:
  // cellWidth 9: a 9-pixel font draws its own ninth column; for an 8-pixel
  // one it is blank, except for C0h-DFh, where it repeats the eighth.
  // cellWidth 8 leaves it out.
  explicit Raster(const Font& font, int cellWidth = 9);

  int cellWidth() const { return cellWidth_; }
  int cellHeight() const { return cellHeight_; }
  int width() const { return kColumns * cellWidth_; }
  int height() const { return kRows * cellHeight_; }

  Picture screen(VisibleCells cells, bool blinkOn) const;
  void drawScreen(VisibleCells cells, bool blinkOn, Picture& into) const;
  // Whether a cell with the blink bit shows the same in both phases: a glyph
  // with no pixel set, or the foreground the background's colour.
  bool blinkShowsNothing(std::uint8_t ch, std::uint8_t attr) const {
    return blank_[ch] || (attr & 0x0F) == ((attr >> 4) & 0x07);
  }
  // Only the cells with the blink bit, for a change of phase.
  void drawBlinking(VisibleCells cells, bool blinkOn, Picture& into) const;
  // One cell of the screen (row and column 1-based).
  void drawScreenCell(VisibleCells cells, int row, int column, bool blinkOn, Picture& into) const;
  // One cell anywhere in a picture, its top left corner at (x, y).
  void drawCell(std::uint8_t ch, std::uint8_t attr, bool blinkOn, Picture& into, int x, int y) const;
  // The cursor over its cell, in the cell's foreground colour: the last two
  // scan lines (14-15 of 16) for the normal shape, the lower half for insert.
  void drawCursor(VisibleCells cells, const CursorState& cursor, Picture& into) const;
  // One screen cell as drawScreenCell and drawCursor draw it, but as the
  // colours' 32-bit pixels and `scale` times as large: into its place in an
  // image whose rows are `pitch` pixels apart. The cursor only when it is
  // over the cell. With inkOnly, only the rows where its glyph has pixels:
  // all that a change of blink phase alters (away from the cursor).
  void drawScreenCellRgb(VisibleCells cells, int row, int column, bool blinkOn, const CursorState& cursor,
                         const std::uint32_t (&colours)[16], std::uint32_t* image, std::ptrdiff_t pitch,
                         int scale = 1, bool inkOnly = false) const;

 private:
  const std::uint8_t* mask(std::uint8_t code, int row) const {
    return masks_.data() + (static_cast<std::size_t>(code) * cellHeight_ + row) * 9;
  }

  int cursorTop(CursorShape shape) const { return shape == CursorShape::Insert ? cellHeight_ / 2 : cellHeight_ - 2; }

  int cellWidth_;
  int cellHeight_;
  // Per code and glyph row, the cell's nine pixels as a mask: 0xFF set, 0 clear.
  std::vector<std::uint8_t> masks_;
  std::vector<bool> blank_;  // per code: no pixel of the cell set
  // Per code: the first glyph row with a pixel set, and the one after the last.
  std::vector<std::uint8_t> firstInk_, endInk_;
};

}  // namespace gq::platform
