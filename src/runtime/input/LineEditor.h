#pragma once
#include <cstddef>
#include <string>

#include "platform/Terminal.h"
#include "runtime/console/Keyboard.h"
#include "runtime/console/TextConsole.h"
#include "runtime/errors/SystemOutput.h"
#include "runtime/strings/ByteString.h"

namespace gq {

// The editor's state for one line.
struct EditLine {
  static constexpr std::size_t kMaxLength = 255;
  static constexpr std::size_t kMaxPending = 16;

  std::string text;
  std::size_t cursor = 0;
  bool insertMode = false;
  std::string pending;
};

// The line editor on the console: edits one line in place on the screen,
// taking its keys from the keyboard; a Break is reported through the system output.
class LineEditor {
 public:
  LineEditor(TextConsole& console, Keyboard& keyboard, SystemOutput& systemOutput)
      : console_(console), keyboard_(keyboard), systemOutput_(systemOutput) {}

  // The finished text; raises 62 at the end of redirected input; a Break
  // ends the program.
  ByteString editLine();

  const EditLine& line() const { return line_; }

 private:
  // What a key does to the pending group and to insert mode.
  void act(const platform::KeyEvent& key, bool& finished);
  void actOnCharacter(std::uint8_t code, bool& finished);
  void actOnExtended(std::uint8_t scan);

  void addToPending(std::uint8_t code);
  void putInPending();
  void putIn(const std::string& group);
  void erase(std::size_t from, std::size_t to);
  void moveTo(std::size_t position);
  void wordLeft();
  void wordRight();

  // The display update: rewrite from the first change, blank the old tail,
  // put the cursor back in its place.
  void update(std::size_t firstChange, std::size_t oldLength);
  void placeCursorAt(std::size_t index);
  long linearOf(int row, int column) const;
  void noteScrolling(long expectedEnd);

  TextConsole& console_;
  Keyboard& keyboard_;
  SystemOutput& systemOutput_;
  EditLine line_;
  long origin_ = 0;  // the text's first cell as (row - 1) * width + (column - 1)
};

}  // namespace gq
