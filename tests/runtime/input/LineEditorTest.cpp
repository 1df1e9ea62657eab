/*
 * Feeds scripted keys to a LineEditor and checks the text it returns, the screen cells, the
 * cursor, the sounds and the way the edit ends. A test sets up a Rig, places the cursor, queues
 * its keys or input bytes and then calls editLine, which consumes them until Enter, a break or the
 * end of the script. That last case raises InputPastEnd, and several tests use it to stop the
 * editor and then inspect the line it still holds. The typingSpeed flag makes keys arrive one at a
 * time instead of as a typed-ahead run, which changes how characters are grouped.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/ScanCodes.h"
#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/ProgramEnd.h"
#include "runtime/input/LineEditor.h"
#include "support/Errors.h"
#include "support/Rig.h"

namespace gq::test {
namespace {

using platform::KeyEvent;

// A key script: text typed, and named keys.
struct Keys {
  std::vector<KeyEvent> events;
  // Goes through uint8_t so that a byte above 127 gives a code from 128 to 255 and not a negative
  // one where char is signed. Returns the object itself so that a script can be chained in one
  // expression.
  Keys& type(const std::string& s) {
    for (char c : s) events.push_back(KeyEvent::character(static_cast<std::uint8_t>(c)));
    return *this;
  }
  Keys& press(KeyEvent k, int times = 1) {
    for (int i = 0; i < times; ++i) events.push_back(k);
    return *this;
  }
};

// These keys arrive as plain character codes, so typing the same byte has the same effect: the
// "Ctrl-G sounds" case simply types \x07. The keys further down carry a scan code instead and need
// KeyEvent::extended.
const KeyEvent kEnter = KeyEvent::character(13), kBackspace = KeyEvent::character(8), kTab = KeyEvent::character(9),
               kEsc = KeyEvent::character(27), kCtrlE = KeyEvent::character(5), kCtrlT = KeyEvent::character(20),
               kCtrlR = KeyEvent::character(18), kCtrlC = KeyEvent::character(3);
namespace scan = platform::scan;
const KeyEvent kHome = KeyEvent::extended(scan::Home), kUp = KeyEvent::extended(scan::Up),
               kLeft = KeyEvent::extended(scan::Left), kRight = KeyEvent::extended(scan::Right),
               kEnd = KeyEvent::extended(scan::End), kIns = KeyEvent::extended(scan::Ins),
               kDel = KeyEvent::extended(scan::Del), kCtrlLeft = KeyEvent::extended(scan::CtrlLeft),
               kCtrlRight = KeyEvent::extended(scan::CtrlRight), kF1 = KeyEvent::extended(scan::F1),
               kAltX = KeyEvent::extended(scan::AltX), kPgUp = KeyEvent::extended(scan::PgUp);

// One script and the state expected once Enter has ended the edit. The cursor is an offset into
// the text, from 0 to its length, not a screen column; beeps counts the sounds of the whole edit.
struct EditCase {
  const char* name;
  Keys keys;  // Enter is added at the end
  std::string text;
  std::size_t cursor;
  int beeps;
};

// Plays each case on a fresh Rig, so that neither text nor beeps carry over from one case to the
// next. Callers whose results do not depend on how keys are grouped run the same table with both
// values of typingSpeed.
void runEditCases(const std::vector<EditCase>& cases, bool typingSpeed) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (typingSpeed ? " (typing)" : " (typed ahead)"));
    Rig rig;
    rig.terminal.typingSpeed = typingSpeed;
    rig.console.clearScreen();
    // From column 50, 31 cells are left on row 6. With rows 7 to 9 that makes 31 + 240 = 271
    // cells, enough to show a full line of 255 characters and some blanks after it.
    rig.console.locateCursor(6, 50);
    for (const KeyEvent& k : c.keys.events) rig.terminal.press(k);
    rig.terminal.press(kEnter);
    LineEditor editor(rig.console, rig.keyboard, rig.systemOutput);
    const ByteString text = editor.editLine();
    EXPECT_EQ(text.str(), c.text);
    EXPECT_EQ(editor.line().cursor, c.cursor);
    EXPECT_EQ(rig.terminal.beeps, c.beeps);
    // The screen shows the text where it lies, and nothing after it.
    std::string shown = rig.row(6).substr(49) + rig.row(7) + rig.row(8) + rig.row(9);
    EXPECT_EQ(shown.substr(0, c.text.size()), c.text);
    // The search starts just past the expected text, so leftovers of erased characters are caught.
    // After Backspace on "XYZ", for example, a Z still on the screen would be found at offset 2.
    EXPECT_EQ(shown.find_first_not_of(' ', c.text.size()), std::string::npos);
  }
}

// Typing overwrites until Ins or Ctrl-R switches to inserting, and Left switches back. Tab fills
// with blanks up to the next multiple of 8, so from 3 it goes to 8 and from 8 to 16. Word moves
// stop at the start of a word: in "one two,three" Ctrl-Left goes from 13 to 8, then to 4. Enter
// leaves the cursor where it was and returns the whole text, not just the part before it.
TEST(EditLine, KeysAndTheirEffects) {
  const std::vector<EditCase> cases = {
      {"plain", Keys().type("Q"), "Q", 1, 0},
      {"empty line", Keys(), "", 0, 0},
      {"insert mode", Keys().type("AC").press(kLeft).press(kIns).type("B"), "ABC", 2, 0},
      {"overwrite", Keys().type("AC").press(kLeft).type("B"), "AB", 2, 0},
      {"Ctrl-R switches insert", Keys().type("AC").press(kLeft).press(kCtrlR).type("B"), "ABC", 2, 0},
      {"Left ends insert mode", Keys().type("AC").press(kIns).press(kLeft).type("B"), "AB", 2, 0},
      {"Backspace at 0", Keys().type("XY").press(kHome).press(kBackspace), "Y", 0, 0},
      {"Backspace", Keys().type("XYZ").press(kBackspace), "XY", 2, 0},
      {"Backspace on empty text", Keys().press(kBackspace), "", 0, 0},
      {"Tab at 3", Keys().type("abc").press(kTab), "abc     ", 8, 0},
      {"Tab at 8", Keys().type("abcdefgh").press(kTab), "abcdefgh        ", 16, 0},
      {"Esc after text", Keys().type("abc").press(kEsc), "", 0, 0},
      {"Esc then more", Keys().type("abc").press(kEsc).type("d"), "d", 1, 0},
      {"Del", Keys().type("abc").press(kHome).press(kDel), "bc", 0, 0},
      {"Del at the end", Keys().type("abc").press(kDel), "abc", 3, 0},
      {"Ctrl-E", Keys().type("abcdef").press(kHome).press(kRight, 2).press(kCtrlE), "ab", 2, 0},
      {"Ctrl-Left over punctuation", Keys().type("one two,three").press(kCtrlLeft), "one two,three", 8, 0},
      {"Ctrl-Left twice", Keys().type("one two,three").press(kCtrlLeft, 2), "one two,three", 4, 0},
      {"Ctrl-Left from a blank", Keys().type("ab  ").press(kCtrlLeft), "ab  ", 0, 0},
      {"Ctrl-Right", Keys().type("one two").press(kHome).press(kCtrlRight), "one two", 4, 0},
      {"Ctrl-Right to the end", Keys().type("one, ").press(kHome).press(kCtrlRight), "one, ", 5, 0},
      {"Right at the end is a blank", Keys().type("ab").press(kRight), "ab ", 3, 0},
      {"Right in the text", Keys().type("ab").press(kHome).press(kRight), "ab", 1, 0},
      {"Home and End", Keys().type("ab").press(kHome).type("x").press(kEnd).type("y"), "xby", 3, 0},
      {"Up sounds", Keys().type("ab").press(kUp), "ab", 2, 1},
      {"Alt-X sounds", Keys().press(kAltX), "", 0, 1},
      {"F1 and PgUp are silent", Keys().type("a").press(kF1).press(kPgUp), "a", 1, 0},
      {"control glyphs", Keys().type("\x01\x1A"), "\x01\x1A", 2, 0},
      {"Ctrl-G sounds", Keys().type("\x07"), "", 0, 1},
      {"Ctrl-T keeps the text", Keys().type("ab").press(kCtrlT).type("c"), "abc", 3, 0},
      {"Enter in the middle", Keys().type("abcd").press(kLeft, 2), "abcd", 2, 0},
  };
  runEditCases(cases, false);
  runEditCases(cases, true);
}

// Random editing: whatever the keys, the screen shows the text where it lies,
// blanks after it, and the cursor in the text's cell.
TEST(EditLine, ScreenAlwaysShowsTheText) {
  // Enter and Ctrl-C are left out on purpose: either would end the edit early, and the test needs
  // the script to run dry with the line still open. Ctrl-T is absent too, so row 25 plays no part
  // here.
  const KeyEvent editing[] = {kLeft, kRight, kHome, kEnd, kDel, kBackspace, kIns, kTab, kEsc,
                              kCtrlE, kCtrlLeft, kCtrlRight, kUp, kF1};
  // The fixed seed gives the same key scripts on each run, so a failure can be repeated from the
  // run number in the trace.
  std::mt19937 random(7);
  for (int run = 0; run < 40; ++run) {
    SCOPED_TRACE(run);
    Rig rig;
    rig.terminal.typingSpeed = run % 2 == 0;
    rig.console.clearScreen();
    rig.console.locateCursor(6, 50);
    for (int i = 0; i < 400; ++i) {
      // About one press in three is an editing key. The rest are letters, a digit, a blank and
      // punctuation, so that the word moves meet boundaries of several kinds.
      if (random() % 3 == 0) rig.terminal.press(editing[random() % std::size(editing)]);
      else rig.terminal.type(std::string(1, static_cast<char>("ab .,x9"[random() % 7])));
    }
    LineEditor editor(rig.console, rig.keyboard, rig.systemOutput);
    EXPECT_EQ(errorOf([&] { editor.editLine(); }), err::InputPastEnd);
    const EditLine& line = editor.line();
    // These two bounds are asserted, not just expected, because the offsets into the screen text
    // below rest on them.
    ASSERT_LE(line.text.size(), EditLine::kMaxLength);
    ASSERT_LE(line.cursor, line.text.size());
    const std::string shown = rig.row(6).substr(49) + rig.row(7) + rig.row(8) + rig.row(9) + rig.row(10);
    EXPECT_EQ(shown.substr(0, line.text.size()), line.text);
    EXPECT_EQ(shown.find_first_not_of(' ', line.text.size()), std::string::npos);
    // Counts screen cells from 0, with row 6, column 50 as 5 * 80 + 49 = 449. A cursor at 31 gives
    // 480, which is row 7, column 1: after a character in column 80 the cursor belongs at the
    // start of the next row.
    const long at = 5 * 80 + 49 + static_cast<long>(line.cursor);
    EXPECT_EQ(rig.console.cursorRow(), at / 80 + 1);
    EXPECT_EQ(rig.console.cursorColumn(), at % 80 + 1);
  }
}

// A group of characters that does not fit is refused as a whole with a single beep. Typed ahead,
// 15 groups of 16 make 240, and the next would reach 256, so the text stays at 240. Right at the
// end of the text adds a blank, so on a full line it is refused in the same way.
TEST(EditLine, TheLineHoldsAtMost255Characters) {
  // At typing speed each character is its own group: the 256th sounds alone.
  runEditCases({{"255 then one more", Keys().type(std::string(256, 'x')), std::string(255, 'x'), 255, 1},
                {"Right on a full line", Keys().type(std::string(255, 'x')).press(kRight), std::string(255, 'x'), 255, 1}},
               true);
  // Typed ahead, the characters go in 16 at a time: the last group of 16 is dropped whole.
  runEditCases({{"256 typed ahead", Keys().type(std::string(256, 'x')), std::string(240, 'x'), 240, 1}}, false);
}

// The text starts in column 50, so the 32nd character is the first on the next row. On row 24 that
// moves the screen up by one: 40 characters leave 31 on row 23 and 9 on row 24, with the cursor in
// column 10. With 20 characters nothing scrolls and the cursor stands in column 70.
TEST(EditLine, AnswerCrossingColumn80AndScrollingOnRow24) {
  struct Case {
    int startRow;
    int length;
    int firstRow;           // where the text's first character stands at the end
    int cursorRow, cursorColumn;
  };
  const Case cases[] = {
      {6, 40, 6, 7, 10},
      {6, 31, 6, 7, 1},     // ends at column 80: the cursor is shown on the next row
      {24, 40, 23, 24, 10},
      {24, 31, 23, 24, 1},  // the cursor fix-up scrolls
      {24, 20, 24, 24, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.startRow) + "/" + std::to_string(c.length));
    Rig rig;
    rig.terminal.typingSpeed = true;
    rig.console.clearScreen();
    rig.console.locateCursor(c.startRow, 50);
    std::string text;
    for (int i = 0; i < c.length; ++i) text += static_cast<char>('A' + i % 26);
    rig.terminal.type(text);
    LineEditor editor(rig.console, rig.keyboard, rig.systemOutput);
    // The script has no Enter: its end ends the input.
    EXPECT_EQ(errorOf([&] { editor.editLine(); }), err::InputPastEnd);
    const std::string shown = rig.row(c.firstRow).substr(49) + rig.row(c.firstRow + 1 > 25 ? 25 : c.firstRow + 1);
    EXPECT_EQ(shown.substr(0, text.size()), text);
    ASSERT_FALSE(rig.terminal.cursorsAtWaits.empty());
    // The last wait is the one at which the script had run out, so it has the cursor as it stood
    // after the whole text.
    const platform::CursorState last = rig.terminal.cursorsAtWaits.back();
    EXPECT_TRUE(last.visible);
    EXPECT_EQ(last.row, c.cursorRow);
    EXPECT_EQ(last.column, c.cursorColumn);
  }
}

// With standard output redirected the text goes to the stream, and the
// logical cursor stays on the screen wherever the editing started.
TEST(EditLine, CursorStaysOnTheScreenWithOutputRedirected) {
  for (int startRow : {1, 24, 25}) {
    SCOPED_TRACE(startRow);
    Rig rig(/*outputConsole=*/false);
    rig.terminal.typingSpeed = true;
    rig.console.locateCursor(startRow, 50);
    rig.terminal.type(std::string(200, 'x'));
    // Home and End move across all 200 characters without changing them, which makes the cursor
    // travel over more than two rows from each starting row, the bottom one included.
    rig.terminal.press(kHome);
    rig.terminal.press(kEnd);
    LineEditor editor(rig.console, rig.keyboard, rig.systemOutput);
    EXPECT_EQ(errorOf([&] { editor.editLine(); }), err::InputPastEnd);
    EXPECT_EQ(editor.line().text, std::string(200, 'x'));
    for (const platform::CursorState& at : rig.terminal.cursorsAtWaits) {
      ASSERT_GE(at.row, 1);
      ASSERT_LE(at.row, 25);
      ASSERT_GE(at.column, 1);
      ASSERT_LE(at.column, 80);
    }
    EXPECT_GE(rig.console.cursorRow(), 1);
    EXPECT_LE(rig.console.cursorRow(), 25);
    // Only the first 200 bytes are compared, since the moves after the typing may send more to the
    // stream.
    EXPECT_EQ(rig.streams.output.substr(0, 200), std::string(200, 'x'));
  }
}

