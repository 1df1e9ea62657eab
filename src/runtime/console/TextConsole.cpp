/*
 * Checks console requests and routes text to one sink, chosen once at construction: display cells,
 * or bytes when standard output is redirected. Cursor, colour and clearing requests act on the
 * cell model whichever sink is in use. Printing asks the sink for its column, so line breaking
 * works for both. Changes to the cells and cursor are handed to the terminal in present().
 */
#include "runtime/console/TextConsole.h"

#include <algorithm>
#include <string>

#include "runtime/console/DisplaySink.h"
#include "runtime/console/StreamSink.h"
#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/RuntimeError.h"

namespace gq {
namespace {

int checkedArgument(int value) {
  if (value < 0 || value > 255) throw RuntimeError(err::IllegalFunctionCall);
  return value;
}

}  // namespace

TextConsole::TextConsole(DisplayMemory& memory, platform::Terminal& terminal, platform::Streams& streams)
    : terminal_(terminal), streams_(streams), cells_(memory), stdoutConsole_(streams.stdoutIsConsole()) {
  if (stdoutConsole_) sink_ = std::make_unique<DisplaySink>(cells_, terminal);
  else sink_ = std::make_unique<StreamSink>(streams);
}

void TextConsole::clearScreen() { cells_.clear(); }

// Both arguments are checked before the cursor moves, so a rejected call leaves it where it was.
void TextConsole::locateCursor(std::optional<int> row, std::optional<int> column) {
  const TextScreen& screen = cells_.screen();
  if (row) checkedArgument(*row);
  if (column) checkedArgument(*column);
  if (row) {
    // Row 25 lies below the default viewport and can be chosen only while the key line is hidden.
    const bool row25 = *row == screen.height && !screen.keyLineShown;
    if (*row == 0 || (*row > screen.viewportBottom && !row25) || *row < screen.viewportTop)
      throw RuntimeError(err::IllegalFunctionCall);
  }
  if (column && (*column == 0 || *column > screen.width)) throw RuntimeError(err::IllegalFunctionCall);
  cells_.moveCursor(row.value_or(screen.cursorRow),
                    column.value_or(screen.cursorColumn > screen.width ? screen.width : screen.cursorColumn));
}

void TextConsole::setColors(std::optional<int> foreground, std::optional<int> background) {
  if (!foreground && !background) throw RuntimeError(err::IllegalFunctionCall);
  if (foreground) checkedArgument(*foreground);
  if (background) checkedArgument(*background);
  if ((foreground && *foreground > 31) || (background && *background > 15))
    throw RuntimeError(err::IllegalFunctionCall);
  TextScreen& screen = cells_.screen();
  if (foreground) screen.foreground = static_cast<std::uint8_t>(*foreground);
  if (background) screen.background = static_cast<std::uint8_t>(*background);
  // Foreground 16 and up sets the blink bit, and background keeps three bits: foreground 20 on
  // background 9 gives 80h + 10h + 4 = 94h.
  screen.currentAttribute = static_cast<std::uint8_t>((screen.foreground >= 16 ? 0x80 : 0) +
                                                      (screen.background % 8) * 16 + screen.foreground % 16);
}

void TextConsole::fitsRule(std::size_t length) {
  const int column = sink_->column();
  const int width = cells_.screen().width;
  const std::size_t room = column > width ? 0 : static_cast<std::size_t>(width + 1 - column);
  // At column 75 of 80 there is room for 6, so a length of 7 starts a new line. An item at column
  // 1 never does, even when longer than the row.
  if (column != 1 && length > room) newLine();
}

void TextConsole::printString(const ByteString& s) {
  fitsRule(s.size());
  sink_->putRun(s);
  newLine();
}

void TextConsole::printNumber(std::int32_t n) {
  std::string item = n < 0 ? "-" : " ";
  // Widening to 64 bits first lets -2147483648 be negated without overflow.
  item += std::to_string(n < 0 ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n));
  item += ' ';
  fitsRule(item.size());
  sink_->putRun(ByteString(item));
}

void TextConsole::putText(std::string_view text) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
}

void TextConsole::beep() { terminal_.beep(); }

void TextConsole::showCursor(CursorShape shape) {
  shape_ = shape;
  cells_.screen().cursorVisible = true;
}

void TextConsole::hideCursor() { cells_.screen().cursorVisible = false; }

void TextConsole::toggleKeyLine() {
  TextScreen& screen = cells_.screen();
  screen.keyLineShown = !screen.keyLineShown;
  cells_.drawRow25();
}

void TextConsole::present() {
  // Buffered stream output goes out before the screen is shown.
  streams_.flushOut();
  const TextScreen& screen = cells_.screen();
  platform::CursorState cursor;
  cursor.visible = screen.cursorVisible;
  cursor.row = screen.cursorRow;
  // A pending wrap at column 81 is shown on the last column.
  cursor.column = std::min<int>(screen.cursorColumn, screen.width);
  cursor.shape = shape_;
  terminal_.present(cells_.memory().visible(), cursor);
}

void TextConsole::endConsole() {
  // The key line goes first, because redrawing row 25 as blanks must happen before the final
  // present().
  if (cells_.screen().keyLineShown) toggleKeyLine();
  hideCursor();
  present();
}

}  // namespace gq
