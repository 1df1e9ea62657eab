/*
 * Turns text cells, pairs of character and attribute bytes, into pixels: colour numbers in a
 * Picture or 32-bit colours in a caller's image. The constructor expands the font once into masks
 * of one byte per pixel, which the drawing methods combine with the cell's two colours. In a
 * Picture the cursor is a separate step that must follow the cells, since drawing a cell paints
 * over it; drawScreenCellRgb includes the cursor itself.
 */
#include "platform/raster/Raster.h"

#include <algorithm>
#include <cstring>

namespace gq::platform {

bool hasBlinkingCells(VisibleCells cells) {
  // Attributes sit at the odd offsets, and bit 7 marks a blinking cell.
  for (std::size_t i = 1; i < cells.size(); i += 2)
    if (cells[i] & 0x80) return true;
  return false;
}

// A width other than 8 becomes 9. The masks keep nine bytes per row at either width, so the stride
// is always 9.
Raster::Raster(const Font& font, int cellWidth)
    : cellWidth_(cellWidth == 8 ? 8 : 9),
      cellHeight_(font.height()),
      masks_(static_cast<std::size_t>(256) * cellHeight_ * 9),
      blank_(256, true),
      firstInk_(256, 0),
      endInk_(256, 0) {
  for (int code = 0; code < 256; ++code) {
    const auto rows = font.glyph(static_cast<std::uint8_t>(code));
    const bool lineDrawing = code >= 0xC0 && code <= 0xDF;
    for (int r = 0; r < cellHeight_; ++r) {
      std::uint8_t* m = masks_.data() + (static_cast<std::size_t>(code) * cellHeight_ + r) * 9;
      for (int x = 0; x < 9; ++x) m[x] = (rows[r] >> (15 - x)) & 1 ? 0xFF : 0x00;
      // An 8-pixel font has no ninth column. Codes 0xC0 to 0xDF repeat their eighth, so that
      // horizontal lines join the next cell; the others get a gap.
      if (font.width() == 8) m[8] = lineDrawing ? m[7] : 0x00;
      bool inked = false;
      for (int x = 0; x < cellWidth_; ++x) inked = inked || m[x];
      // Must run before blank_ is cleared below, as blank_ still being true is what marks the
      // first inked row. Ink in rows 3 to 11 gives firstInk_ 3 and endInk_ 12; a glyph without ink
      // keeps 0 and 0.
      if (inked && blank_[code]) firstInk_[code] = static_cast<std::uint8_t>(r);
      if (inked) endInk_[code] = static_cast<std::uint8_t>(r + 1);
      if (inked) blank_[code] = false;
    }
  }
}

// Does no clipping: the whole cell must lie inside the picture.
void Raster::drawCell(std::uint8_t ch, std::uint8_t attr, bool blinkOn, Picture& into, int x, int y) const {
  const std::uint8_t fg = attr & 0x0F;
  // Only three bits, because bit 7 is the blink flag: attribute 0x1E is colour 14 on colour 1.
  const std::uint8_t bg = (attr >> 4) & 0x07;
  const bool hidden = (attr & 0x80) && !blinkOn;
  std::uint8_t* row = into.pixels.data() + static_cast<std::size_t>(y) * into.width + x;
  if (hidden) {
    for (int r = 0; r < cellHeight_; ++r, row += into.width) std::memset(row, bg, cellWidth_);
    return;
  }
  // XOR picks a colour without a branch: for 14 on 1 diff is 15, so a mask of 0xFF gives 1 ^ 15 =
  // 14 and a mask of 0 leaves 1.
  const std::uint8_t diff = fg ^ bg;
  for (int r = 0; r < cellHeight_; ++r, row += into.width) {
    const std::uint8_t* m = mask(ch, r);
    for (int i = 0; i < cellWidth_; ++i) row[i] = static_cast<std::uint8_t>(bg ^ (diff & m[i]));
  }
}

// Rows and columns count from 1, pixels from 0.
void Raster::drawScreenCell(VisibleCells cells, int row, int column, bool blinkOn, Picture& into) const {
  const std::size_t at = cellOffset(row, column);
  drawCell(cells[at], cells[at + 1], blinkOn, into, (column - 1) * cellWidth_, (row - 1) * cellHeight_);
}

void Raster::drawScreen(VisibleCells cells, bool blinkOn, Picture& into) const {
  // A picture of the right size is reused, which saves an allocation per frame.
  if (into.width != width() || into.height != height()) into = Picture(width(), height());
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) drawScreenCell(cells, row, column, blinkOn, into);
}