TEST(EditLine, CursorShownInItsShapeOnlyWhileAKeyIsAwaited) {
  Rig rig;
  rig.terminal.typingSpeed = true;
  rig.console.clearScreen();
  rig.console.locateCursor(6, 50);
  Keys keys;
  keys.type("a").press(kIns).type("b").press(kEnter);
  for (const KeyEvent& k : keys.events) rig.terminal.press(k);
  LineEditor editor(rig.console, rig.keyboard, rig.systemOutput);
  editor.editLine();
  const auto& at = rig.terminal.cursorsAtWaits;
  // One wait for each key: a, Ins, b and Enter. The state is recorded before the key is taken, so
  // the shape set by Ins first shows at index 2, where the cursor stands in column 51, just after
  // the a.
  ASSERT_EQ(at.size(), 4u);
  EXPECT_EQ(at[0].shape, CursorShape::Normal);
  EXPECT_EQ(at[1].shape, CursorShape::Normal);
  EXPECT_EQ(at[2].shape, CursorShape::Insert);
  EXPECT_EQ(at[3].shape, CursorShape::Insert);
  for (const auto& c : at) EXPECT_TRUE(c.visible);
  EXPECT_EQ(at[2].column, 51);
  // Once the edit is over no key is awaited, and the cursor must be hidden again.
  EXPECT_FALSE(rig.console.screen().cursorVisible);
}

