/*
 * Keeps the cursor, colours and key line of a text screen and turns printing into output through a
 * sink, chosen once in the constructor by whether standard output is the console. Strings and
 * numbers first pass the line-fit rule, then go to the sink, while clearing, scrolling and the key
 * line write display memory directly. Changed cells and cursor moves reach the terminal only when
 * present() hands them over.
 */
#include "runtime/console/Console.h"

#include <algorithm>
#include <string>

#include "runtime/console/DisplaySink.h"
#include "runtime/console/StreamSink.h"
#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/RuntimeError.h"

namespace gq {
namespace {

constexpr std::uint8_t kBlank = 32;

int checkedArgument(int value) {
  if (value < 0 || value > 255) throw RuntimeError(err::IllegalFunctionCall);
  return value;
}

}  // namespace

Console::Console(DisplayMemory& memory, platform::Terminal& terminal, platform::Streams& streams)
    : memory_(memory),
      terminal_(terminal),
      streams_(streams),
      stdoutConsole_(streams.stdoutIsConsole()),
      stdinConsole_(streams.stdinIsConsole()) {
  if (stdoutConsole_) sink_ = std::make_unique<DisplaySink>(*this);
  else sink_ = std::make_unique<StreamSink>(streams);
}

// Also hides the cursor, so showCursor() has to come after the positioning, not before it.
void Console::moveCursor(int row, int column) {
  screen_.cursorRow = static_cast<std::uint8_t>(row);
  screen_.cursorColumn = static_cast<std::uint8_t>(column);
  screen_.cursorVisible = false;
}

void Console::blankRow(int row) {
  for (int c = 1; c <= screen_.width; ++c) memory_.setCell(row, c, kBlank, screen_.currentAttribute);
}

// Ten labels padded to 8 characters take 80 columns. The cursor position is borrowed for the
// drawing and put back afterwards, but the cursor stays hidden.
void Console::drawRow25() {
  const int savedRow = screen_.cursorRow, savedColumn = screen_.cursorColumn;
  if (!screen_.keyLineShown) {
    blankRow(screen_.height);
  } else {
    moveCursor(screen_.height, 1);
    for (int key = 1; key <= 10; ++key) {
      std::string label = std::to_string(key);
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

void Console::clearScreen() {
  for (int r = screen_.viewportTop; r <= screen_.viewportBottom; ++r) blankRow(r);
  drawRow25();
  moveCursor(screen_.viewportTop, 1);
}

// An omitted argument keeps the current position, except that a pending wrap (column 81 on an
// 80-column screen) becomes the last column. The last row is accepted below the viewport only
// while the key line is off. All checks come before the move, so a refused call leaves the cursor
// alone.
void Console::locateCursor(std::optional<int> row, std::optional<int> column) {
  if (row) checkedArgument(*row);
  if (column) checkedArgument(*column);
  if (row) {
    const bool row25 = *row == screen_.height && !screen_.keyLineShown;
    if (*row == 0 || (*row > screen_.viewportBottom && !row25) || *row < screen_.viewportTop)
      throw RuntimeError(err::IllegalFunctionCall);
  }
  if (column && (*column == 0 || *column > screen_.width)) throw RuntimeError(err::IllegalFunctionCall);
  moveCursor(row.value_or(screen_.cursorRow),
             column.value_or(screen_.cursorColumn > screen_.width ? screen_.width : screen_.cursorColumn));
}

void Console::setColors(std::optional<int> foreground, std::optional<int> background) {
  if (!foreground && !background) throw RuntimeError(err::IllegalFunctionCall);
  if (foreground) checkedArgument(*foreground);
  if (background) checkedArgument(*background);
  if ((foreground && *foreground > 31) || (background && *background > 15))
    throw RuntimeError(err::IllegalFunctionCall);
  // Reached only when both arguments are valid, so an error changes neither colour.
  if (foreground) screen_.foreground = static_cast<std::uint8_t>(*foreground);
  if (background) screen_.background = static_cast<std::uint8_t>(*background);
  // Foregrounds 16 to 31 set the top bit, and the background keeps its low three bits: foreground
  // 20 on background 1 gives 128 + 16 + 4 = 148.
  screen_.currentAttribute = static_cast<std::uint8_t>((screen_.foreground >= 16 ? 0x80 : 0) +
                                                       (screen_.background % 8) * 16 +
                                                       screen_.foreground % 16);
}

// Starts a new line when the item would not fit in the rest of this one: at column 70 of 80 there
// is room for 11 characters, so 12 move down. At column 1 even an overlong item stays, since a new
// line would gain nothing.
void Console::fitsRule(std::size_t length) {
  const int column = sink_->column();
  const std::size_t room = column > screen_.width ? 0 : static_cast<std::size_t>(screen_.width + 1 - column);
  if (column != 1 && length > room) newLine();
}

void Console::printString(const ByteString& s) {
  fitsRule(s.size());
  sink_->putRun(s);
  newLine();
}

void Console::printNumber(std::int32_t n) {
  std::string item = n < 0 ? "-" : " ";
  // Widened to 64 bits before negating, because the lowest 32-bit value has no positive
  // counterpart. 5 prints as " 5 " and -5 as "-5 ", and the trailing space counts towards the fit.
  item += std::to_string(n < 0 ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n));
  item += ' ';
  fitsRule(item.size());
  sink_->putRun(ByteString(item));
}

void Console::putText(std::string_view text) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
}

void Console::scrollViewport() {
  // Goes from the top down, so each row is copied up before it is overwritten itself.
  for (int r = screen_.viewportTop; r < screen_.viewportBottom; ++r)
    for (int c = 1; c <= screen_.width; ++c)
      memory_.setCell(r, c, memory_.charAt(r + 1, c), memory_.attrAt(r + 1, c));
  blankRow(screen_.viewportBottom);
}

void Console::beep() { terminal_.beep(); }

void Console::setCursor(int row, int column) {
  // Never off the screen, whatever row the caller worked out.
  moveCursor(std::clamp<int>(row, 1, screen_.height), std::clamp<int>(column, 1, screen_.width + 1));
}

void Console::showCursor(CursorShape shape) {
  shape_ = shape;
  screen_.cursorVisible = true;
}

void Console::hideCursor() { screen_.cursorVisible = false; }

void Console::toggleKeyLine() {
  screen_.keyLineShown = !screen_.keyLineShown;
  drawRow25();
}

void Console::present() {
  streams_.flushOut();
  platform::CursorState cursor;
  cursor.visible = screen_.cursorVisible;
  cursor.row = screen_.cursorRow;
  // A pending wrap lies one column past the edge, so the terminal is given the last column
  // instead.
  cursor.column = std::min<int>(screen_.cursorColumn, screen_.width);
  cursor.shape = shape_;
  terminal_.present(memory_.visible(), cursor);
}

void Console::endConsole() {
  if (screen_.keyLineShown) toggleKeyLine();
  screen_.cursorVisible = false;
  present();
}

void Console::shortPause() {
  present();
  terminal_.pause(std::chrono::milliseconds(100));
}

}  // namespace gq