Picture Raster::screen(VisibleCells cells, bool blinkOn) const {
  Picture picture(width(), height());
  drawScreen(cells, blinkOn, picture);
  return picture;
}

// Repaints only the cells that depend on the blink phase, so the picture must already hold the
// rest of the screen. A cursor on such a cell is painted over and has to be drawn again.
void Raster::drawBlinking(VisibleCells cells, bool blinkOn, Picture& into) const {
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column)
      if (cells[cellOffset(row, column) + 1] & 0x80) drawScreenCell(cells, row, column, blinkOn, into);
}

void Raster::drawCursor(VisibleCells cells, const CursorState& cursor, Picture& into) const {
  // A cursor outside the screen draws nothing, which also keeps the offsets below in range.
  if (!cursor.visible || cursor.row < 1 || cursor.row > kRows || cursor.column < 1 || cursor.column > kColumns)
    return;
  const std::uint8_t fg = cells[cellOffset(cursor.row, cursor.column) + 1] & 0x0F;
  const int first = cursorTop(cursor.shape);
  const int x = (cursor.column - 1) * cellWidth_;
  for (int r = first; r < cellHeight_; ++r)
    std::memset(&into.at(x, (cursor.row - 1) * cellHeight_ + r), fg, cellWidth_);
}

namespace {

// One glyph row at scale 1: a mask byte 0xFF takes all 32 bits of the
// difference, 0 none. A constant width lets the compiler unroll it.
template <int Width>
void glyphRow(const std::uint8_t* mask, std::uint32_t bg, std::uint32_t diff, std::uint32_t* line) {
  // The local copy cannot overlap the output, so the compiler need not reload mask bytes after
  // each store.
  std::uint8_t m[Width];
  std::memcpy(m, mask, Width);
  for (int i = 0; i < Width; ++i) line[i] = bg ^ (diff & (0u - (m[i] & 1u)));
}

}  // namespace

// pitch counts 32-bit pixels, not bytes, from one image line to the next.
void Raster::drawScreenCellRgb(VisibleCells cells, int row, int column, bool blinkOn, const CursorState& cursor,
                               const std::uint32_t (&colours)[16], std::uint32_t* image, std::ptrdiff_t pitch,
                               int scale, bool inkOnly) const {
  const std::size_t at = cellOffset(row, column);
  const std::uint8_t ch = cells[at], attr = cells[at + 1];
  const std::uint32_t fg = colours[attr & 0x0F], bg = colours[(attr >> 4) & 0x07];
  // A hidden blinking cell gets a zero difference, which makes its glyph all background; the
  // cursor rows still use fg.
  const std::uint32_t diff = (attr & 0x80) && !blinkOn ? 0 : fg ^ bg;
  const int width = cellWidth_ * scale;
  const bool cursorHere = cursor.visible && cursor.row == row && cursor.column == column;
  // Without a cursor here this is the cell height, a row the loop never reaches.
  const int cursorFrom = cursorHere ? cursorTop(cursor.shape) : cellHeight_;
  // With inkOnly the rows above and below the ink are left alone, so the image must already show
  // the cell's background there. The cursor's cell is still drawn in full, and a blank glyph draws
  // nothing.
  const bool glyphRowsOnly = inkOnly && !cursorHere;
  const int first = glyphRowsOnly ? firstInk_[ch] : 0, end = glyphRowsOnly ? endInk_[ch] : cellHeight_;
  // For 9x16 cells at scale 2, row 3, column 5 and first 3, this is (32 + 3) * 2 = 70 lines down
  // and 4 * 18 = 72 pixels across.
  std::uint32_t* line = image + (static_cast<std::ptrdiff_t>(row - 1) * cellHeight_ + first) * scale * pitch +
                        static_cast<std::ptrdiff_t>(column - 1) * width;
  for (int r = first; r < end; ++r) {
    if (r >= cursorFrom) {
      std::fill(line, line + width, fg);
    } else {
      const std::uint8_t* m = mask(ch, r);
      if (scale == 1 && cellWidth_ == 9) glyphRow<9>(m, bg, diff, line);
      else if (scale == 1) glyphRow<8>(m, bg, diff, line);
      else
        for (int i = 0; i < cellWidth_; ++i) std::fill(line + i * scale, line + (i + 1) * scale, m[i] ? bg ^ diff : bg);
    }
    // The glyph row's further lines at a larger scale are copies of its first.
    for (int copy = 1; copy < scale; ++copy) std::copy(line, line + width, line + copy * pitch);
    line += scale * pitch;
  }
}

}  // namespace gq::platform
