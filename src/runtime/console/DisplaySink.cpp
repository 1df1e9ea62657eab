#include "runtime/console/DisplaySink.h"

#include <algorithm>

#include "runtime/console/Console.h"

namespace gq {
namespace {

constexpr std::uint8_t kBlank = 32;

}  // namespace

int DisplaySink::column() const { return console_.cursorColumn(); }

void DisplaySink::putChar(std::uint8_t c) {
  const TextScreen& screen = console_.screen();
  const int row = screen.cursorRow, column = screen.cursorColumn;
  switch (c) {
    case 7: console_.beep(); return;
    case 9:
      do putChar(kBlank); while ((console_.cursorColumn() - 1) % 8 != 0);
      return;
    case 10:
    case 13: newLine(); return;
    case 11: console_.setCursor(screen.viewportTop, 1); return;
    case 12: console_.clearScreen(); return;
    case 28:
      if (column < screen.width) console_.setCursor(row, column + 1);
      else if (row < screen.viewportBottom) console_.setCursor(row + 1, 1);
      else console_.setCursor(row, screen.width);
      return;
    case 29:
      if (column > 1) console_.setCursor(row, std::min<int>(column, screen.width + 1) - 1);
      else if (row > 1 && row != screen.height) console_.setCursor(row - 1, screen.width);
      else console_.setCursor(row, 1);
      return;
    case 30:
      if (row != 1 && row != screen.height) console_.setCursor(row - 1, column);
      return;
    case 31:
      if (row < screen.viewportBottom) console_.setCursor(row + 1, column);
      return;
    default: putGlyph(c); return;
  }
}

void DisplaySink::putGlyph(std::uint8_t c) {
  const TextScreen& screen = console_.screen();
  if (screen.cursorColumn > screen.width) newLine();
  console_.memory().setCell(screen.cursorRow, screen.cursorColumn, c, screen.currentAttribute);
  console_.setCursor(screen.cursorRow, screen.cursorColumn + 1);
}

void DisplaySink::newLine() {
  const TextScreen& screen = console_.screen();
  int row = screen.cursorRow;
  if (row == screen.height) row = screen.viewportBottom;
  if (row == screen.viewportBottom) {
    console_.scrollViewport();
    console_.setCursor(row, 1);
  } else {
    console_.setCursor(row + 1, 1);
  }
}

void DisplaySink::putRun(const ByteString& s) {
  const TextScreen& screen = console_.screen();
  bool plain = screen.cursorColumn + s.size() <= screen.width + 1u;
  for (std::size_t i = 0; plain && i < s.size(); ++i) plain = s[i] >= 32;
  if (!plain) return OutputSink::putRun(s);
  DisplayMemory& memory = console_.memory();
  for (std::size_t i = 0; i < s.size(); ++i)
    memory.setCell(screen.cursorRow, screen.cursorColumn + static_cast<int>(i), s[i], screen.currentAttribute);
  console_.setCursor(screen.cursorRow, screen.cursorColumn + static_cast<int>(s.size()));
}

void DisplaySink::writeSystemChar(std::uint8_t c) {
  const TextScreen& screen = console_.screen();
  if (screen.cursorColumn > screen.width) systemLineEnd();
  console_.memory().setChar(screen.cursorRow, screen.cursorColumn, c);
  console_.setCursor(screen.cursorRow, screen.cursorColumn + 1);
}

void DisplaySink::systemLineEnd() {
  const TextScreen& screen = console_.screen();
  if (screen.cursorRow < screen.height) {
    console_.setCursor(screen.cursorRow + 1, 1);
    return;
  }
  // The system's own output scrolls the whole screen, row 25 included.
  DisplayMemory& memory = console_.memory();
  for (int r = 1; r < screen.height; ++r)
    for (int c = 1; c <= screen.width; ++c) memory.setCell(r, c, memory.charAt(r + 1, c), memory.attrAt(r + 1, c));
  for (int c = 1; c <= screen.width; ++c) memory.setCell(screen.height, c, kBlank, 0x07);
  console_.setCursor(screen.height, 1);
}

}  // namespace gq
