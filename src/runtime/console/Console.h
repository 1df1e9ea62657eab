#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/Terminal.h"
#include "runtime/console/DisplayMemory.h"
#include "runtime/console/OutputSink.h"
#include "runtime/console/TextScreen.h"
#include "runtime/errors/SystemOutput.h"
#include "runtime/strings/ByteString.h"

namespace gq {

using platform::CursorShape;

// What a waiting read of the keyboard gives besides keys.
enum class KeyRead {
  Keys,        // readKey's keys: a Break is dropped, the end of input ends the program
  WithEvents,  // the Break and the end of input come back as such
};

// The text console: output into display memory, the cursor, the colours and
// the keyboard.
class Console : public SystemOutput {
 public:
  Console(DisplayMemory& memory, platform::Terminal& terminal, platform::Streams& streams);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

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
  void scrollViewport();
  void beep();
  void showCursor(CursorShape shape);
  void hideCursor();
  void toggleKeyLine();
  std::uint8_t cursorRow() const { return screen_.cursorRow; }
  std::uint8_t cursorColumn() const { return screen_.cursorColumn; }
  std::uint8_t width() const { return screen_.width; }
  // Moves the logical cursor, kept on the screen (column 81: a wrap pending).
  void setCursor(int row, int column);

  // From the keyboard, the oldest waiting key as one or two bytes, or the
  // empty string when none waits. Redirected input gives its next byte,
  // waiting for it to come.
  ByteString readKey();
  // Waits for the next key and takes it, showing the display first.
  platform::KeyEvent nextKey(KeyRead read = KeyRead::Keys);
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
  void writeSystemChar(std::uint8_t c) override { sink_->writeSystemChar(c); }
  void systemLineEnd() override { sink_->systemLineEnd(); }
  bool streamsAreConsole() const override { return stdinConsole_ && stdoutConsole_; }
  void shortPause() override;
  void discardTypeAhead() override;
  void takeAnyKey() override;

 private:
  void fitsRule(std::size_t length);
  void moveCursor(int row, int column);
  void blankRow(int row);
  void drawRow25();
  std::optional<platform::KeyEvent> takeKey();
  platform::KeyEvent waitAndTakeKey();

  DisplayMemory& memory_;
  platform::Terminal& terminal_;
  platform::Streams& streams_;
  TextScreen screen_;
  bool stdoutConsole_;
  bool stdinConsole_;
  std::unique_ptr<OutputSink> sink_;
  CursorShape shape_ = CursorShape::Normal;
  std::optional<platform::KeyEvent> lookahead_;
};

}  // namespace gq
