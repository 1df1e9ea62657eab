/*
 * Edits the character cells and the logical cursor that the screen state describes. Cursor moves
 * change that state alone, while blanking, scrolling and row 25 write through display memory using
 * 1-based rows and columns. Blanking and key labels take the current attribute, but scrolling
 * carries each cell's own attribute along.
 */
#include "runtime/console/ScreenCells.h"

#include <algorithm>
#include <string>

namespace gq {
namespace {

constexpr std::uint8_t kBlank = 32;

}  // namespace

// Nothing is clamped here, and a value outside 0 to 255 would wrap in the cast.
void ScreenCells::moveCursor(int row, int column) {
  screen_.cursorRow = static_cast<std::uint8_t>(row);
  screen_.cursorColumn = static_cast<std::uint8_t>(column);
  screen_.cursorVisible = false;
}

void ScreenCells::setCursor(int row, int column) {
  // Never off the screen, whatever row the caller worked out.
  moveCursor(std::clamp<int>(row, 1, screen_.height), std::clamp<int>(column, 1, screen_.width + 1));
}

void ScreenCells::blankRow(int row) {
  for (int c = 1; c <= screen_.width; ++c) memory_.setCell(row, c, kBlank, screen_.currentAttribute);
}

void ScreenCells::drawRow25() {
  const int savedRow = screen_.cursorRow, savedColumn = screen_.cursorColumn;
  if (!screen_.keyLineShown) {
    blankRow(screen_.height);
  } else {
    moveCursor(screen_.height, 1);
    for (int key = 1; key <= 10; ++key) {
      std::string label = std::to_string(key);
      // Ten labels of 8 cells fill 80 columns, leaving the cursor at 81 until it is restored.
      label.resize(8, ' ');
      for (char ch : label) {
        memory_.setCell(screen_.cursorRow, screen_.cursorColumn, static_cast<std::uint8_t>(ch),
                        screen_.currentAttribute);
        ++screen_.cursorColumn;
      }
    }
  }
  moveCursor(savedRow, savedColumn);
}

void ScreenCells::clear() {
  for (int r = screen_.viewportTop; r <= screen_.viewportBottom; ++r) blankRow(r);
  drawRow25();
  moveCursor(screen_.viewportTop, 1);
}

void ScreenCells::scrollViewport() {
  // Going downwards reads each row before it is overwritten.
  for (int r = screen_.viewportTop; r < screen_.viewportBottom; ++r)
    for (int c = 1; c <= screen_.width; ++c)
      memory_.setCell(r, c, memory_.charAt(r + 1, c), memory_.attrAt(r + 1, c));
  blankRow(screen_.viewportBottom);
}

void ScreenCells::scrollWholeScreen() {
  for (int r = 1; r < screen_.height; ++r)
    for (int c = 1; c <= screen_.width; ++c)
      memory_.setCell(r, c, memory_.charAt(r + 1, c), memory_.attrAt(r + 1, c));
  for (int c = 1; c <= screen_.width; ++c) memory_.setCell(screen_.height, c, kBlank, 0x07);
}

}  // namespace gq