TEST(EditLine, CtrlTSwitchesTheKeyLine) {
  Rig rig;
  rig.terminal.typingSpeed = true;
  rig.console.clearScreen();
  rig.console.locateCursor(6, 50);
  Keys keys;
  // Two steps left from the end of "abcd" put the cursor on c, which X then overwrites. Three
  // presses of Ctrl-T turn the key line on, off and on again, so it is shown at the end.
  keys.type("abcd").press(kLeft, 2).press(kCtrlT).type("X").press(kCtrlT).press(kCtrlT);
  for (const KeyEvent& k : keys.events) rig.terminal.press(k);
  rig.terminal.press(kEnter);
  const ByteString text = LineEditor(rig.console, rig.keyboard, rig.systemOutput).editLine();
  // The key line is on, the text and the cursor where they were.
  EXPECT_TRUE(rig.console.screen().keyLineShown);
  EXPECT_EQ(rig.trimmedRow(25).substr(0, 2), "1 ");
  EXPECT_EQ(text.str(), "abXd");
  EXPECT_EQ(rig.row(6).substr(49, 5), "abXd ");
  // At the wait after each Ctrl-T the cursor stood on the text, not on row 25.
  const std::size_t afterFirst = 7, afterX = 8, afterSecond = 9;
  ASSERT_GT(rig.terminal.cursorsAtWaits.size(), afterSecond);
  EXPECT_EQ(rig.terminal.cursorsAtWaits[afterFirst].row, 6);
  EXPECT_EQ(rig.terminal.cursorsAtWaits[afterFirst].column, 52);
  EXPECT_EQ(rig.terminal.cursorsAtWaits[afterX].column, 53);
  EXPECT_EQ(rig.terminal.cursorsAtWaits[afterSecond].row, 6);
  EXPECT_EQ(rig.terminal.cursorsAtWaits[afterSecond].column, 53);
}

