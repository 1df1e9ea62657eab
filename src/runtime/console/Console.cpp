#include "runtime/console/Console.h"

#include <string>
#include <utility>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/ProgramEnd.h"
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
      stdinConsole_(streams.stdinIsConsole()) {}

void Console::moveCursor(int row, int column) {
  screen_.cursorRow = static_cast<std::uint8_t>(row);
  screen_.cursorColumn = static_cast<std::uint8_t>(column);
  screen_.cursorVisible = false;
}

void Console::blankRow(int row) {
  for (int c = 1; c <= screen_.width; ++c) memory_.setCell(row, c, kBlank, screen_.currentAttribute);
}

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
  if (foreground) screen_.foreground = static_cast<std::uint8_t>(*foreground);
  if (background) screen_.background = static_cast<std::uint8_t>(*background);
  screen_.currentAttribute = static_cast<std::uint8_t>((screen_.foreground >= 16 ? 0x80 : 0) +
                                                       (screen_.background % 8) * 16 +
                                                       screen_.foreground % 16);
}

std::size_t Console::roomOnLine() const {
  const int column = stdoutConsole_ ? screen_.cursorColumn : streamColumn_;
  return column > screen_.width ? 0 : static_cast<std::size_t>(screen_.width + 1 - column);
}

void Console::fitsRule(std::size_t length) {
  const int column = stdoutConsole_ ? screen_.cursorColumn : streamColumn_;
  if (column != 1 && length > roomOnLine()) newLine();
}

void Console::printString(const ByteString& s) {
  fitsRule(s.size());
  putRun(s);
  newLine();
}

void Console::printNumber(std::int32_t n) {
  std::string item = n < 0 ? "-" : " ";
  item += std::to_string(n < 0 ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n));
  item += ' ';
  fitsRule(item.size());
  putRun(ByteString(item));
}

void Console::putRun(const ByteString& s) {
  bool plain = stdoutConsole_ && roomOnLine() >= s.size();
  for (std::size_t i = 0; plain && i < s.size(); ++i) plain = s[i] >= 32;
  if (!plain) {
    for (std::size_t i = 0; i < s.size(); ++i) putChar(s[i]);
    return;
  }
  // One run of cells: it fits the line and holds no control code.
  for (std::size_t i = 0; i < s.size(); ++i)
    memory_.setCell(screen_.cursorRow, screen_.cursorColumn + static_cast<int>(i), s[i],
                    screen_.currentAttribute);
  moveCursor(screen_.cursorRow, screen_.cursorColumn + static_cast<int>(s.size()));
}

void Console::writeOut(std::uint8_t c) {
  if (c == 13 || c == 10) {
    const std::uint8_t pair[2] = {13, 10};
    streams_.writeOut(pair);
    streamColumn_ = 1;
    return;
  }
  streams_.writeOut(std::span<const std::uint8_t>(&c, 1));
  if (c == 9)
    streamColumn_ = ((streamColumn_ - 1) / 8 + 1) * 8 + 1;
  else if (c == 11 || c == 12)
    streamColumn_ = 1;
  else
    ++streamColumn_;
}

void Console::putChar(std::uint8_t c) {
  if (!stdoutConsole_) {
    writeOut(c);
    return;
  }
  const int row = screen_.cursorRow, column = screen_.cursorColumn;
  switch (c) {
    case 7: beep(); return;
    case 9:
      do putChar(kBlank); while ((screen_.cursorColumn - 1) % 8 != 0);
      return;
    case 10:
    case 13: newLine(); return;
    case 11: moveCursor(screen_.viewportTop, 1); return;
    case 12: clearScreen(); return;
    case 28:
      if (column < screen_.width) moveCursor(row, column + 1);
      else if (row < screen_.viewportBottom) moveCursor(row + 1, 1);
      else moveCursor(row, screen_.width);
      return;
    case 29:
      if (column > 1) moveCursor(row, std::min<int>(column, screen_.width + 1) - 1);
      else if (row > 1 && row != screen_.height) moveCursor(row - 1, screen_.width);
      else moveCursor(row, 1);
      return;
    case 30:
      if (row != 1 && row != screen_.height) moveCursor(row - 1, column);
      return;
    case 31:
      if (row < screen_.viewportBottom) moveCursor(row + 1, column);
      return;
    default: putGlyph(c); return;
  }
}

void Console::putGlyph(std::uint8_t c) {
  if (!stdoutConsole_) {
    writeOut(c);
    return;
  }
  if (screen_.cursorColumn > screen_.width) newLine();
  memory_.setCell(screen_.cursorRow, screen_.cursorColumn, c, screen_.currentAttribute);
  moveCursor(screen_.cursorRow, screen_.cursorColumn + 1);
}

