/*
 * Edits one line on the console, key by key, until Enter returns its text. Typed characters gather
 * in a pending group, which enters the text when no key is waiting, when it is full, or before
 * another kind of key acts. Each change goes to the text first, and update then redraws from the
 * first changed character. Screen positions are computed from origin_, the linear cell number of
 * the text's first character, so origin_ must follow each scroll.
 */
#include "runtime/input/LineEditor.h"

#include "platform/ScanCodes.h"

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/Reports.h"
#include "runtime/errors/RuntimeError.h"

namespace gq {
namespace {

namespace scan = platform::scan;

// Only ASCII letters and digits make up words; an underscore or a code above 127 separates them.
bool isWordCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Keys that sound and do nothing else.
bool refusedExtended(std::uint8_t s) {
  if (s == scan::Up || s == scan::Down || s == scan::CtrlHome || s == scan::CtrlPgDn) return true;
  if (s == scan::CtrlTwo || s == scan::ShiftTab) return true;
  // The ranges follow the rows of the keyboard, not the alphabet: scan codes run from Q to P, A to
  // L and Z to M.
  const auto within = [s](std::uint8_t first, std::uint8_t last) { return s >= first && s <= last; };
  if (within(scan::AltQ, scan::AltP) || within(scan::AltA, scan::AltL) || within(scan::AltZ, scan::AltM)) return true;
  return within(scan::ShiftF1, scan::AltF10) || within(scan::ShiftF11, scan::AltF12);
}

bool typedCharacter(std::uint8_t c) {
  if (c >= 32) return c != platform::kDroppedCharacter;
  switch (c) {
    // These control codes have no editing action in actOnCharacter and enter the line as
    // characters.
    case 1: case 4: case 15: case 16: case 17: case 19: case 22: case 23: case 24: case 25: case 26: return true;
    default: return false;
  }
}

}  // namespace

ByteString LineEditor::editLine() {
  line_ = EditLine{};
  // A pending wrap at the start is fixed up first, so the text starts in a real cell.
  if (console_.cursorColumn() > console_.width()) {
    console_.putGlyph(' ');
    console_.setCursor(console_.cursorRow(), 1);
  }
  origin_ = linearOf(console_.cursorRow(), console_.cursorColumn());
  bool finished = false;
  while (!finished) {
    // While more keys are waiting the group keeps growing, so a burst of typing costs one redraw
    // instead of one for each character.
    if (!line_.pending.empty() && !keyboard_.keyWaiting()) putInPending();
    console_.showCursor(line_.insertMode ? CursorShape::Insert : CursorShape::Normal);
    platform::KeyEvent key = keyboard_.nextKey(KeyRead::WithEvents);
    console_.hideCursor();
    // A zero byte of redirected input is taken as a character of its own.
    if (keyboard_.inputRedirected() && key.text() == std::string_view("\0", 1))
      key = platform::KeyEvent::character(platform::kZeroByteCharacter);
    act(key, finished);
  }
  return ByteString(line_.text);
}

void LineEditor::act(const platform::KeyEvent& key, bool& finished) {
  if (key.length == 1 && typedCharacter(key.bytes[0])) return addToPending(key.bytes[0]);
  // Editing keys work on the text, so characters typed before them must be in it: a Backspace
  // after a quick "ab" has to find the b.
  putInPending();
  if (key.isEndOfInput()) {
    moveTo(line_.text.size());
    throw RuntimeError(err::InputPastEnd);
  }
  if (key.isBreak()) return actOnCharacter(3, finished);
  if (key.length == 1) return actOnCharacter(key.bytes[0], finished);
  if (key.length == 2) actOnExtended(key.bytes[1]);
}

// The first switch holds the codes that leave insert mode alone or set it themselves; the second
// holds those that end it.
void LineEditor::actOnCharacter(std::uint8_t code, bool& finished) {
  const std::size_t length = line_.text.size();
  switch (code) {
    case 13:  // Enter, Ctrl-M: the cursor stays where it stands
      line_.insertMode = false;
      finished = true;
      return;
    case 8:  // Backspace, Ctrl-H
      if (length == 0) return;
      // At the start of the line there is nothing to the left, so Backspace removes the first
      // character, as Del would.
      if (line_.cursor == 0) return erase(0, 1);
      --line_.cursor;
      return erase(line_.cursor, line_.cursor + 1);
    case 9:  // Tab, Ctrl-I
      // Fills up to the next multiple of 8, counted from the start of the text and not from the
      // screen's left edge: at index 3 it puts in 5 spaces, at index 8 another 8.
      return putIn(std::string(8 - line_.cursor % 8, ' '));
    case 18:  // Ctrl-R
      line_.insertMode = !line_.insertMode;
      return;
    case 20:  // Ctrl-T
      console_.toggleKeyLine();
      return;
    case 3:  // Ctrl-C, Ctrl-Break
      line_.insertMode = false;
      moveTo(length);
      reportBreak(systemOutput_);
    case 7: case 12: case 30: case 31:
      console_.beep();
      return;
    case platform::kDroppedCharacter: return;  // never part of a line
    default: break;
  }
  // Even a code without an action, such as Ctrl-J, ends insert mode when it gets this far.
  line_.insertMode = false;
  switch (code) {
    case 27: case 21:  // Esc, Ctrl-[, Ctrl-U
      // Set before erase, which finishes by placing the screen cursor at line_.cursor.
      line_.cursor = 0;
      return erase(0, length);
    case 5: return erase(line_.cursor, length);  // Ctrl-E
    case 11: return moveTo(0);                   // Ctrl-K
    case 14: return moveTo(length);              // Ctrl-N
    case 29: return moveTo(line_.cursor == 0 ? 0 : line_.cursor - 1);  // Ctrl-]
    case 28:  // Ctrl-\: Right
      if (line_.cursor < length) return moveTo(line_.cursor + 1);
      return putIn(" ");
    case 2: return wordLeft();   // Ctrl-B
    case 6: return wordRight();  // Ctrl-F
    default: return;             // Ctrl-J and anything else: nothing
  }
}

void LineEditor::actOnExtended(std::uint8_t s) {
  // Tested before the switch, so a refused key leaves insert mode as it was.
  if (refusedExtended(s)) return console_.beep();
  const std::size_t length = line_.text.size();
  switch (s) {
    case scan::Del:
      if (line_.cursor < length) erase(line_.cursor, line_.cursor + 1);
      return;
    case scan::Ins:
      line_.insertMode = !line_.insertMode;
      return;
    case scan::CtrlEnd: line_.insertMode = false; return erase(line_.cursor, length);
    case scan::Home: line_.insertMode = false; return moveTo(0);
    case scan::End: line_.insertMode = false; return moveTo(length);
    case scan::Left: line_.insertMode = false; return moveTo(line_.cursor == 0 ? 0 : line_.cursor - 1);
    case scan::Right:
      line_.insertMode = false;
      if (line_.cursor < length) return moveTo(line_.cursor + 1);
      // At the end of the text, Right extends the line by a space.
      return putIn(" ");
    case scan::CtrlLeft: line_.insertMode = false; return wordLeft();
    case scan::CtrlRight: line_.insertMode = false; return wordRight();
    default: return;  // F1..F12 and the other extended keys: ignored, no sound
  }
}

void LineEditor::addToPending(std::uint8_t code) {
  if (line_.pending.size() == EditLine::kMaxPending) putInPending();
  line_.pending += static_cast<char>(code);
}

void LineEditor::putInPending() {
  if (line_.pending.empty()) return;
  std::string group;
  // The swap empties the pending group before putIn runs, so a group that is refused there does
  // not come back with the next key.
  group.swap(line_.pending);
  putIn(group);
}

void LineEditor::putIn(const std::string& group) {
  std::string& text = line_.text;
  const std::size_t oldLength = text.size();
  const std::size_t at = line_.cursor;
  // Overwriting lengthens the text only where the group runs past its end. With 5 characters, the
  // cursor at 3 and a group of 4, the new length is 7, and the replace below takes out just the 2
  // characters left; inserting would give 9.
  const std::size_t newLength = line_.insertMode ? oldLength + group.size() : std::max(oldLength, at + group.size());
  // A group that does not fit is refused whole, with text and cursor unchanged.
  if (newLength > EditLine::kMaxLength) return console_.beep();
  if (line_.insertMode) text.insert(at, group);
  else text.replace(at, std::min(group.size(), oldLength - at), group);
  line_.cursor = at + group.size();
  update(at, oldLength);
}

void LineEditor::erase(std::size_t from, std::size_t to) {
  const std::size_t oldLength = line_.text.size();
  if (to > from) line_.text.erase(from, to - from);
  // The old length tells update how many cells behind the shortened text still need blanking.
  update(std::min(from, line_.cursor), oldLength);
}

void LineEditor::moveTo(std::size_t position) {
  line_.cursor = position;
  placeCursorAt(position);
}

// Skips separators to the left, then the word before them: in "ab  cd" the cursor goes from 4 to
// 0.
void LineEditor::wordLeft() {
  std::size_t i = line_.cursor;
  while (i > 0 && !isWordCharacter(line_.text[i - 1])) --i;
  while (i > 0 && isWordCharacter(line_.text[i - 1])) --i;
  moveTo(i);
}

// Leaves the current word, then skips the separators after it: in "ab  cd" the cursor goes from 1
// to 4.
void LineEditor::wordRight() {
  std::size_t i = line_.cursor;
  const std::size_t length = line_.text.size();
  while (i < length && isWordCharacter(line_.text[i])) ++i;
  while (i < length && !isWordCharacter(line_.text[i])) ++i;
  moveTo(i);
}

// Counts cells from 0 at the top left. A pending wrap at column 81 of row 1 and column 1 of row 2
// both give 80 on an 80-column screen, so a wrap alone does not look like scrolling.
long LineEditor::linearOf(int row, int column) const {
  return static_cast<long>(row - 1) * console_.width() + (column - 1);
}

// Writing glyphs past the viewport's last row scrolls it: the text's first
// cell moves up with it.
void LineEditor::noteScrolling(long expectedEnd) {
  if (console_.outputRedirected()) return;
  const long actual = linearOf(console_.cursorRow(), console_.cursorColumn());
  // A scroll leaves the cursor whole rows short of where the writing should have ended; the
  // division keeps only those whole rows.
  if (actual < expectedEnd) origin_ -= (expectedEnd - actual) / console_.width() * console_.width();
}

void LineEditor::update(std::size_t firstChange, std::size_t oldLength) {
  const std::string& text = line_.text;
  placeCursorAt(firstChange);
  // Computed after placeCursorAt, which can itself scroll and change origin_.
  const long start = origin_ + static_cast<long>(firstChange);
  std::size_t written = 0;
  for (std::size_t i = firstChange; i < text.size(); ++i, ++written)
    console_.putGlyph(static_cast<std::uint8_t>(text[i]));
  // Blanks the cells the old text used beyond the new end: going from 10 characters to 9 writes
  // one space.
  for (std::size_t i = text.size(); i < oldLength; ++i, ++written) console_.putGlyph(' ');
  // Must come before the cursor is placed, since that position is computed from origin_.
  noteScrolling(start + static_cast<long>(written));
  placeCursorAt(line_.cursor);
}

void LineEditor::placeCursorAt(std::size_t index) {
  const int width = console_.width();
  const long at = origin_ + static_cast<long>(index);
  const int row = static_cast<int>(at / width) + 1;
  const int column = static_cast<int>(at % width) + 1;
  // The first character's cell is where editing began, so index 0 needs no wrap. Later positions
  // in column 1 may lie below the last row, where setting the cursor directly would not scroll.
  if (index == 0 || column != 1 || console_.outputRedirected()) return console_.setCursor(row, column);
  // Past column 80 of the row before: write the character at the cursor,
  // which starts the next row (scrolling at the bottom), and step back.
  console_.setCursor(row - 1, width + 1);
  // Writing the character that belongs in this cell, or a blank at the end of the text, forces the
  // wrap without altering the line.
  const std::uint8_t under = index < line_.text.size() ? static_cast<std::uint8_t>(line_.text[index]) : ' ';
  console_.putGlyph(under);
  // With 80 columns, row 25 the last and origin_ 1990, index 10 gives cell 2000. The glyph scrolls
  // the screen and leaves the cursor at cell 1921 instead of 2001, so origin_ drops by 80 to 1910.
  noteScrolling(at + 1);
  // The row is asked of the console because after a scroll it is one less than the row computed
  // above.
  console_.setCursor(console_.cursorRow(), 1);
}

}  // namespace gq