// The break comes while the cursor is at the start of the text, yet the mark must follow the c and
// not overwrite the a. Keys queued behind the break are discarded, so "typed ahead" never reaches
// a later read.
TEST(EditLine, BreakWritesAfterTheTextAndEndsTheProgram) {
  Rig rig;
  rig.console.clearScreen();
  rig.console.locateCursor(6, 50);
  Keys keys;
  keys.type("abc").press(kHome).press(kCtrlC).type("typed ahead");
  for (const KeyEvent& k : keys.events) rig.terminal.press(k);
  // Starts as false, so the expectation below also fails when editLine returns without throwing.
  bool keyWait = false;
  try {
    LineEditor(rig.console, rig.keyboard, rig.systemOutput).editLine();
  } catch (const ProgramEnd& end) {
    keyWait = end.keyWait;
  }
  EXPECT_TRUE(keyWait);
  EXPECT_EQ(rig.row(6).substr(49, 10), "abc*Break*");
  EXPECT_TRUE(rig.terminal.keys.empty());
}

TEST(EditLine, BreakKeyOfTheTerminalIsABreakToo) {
  Rig rig;
  rig.console.locateCursor(6, 50);
  rig.terminal.type("x");
  rig.terminal.press(KeyEvent::breakKey());
  EXPECT_THROW(LineEditor(rig.console, rig.keyboard, rig.systemOutput).editLine(), ProgramEnd);
  EXPECT_EQ(rig.row(6).substr(49, 8), "x*Break*");
}