void Console::newLine() {
  if (!stdoutConsole_) {
    writeOut(13);
    return;
  }
  int row = screen_.cursorRow;
  if (row == screen_.height) row = screen_.viewportBottom;
  if (row == screen_.viewportBottom) {
    scrollViewport();
    moveCursor(row, 1);
  } else {
    moveCursor(row + 1, 1);
  }
}

void Console::scrollViewport() {
  for (int r = screen_.viewportTop; r < screen_.viewportBottom; ++r)
    for (int c = 1; c <= screen_.width; ++c)
      memory_.setCell(r, c, memory_.charAt(r + 1, c), memory_.attrAt(r + 1, c));
  blankRow(screen_.viewportBottom);
}

void Console::beep() { terminal_.beep(); }

void Console::setCursor(int row, int column) { moveCursor(row, column); }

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
  platform::CursorState cursor;
  cursor.visible = screen_.cursorVisible;
  cursor.row = screen_.cursorRow;
  cursor.column = std::min<int>(screen_.cursorColumn, screen_.width);
  cursor.shape = shape_;
  terminal_.present(memory_.visible(), cursor);
}

std::optional<platform::KeyEvent> Console::fetchKey() {
  if (lookahead_) return std::exchange(lookahead_, std::nullopt);
  if (!stdinConsole_) {
    present();
    std::optional<std::uint8_t> byte = streams_.readIn();
    if (!byte) return platform::KeyEvent::endOfInput();
    return platform::KeyEvent::character(*byte);
  }
  return terminal_.pollKey();
}

std::optional<platform::KeyEvent> Console::nextKey() {
  std::optional<platform::KeyEvent> key = fetchKey();
  if (key && key->isEndOfInput()) endProgram();
  return key;
}

bool Console::keyWaiting() {
  if (!lookahead_) lookahead_ = fetchKey();
  return lookahead_.has_value();
}

ByteString Console::readKey() {
  for (;;) {
    std::optional<platform::KeyEvent> key = nextKey();
    if (!key) return ByteString();
    if (key->kind == platform::KeyEvent::Kind::Break) continue;
    if (stdinConsole_ && key->length == 1 && key->bytes[0] == 253) continue;
    return ByteString(std::string_view(reinterpret_cast<const char*>(key->bytes), key->length));
  }
}

void Console::awaitKey() {
  present();
  if (stdinConsole_) terminal_.waitForKey();
}

platform::KeyEvent Console::readKeyWaiting() {
  for (;;) {
    std::optional<platform::KeyEvent> key = fetchKey();
    if (!key) {
      awaitKey();
      continue;
    }
    if (key->isEndOfInput()) return *key;
    if (!stdinConsole_) {
      if (key->bytes[0] == 0) key->bytes[0] = 254;  // a zero byte reads as 254
      return *key;
    }
    if (key->kind == platform::KeyEvent::Kind::Key && key->length == 1 && key->bytes[0] == 253)
      continue;
    return *key;
  }
}

void Console::endConsole() {
  if (screen_.keyLineShown) toggleKeyLine();
  screen_.cursorVisible = false;
  present();
}

void Console::writeSystemChar(std::uint8_t c) {
  if (!stdoutConsole_) {
    writeOut(c);
    return;
  }
  if (screen_.cursorColumn > screen_.width) systemLineEnd();
  memory_.setChar(screen_.cursorRow, screen_.cursorColumn, c);
  moveCursor(screen_.cursorRow, screen_.cursorColumn + 1);
}

void Console::systemLineEnd() {
  if (!stdoutConsole_) {
    writeOut(13);
    return;
  }
  if (screen_.cursorRow < screen_.height) {
    moveCursor(screen_.cursorRow + 1, 1);
    return;
  }
  // The system's own output scrolls the whole screen, row 25 included.
  for (int r = 1; r < screen_.height; ++r)
    for (int c = 1; c <= screen_.width; ++c)
      memory_.setCell(r, c, memory_.charAt(r + 1, c), memory_.attrAt(r + 1, c));
  for (int c = 1; c <= screen_.width; ++c) memory_.setCell(screen_.height, c, kBlank, 0x07);
  moveCursor(screen_.height, 1);
}

void Console::shortPause() {
  present();
  terminal_.pause(std::chrono::milliseconds(100));
}

void Console::discardTypeAhead() {
  if (!stdinConsole_) return;
  lookahead_.reset();
  terminal_.flushKeys();
}

void Console::waitForAnyKey() {
  for (;;) {
    std::optional<platform::KeyEvent> key = nextKey();
    if (key) return;
    awaitKey();
  }
}

}  // namespace gq
