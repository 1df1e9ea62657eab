#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/Terminal.h"
#include "runtime/console/DisplayMemory.h"
#include "runtime/console/OutputSink.h"
#include "runtime/console/ScreenCells.h"
#include "runtime/console/TextScreen.h"
#include "runtime/strings/ByteString.h"

namespace gq {

using platform::CursorShape;

// The text console: output into display memory (or standard output when that
// is redirected), the cursor and the colours.
class TextConsole {
 public:
  TextConsole(DisplayMemory& memory, platform::Terminal& terminal, platform::Streams& streams);
  TextConsole(const TextConsole&) = delete;
  TextConsole& operator=(const TextConsole&) = delete;

  void clearScreen();
  void locateCursor(std::optional<int> row, std::optional<int> column);
  void setColors(std::optional<int> foreground, std::optional<int> background);
  void printString(const ByteString& s);
  void printNumber(std::int32_t n);
  void putChar(std::uint8_t c) { sink_->putChar(c); }
  // Every character of the text through putChar.
  void putText(std::string_view text);
  void putGlyph(std::uint8_t c) { sink_->putGlyph(c); }
  void newLine() { sink_->newLine(); }
  void scrollViewport() { cells_.scrollViewport(); }
  void beep();
  void showCursor(CursorShape shape);
  void hideCursor();
  void toggleKeyLine();
  std::uint8_t cursorRow() const { return screen().cursorRow; }
  std::uint8_t cursorColumn() const { return screen().cursorColumn; }
  std::uint8_t width() const { return screen().width; }
  // Moves the logical cursor, kept on the screen (column 81: a wrap pending).
  void setCursor(int row, int column) { cells_.setCursor(row, column); }

  // The system's own output: the cells keep their colours, and a line end
  // on the last row scrolls the whole screen.
  void writeSystemChar(std::uint8_t c) { sink_->writeSystemChar(c); }
  void systemLineEnd() { sink_->systemLineEnd(); }

  // The text console's part of the program end.
  void endConsole();

  const TextScreen& screen() const { return cells_.screen(); }
  DisplayMemory& memory() { return cells_.memory(); }
  bool outputRedirected() const { return !stdoutConsole_; }
  // Shows the visible cells and the cursor on the terminal.
  void present();

 private:
  void fitsRule(std::size_t length);

  platform::Terminal& terminal_;
  platform::Streams& streams_;
  ScreenCells cells_;
  bool stdoutConsole_;
  std::unique_ptr<OutputSink> sink_;
  CursorShape shape_ = CursorShape::Normal;
};

}  // namespace gq