// A line feed is skipped, a zero byte becomes \xFE, backspace edits as it does from the keyboard,
// and a carriage return ends the line. If the input ends first, the call raises an error but the
// editor keeps what it had read.
TEST(EditLine, RedirectedInputIsOneByteAKey) {
  struct Case {
    std::string input;
    std::string text;
    int error;
  };
  // The length of 4 keeps the zero byte inside the string, which would otherwise end at it. The
  // literal with \xFE is split because the b after it would be read as one more hex digit.
  const Case cases[] = {
      {"ab\nc\r", "abc", 0},
      {std::string("a\0b\r", 4), "a\xFE" "b", 0},
      {"abc\b\bX\r", "aX", 0},
      {"ab", "ab", err::InputPastEnd},
      {"", "", err::InputPastEnd},
      {"first\rsecond\r", "first", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Rig rig(true, false);
    rig.streams.input = c.input;
    rig.console.locateCursor(6, 50);
    LineEditor editor(rig.console, rig.keyboard, rig.systemOutput);
    std::string text;
    EXPECT_EQ(errorOf([&] { text = editor.editLine().str(); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(text, c.text);
    } else {
      // The call threw before it could assign text, so the partial line is read from the editor
      // itself.
      EXPECT_EQ(editor.line().text, c.text);
      EXPECT_EQ(editor.line().cursor, editor.line().text.size());
    }
  }
  Rig rig(true, false);
  // Byte 3 is a break here as well, and the mark follows the "ab" read before it.
  rig.streams.input = "ab\x03zz";
  rig.console.locateCursor(6, 50);
  EXPECT_THROW(LineEditor(rig.console, rig.keyboard, rig.systemOutput).editLine(), ProgramEnd);
  EXPECT_EQ(rig.row(6).substr(49, 9), "ab*Break*");
}

}  // namespace
}  // namespace gq::test
