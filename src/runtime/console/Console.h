#pragma once
#include <cstdint>
#include <optional>

#include "platform/Terminal.h"
#include "runtime/console/DisplayMemory.h"
#include "runtime/console/TextScreen.h"
#include "runtime/errors/SystemOutput.h"
#include "runtime/strings/ByteString.h"

namespace gq {

using platform::CursorShape;

// The text console: output into display memory, the cursor, the colours and
// the keyboard.
class Console : public SystemOutput {
 public:
  Console(DisplayMemory& memory, platform::Terminal& terminal, platform::Streams& streams);

  void clearScreen();
  void locateCursor(std::optional<int> row, std::optional<int> column);
  void setColors(std::optional<int> foreground, std::optional<int> background);
  void printString(const ByteString& s);
  void printNumber(std::int32_t n);
  void putChar(std::uint8_t c);
  void putGlyph(std::uint8_t c);
  void newLine();
  void scrollViewport();
  void beep();
  ByteString readKey();
  void showCursor(CursorShape shape);
  void hideCursor();
  void toggleKeyLine();
  std::uint8_t cursorRow() const { return screen_.cursorRow; }
  std::uint8_t cursorColumn() const { return screen_.cursorColumn; }
  std::uint8_t width() const { return screen_.width; }
  void setCursor(int row, int column);

  // Blocks until a key is waiting, showing the display first.
  void awaitKey();
  // The waiting read of the line editor: a key, a Break, or the end of input.
  platform::KeyEvent readKeyWaiting();
  // Whether a key is waiting to be read, without taking it.
  bool keyWaiting();
  // The console's part of the program end.
  void endConsole();

  const TextScreen& screen() const { return screen_; }
  DisplayMemory& memory() { return memory_; }
  bool outputRedirected() const { return !stdoutConsole_; }
  bool inputRedirected() const { return !stdinConsole_; }
  void present();

  // SystemOutput
  void writeSystemChar(std::uint8_t c) override;
  void systemLineEnd() override;
  bool streamsAreConsole() const override { return stdinConsole_ && stdoutConsole_; }
  void shortPause() override;
  void discardTypeAhead() override;
  void waitForAnyKey() override;

 private:
  void fitsRule(std::size_t length);
  std::size_t roomOnLine() const;
  void moveCursor(int row, int column);
  void blankRow(int row);
  void drawRow25();
  void writeOut(std::uint8_t c);
  void putRun(const ByteString& s);
  std::optional<platform::KeyEvent> fetchKey();
  std::optional<platform::KeyEvent> nextKey();

  DisplayMemory& memory_;
  platform::Terminal& terminal_;
  platform::Streams& streams_;
  TextScreen screen_;
  bool stdoutConsole_;
  bool stdinConsole_;
  int streamColumn_ = 1;
  CursorShape shape_ = CursorShape::Normal;
  std::optional<platform::KeyEvent> lookahead_;
};

}  // namespace gq
