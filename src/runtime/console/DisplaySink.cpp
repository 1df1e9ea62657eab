/*
 * Writes text into display cells at the logical cursor and moves that cursor through ScreenCells.
 * Control codes act in putChar(), and other characters go on to putGlyph(). Filling the last
 * column leaves the cursor one past it, and the wrap happens only when another character arrives.
 */
#include "runtime/console/DisplaySink.h"

#include <algorithm>

namespace gq {
namespace {

constexpr std::uint8_t kBlank = 32;

}  // namespace

int DisplaySink::column() const { return cells_.screen().cursorColumn; }

void DisplaySink::putChar(std::uint8_t c) {
  const TextScreen& screen = cells_.screen();
  const int row = screen.cursorRow, column = screen.cursorColumn;
  switch (c) {
    case 7: terminal_.beep(); return;
    case 9:
      // Writes at least one blank, then stops at column 9, 17 and so on. The loop relies on screen
      // showing the cursor as each putChar() moves it.
      do putChar(kBlank); while ((screen.cursorColumn - 1) % 8 != 0);
      return;
    case 10:
    case 13: newLine(); return;
    case 11: cells_.setCursor(screen.viewportTop, 1); return;
    case 12: cells_.clear(); return;
    case 28:
      if (column < screen.width) cells_.setCursor(row, column + 1);
      else if (row < screen.viewportBottom) cells_.setCursor(row + 1, 1);
      else cells_.setCursor(row, screen.width);
      return;
    case 29:
      // With a wrap pending at column 81 of 80, this steps back to column 80.
      if (column > 1) cells_.setCursor(row, std::min<int>(column, screen.width + 1) - 1);
      else if (row > 1 && row != screen.height) cells_.setCursor(row - 1, screen.width);
      else cells_.setCursor(row, 1);
      return;
    case 30:
      if (row != 1 && row != screen.height) cells_.setCursor(row - 1, column);
      return;
    case 31:
      if (row < screen.viewportBottom) cells_.setCursor(row + 1, column);
      return;
    default: putGlyph(c); return;
  }
}

void DisplaySink::putGlyph(std::uint8_t c) {
  const TextScreen& screen = cells_.screen();
  if (screen.cursorColumn > screen.width) newLine();
  cells_.memory().setCell(screen.cursorRow, screen.cursorColumn, c, screen.currentAttribute);
  cells_.setCursor(screen.cursorRow, screen.cursorColumn + 1);
}

void DisplaySink::newLine() {
  const TextScreen& screen = cells_.screen();
  int row = screen.cursorRow;
  // The last row may lie below the viewport; a line end there scrolls the viewport and continues
  // on its bottom row.
  if (row == screen.height) row = screen.viewportBottom;
  if (row == screen.viewportBottom) {
    cells_.scrollViewport();
    cells_.setCursor(row, 1);
  } else {
    cells_.setCursor(row + 1, 1);
  }
}

void DisplaySink::putRun(const ByteString& s) {
  const TextScreen& screen = cells_.screen();
  // The run may end exactly at the edge: from column 75 of 80, 6 characters pass (81 <= 81) and 7
  // do not. Longer runs, or ones with codes below 32, go character by character so that wraps and
  // controls take effect.
  bool plain = screen.cursorColumn + s.size() <= screen.width + 1u;
  for (std::size_t i = 0; plain && i < s.size(); ++i) plain = s[i] >= 32;
  if (!plain) return OutputSink::putRun(s);
  DisplayMemory& memory = cells_.memory();
  for (std::size_t i = 0; i < s.size(); ++i)
    memory.setCell(screen.cursorRow, screen.cursorColumn + static_cast<int>(i), s[i], screen.currentAttribute);
  // The cursor moves only after the loop, whose cell positions are counted from where it stood.
  cells_.setCursor(screen.cursorRow, screen.cursorColumn + static_cast<int>(s.size()));
}

void DisplaySink::writeSystemChar(std::uint8_t c) {
  const TextScreen& screen = cells_.screen();
  // A pending wrap is resolved by the system's line end, not newLine(), so it can move onto the
  // last row without scrolling the viewport.
  if (screen.cursorColumn > screen.width) systemLineEnd();
  cells_.memory().setChar(screen.cursorRow, screen.cursorColumn, c);
  cells_.setCursor(screen.cursorRow, screen.cursorColumn + 1);
}

void DisplaySink::systemLineEnd() {
  const TextScreen& screen = cells_.screen();
  if (screen.cursorRow < screen.height) {
    cells_.setCursor(screen.cursorRow + 1, 1);
    return;
  }
  // The system's own output scrolls the whole screen, row 25 included.
  cells_.scrollWholeScreen();
  cells_.setCursor(screen.height, 1);
}

}  // namespace gq
