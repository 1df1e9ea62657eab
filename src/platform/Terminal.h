#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/Cells.h"

namespace gq::platform {

enum class CursorShape { Normal, Insert };

struct CursorState {
  bool visible = false;
  int row = 1;     // 1..25
  int column = 1;  // 1..80
  CursorShape shape = CursorShape::Normal;
  bool operator==(const CursorState&) const = default;
};

// A key in the PC form: one byte for a character key, or 0 and the scan code.
struct KeyEvent {
  enum class Kind { Key, Break, EndOfInput };
  Kind kind = Kind::Key;
  std::uint8_t bytes[2] = {0, 0};
  std::uint8_t length = 0;

  static KeyEvent character(std::uint8_t code) { return {Kind::Key, {code, 0}, 1}; }
  static KeyEvent extended(std::uint8_t scan) { return {Kind::Key, {0, scan}, 2}; }
  static KeyEvent breakKey() { return {Kind::Break, {0, 0}, 0}; }
  static KeyEvent endOfInput() { return {Kind::EndOfInput, {0, 0}, 0}; }
  bool isEndOfInput() const { return kind == Kind::EndOfInput; }
  bool isBreak() const { return kind == Kind::Break; }
  // The key's one or two bytes (none for a Break or the end of input).
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes), length}; }
  bool operator==(const KeyEvent&) const = default;
};

// The display and keyboard of the host.
class Terminal {
 public:
  virtual ~Terminal() = default;
  // Makes the 80x25 cells and the cursor visible; sends only what changed.
  virtual void present(VisibleCells cells, const CursorState& cursor) = 0;
  virtual void beep() = 0;
  // The oldest waiting key, without waiting; the end of input once the
  // terminal has gone or the end was requested.
  virtual std::optional<KeyEvent> pollKey() = 0;
  // Blocks until pollKey has something to give or, when a descriptor is
  // given, until that can be read; the display is kept up meanwhile (blink,
  // resize). Never spins.
  virtual void waitForKey(std::optional<int> orReadable) = 0;
  virtual void pause(std::chrono::milliseconds length) = 0;
  virtual void flushKeys() = 0;
  // Leaves the terminal as it was found; called once, at the end.
  virtual void restore() = 0;
};

// Standard input and output, and whether each is the console.
class Streams {
 public:
  virtual ~Streams() = default;
  virtual bool stdinIsConsole() const = 0;
  virtual bool stdoutIsConsole() const = 0;
  // Output may be held back until flushOut, which every wait for a key, every
  // report and the end call (through the console's present).
  virtual void writeOut(std::span<const std::uint8_t> bytes) = 0;
  virtual void flushOut() {}
  // The next byte of standard input (blocking); none at its end.
  virtual std::optional<std::uint8_t> readIn() = 0;
  // Whether readIn has a byte, or the end, to give at once; never waits.
  virtual bool inputReady() = 0;
  // Standard input's descriptor, for a wait to watch beside the keyboard;
  // none when there is nothing to watch.
  virtual std::optional<int> inputDescriptor() const = 0;
};

}  // namespace gq::platform
