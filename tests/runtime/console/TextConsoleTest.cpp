/*
 * Drives the text console through a Rig and checks where output lands and where it leaves the
 * cursor. The table tests build a new Rig for each case, so no cursor, colour or screen state
 * carries over to the next one. Screen checks read display memory, a character and an attribute
 * per cell, while the redirected tests read the captured bytes. Rows and columns count from 1, and
 * cursor column 81 means a full row whose wrap is still pending.
 */
#include <gtest/gtest.h>

#include "runtime/errors/ErrorNumbers.h"
#include "support/Errors.h"
#include "support/Rig.h"

namespace gq {
namespace {

using test::errorOf;
using test::Rig;

// A string too long for the rest of its row gets a line end first, unless it starts in column 1.
// From column 70 there are 80 - 70 + 1 = 11 columns, so 15 characters drop to row 4 and the
// closing line end leaves row 5. From column 66 exactly 15 remain and the text stays. A pending
// wrap is used up by the closing line end, so 80 characters end on row 2, not 3.
TEST(ConsoleOutput, PrintStringFitsRuleAndPendingWrap) {
  struct Case {
    const char* name;
    int row, column;
    std::string text;
    int endRow, endColumn;  // cursor after printString
    int firstRow, firstColumn;  // where the text's first character landed
  };
  const Case cases[] = {
      {"80 characters fill the row, one line end", 1, 1, std::string(80, 'x'), 2, 1, 1, 1},
      {"15 characters at column 70 move down first", 3, 70, std::string(15, 'y'), 5, 1, 4, 1},
      {"15 characters at column 66 still fit", 3, 66, std::string(15, 'y'), 4, 1, 3, 66},
      {"100 characters from column 1 wrap", 1, 1, std::string(100, 'z'), 3, 1, 1, 1},
      {"empty string: only the line end", 5, 10, "", 6, 1, 5, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.console.clearScreen();
    rig.console.locateCursor(c.row, c.column);
    rig.console.printString(ByteString(c.text));
    EXPECT_EQ(rig.console.cursorRow(), c.endRow);
    EXPECT_EQ(rig.console.cursorColumn(), c.endColumn);
    if (!c.text.empty()) {
      EXPECT_EQ(rig.memory.charAt(c.firstRow, c.firstColumn), c.text[0]);
    }
  }
}

TEST(ConsoleOutput, LongStringWrapsWithoutBreakBefore) {
  Rig rig;
  rig.console.clearScreen();
  std::string text(100, 'a');
  // The letter changes at index 80, the 81st character, so the rows show exactly where the wrap
  // falls.
  for (int i = 80; i < 100; ++i) text[i] = 'b';
  rig.console.printString(ByteString(text));
  EXPECT_EQ(rig.row(1), std::string(80, 'a'));
  EXPECT_EQ(rig.trimmedRow(2), std::string(20, 'b'));
}

TEST(ConsoleOutput, LineEndOnRow24ScrollsViewportOnly) {
  Rig rig;
  rig.console.clearScreen();
  rig.console.locateCursor(1, 1);
  rig.console.printString("first");
  rig.console.locateCursor(25, 1);
  rig.console.printString("bottom");
  // The line end on row 25 scrolled rows 1-24 and left the cursor on row 24.
  EXPECT_EQ(rig.trimmedRow(25), "bottom");
  EXPECT_EQ(rig.trimmedRow(1), "");
  EXPECT_EQ(rig.console.cursorRow(), 24);
  EXPECT_EQ(rig.console.cursorColumn(), 1);

  rig.console.locateCursor(2, 1);
  rig.console.printString("second");  // now row 2, scrolls to row 1 below
  rig.console.setColors(7, 1);
  rig.console.locateCursor(24, 1);
  // The line end on row 24 moves rows 1-24 up once: "last" goes to row 23 and "second" from row 2
  // to row 1.
  rig.console.printString("last");
  EXPECT_EQ(rig.trimmedRow(1), "second");
  EXPECT_EQ(rig.trimmedRow(23), "last");
  EXPECT_EQ(rig.trimmedRow(24), "");
  EXPECT_EQ(rig.memory.attrAt(24, 1), 0x17);  // blanked in the current colours
  EXPECT_EQ(rig.trimmedRow(25), "bottom");
  EXPECT_EQ(rig.console.cursorRow(), 24);
}

// Tab stops lie eight columns apart: column 1 goes to 9, column 9 to 17. Codes 10 and 13 each make
// a whole line end. Moving right from column 80 goes to the next row, but on rows 24 and 25 the
// cursor stays; moving left from column 1 goes to column 80 of the row above, but on rows 1 and 25
// it stays. Codes 8 and 27 have no action and advance like any glyph.
TEST(ConsoleOutput, PutCharControlCodes) {
  struct Case {
    const char* name;
    int row, column;
    std::uint8_t code;
    int endRow, endColumn;
  };
  const Case cases[] = {
      {"tab in column 1", 5, 1, 9, 5, 9},
      {"tab in column 9", 5, 9, 9, 5, 17},
      {"tab in column 80 leaves a pending wrap", 5, 80, 9, 5, 81},
      {"line feed", 5, 40, 10, 6, 1},
      {"carriage return", 5, 40, 13, 6, 1},
      {"home", 5, 40, 11, 1, 1},
      {"form feed clears", 5, 40, 12, 1, 1},
      {"right", 5, 40, 28, 5, 41},
      {"right from column 80", 5, 80, 28, 6, 1},
      {"right from column 80 on row 24", 24, 80, 28, 24, 80},
      {"right on row 25 stays", 25, 80, 28, 25, 80},
      {"left", 5, 40, 29, 5, 39},
      {"left from column 1", 5, 1, 29, 4, 80},
      {"left from column 1 on row 1", 1, 1, 29, 1, 1},
      {"left from column 1 on row 25", 25, 1, 29, 25, 1},
      {"up", 5, 40, 30, 4, 40},
      {"up on row 1", 1, 40, 30, 1, 40},
      {"up on row 25", 25, 40, 30, 25, 40},
      {"down", 5, 40, 31, 6, 40},
      {"down on row 24", 24, 40, 31, 24, 40},
      {"bell keeps the cursor", 5, 40, 7, 5, 40},
      {"backspace is a glyph", 5, 40, 8, 5, 41},
      {"escape is a glyph", 5, 40, 27, 5, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.console.clearScreen();
    rig.console.locateCursor(c.row, c.column);
    rig.console.putChar(c.code);
    EXPECT_EQ(rig.console.cursorRow(), c.endRow);
    EXPECT_EQ(rig.console.cursorColumn(), c.endColumn);
  }
}

TEST(ConsoleOutput, TabWritesBlanksAndBellBeeps) {
  Rig rig;
  rig.console.clearScreen();
  rig.console.printString("xxxxxxxxxx");
  rig.console.locateCursor(1, 1);
  // The tab overwrites rather than skips: it blanks columns 1-8, and the x in columns 9 and 10
  // survives.
  rig.console.putChar(9);
  EXPECT_EQ(rig.row(1).substr(0, 10), "        xx");
  rig.console.putChar(7);
  EXPECT_EQ(rig.terminal.beeps, 1);
}

TEST(ConsoleOutput, GlyphsTakeOneColumnEachAndReturnEndsTheLine) {
  Rig rig;
  rig.console.clearScreen();
  // The literal is split before the b because the hex escape would otherwise take it as another
  // digit.
  rig.console.printString(ByteString(std::string("a\x08\x1B\x7F\xFF" "b", 6)));
  EXPECT_EQ(rig.row(1).substr(0, 6), std::string("a\x08\x1B\x7F\xFF" "b", 6));
  rig.console.locateCursor(5, 1);
  rig.console.printString(ByteString("ab\rcd"));
  EXPECT_EQ(rig.trimmedRow(5), "ab");
  EXPECT_EQ(rig.trimmedRow(6), "cd");
  rig.console.locateCursor(10, 1);
  // The CR and the LF each end a line, so the text goes from row 10 to row 12.
  rig.console.printString(ByteString("ab\r\ncd"));
  EXPECT_EQ(rig.trimmedRow(12), "cd");
}

// A number prints as a sign column, its digits and one trailing blank, with no line end: 12 gives
// four characters and leaves the cursor in column 5. The sign column is blank for zero and above.
TEST(ConsoleOutput, PrintNumberItems) {
  struct Case {
    std::int32_t n;
    std::string text;
  };
  const Case cases[] = {{12, " 12 "}, {0, " 0 "}, {-7, "-7 "}, {2147483647, " 2147483647 "},
                        {-2147483647 - 1, "-2147483648 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Rig rig;
    rig.console.clearScreen();
    rig.console.printNumber(c.n);
    EXPECT_EQ(rig.row(1).substr(0, c.text.size()), c.text);
    EXPECT_EQ(rig.console.cursorColumn(), 1 + c.text.size());
  }
  Rig rig;
  rig.console.clearScreen();
  rig.console.locateCursor(1, 78);
  rig.console.printNumber(123);  // 5 characters do not fit in 3
  EXPECT_EQ(rig.row(2).substr(0, 5), " 123 ");
}

// The attribute holds the foreground's low four bits, the background's low three bits shifted left
// by four, and 0x80 when the foreground is 16 or more. So 28 = 16 + 12 gives 0x80 + 0x0C = 0x8C,
// and background 9 keeps only 1, giving 0x17.
TEST(ConsoleColours, SetColorsAttributes) {
  struct Case {
    int fg, bg;
    std::uint8_t attribute;
  };
  const Case cases[] = {{7, 0, 0x07}, {14, 1, 0x1E}, {28, 0, 0x8C}, {7, 9, 0x17}, {31, 15, 0xFF}, {0, 0, 0x00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fg << "," << c.bg);
    Rig rig;
    rig.console.setColors(c.fg, c.bg);
    EXPECT_EQ(rig.console.screen().currentAttribute, c.attribute);
  }
}

// Foreground must lie in 0-31 and background in 0-15, and omitting both is an error too. Both are
// checked before either is stored: in {7, -5} the foreground is valid, yet 14 must remain.
TEST(ConsoleColours, BadColoursRaiseFiveAndChangeNothing) {
  struct Case {
    std::optional<int> fg, bg;
  };
  const Case cases[] = {{32, 0}, {0, 16}, {-1, 0}, {256, 0}, {std::nullopt, std::nullopt}, {7, -5}};
  for (const Case& c : cases) {
    Rig rig;
    rig.console.setColors(14, 1);
    EXPECT_EQ(errorOf([&] { rig.console.setColors(c.fg, c.bg); }), err::IllegalFunctionCall);
    EXPECT_EQ(rig.console.screen().currentAttribute, 0x1E);
    EXPECT_EQ(rig.console.screen().foreground, 14);
  }
}

TEST(ConsoleColours, OmittedArgumentKeepsItsValue) {
  Rig rig;
  rig.console.setColors(14, 1);
  rig.console.setColors(std::nullopt, 2);
  EXPECT_EQ(rig.console.screen().currentAttribute, 0x2E);
  rig.console.setColors(3, std::nullopt);
  EXPECT_EQ(rig.console.screen().currentAttribute, 0x23);
}

TEST(ConsoleCursor, LocateCursorRanges) {
  struct Case {
    int row, column;
    bool ok;
  };
  const Case cases[] = {{25, 1, true}, {1, 80, true}, {24, 40, true}, {26, 1, false}, {0, 1, false},
                        {1, 0, false}, {1, 81, false}, {-1, 1, false}, {300, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    Rig rig;
    // No case asks for this position, so a refused move that still changed the cursor would show.
    rig.console.locateCursor(3, 4);
    const int error = errorOf([&] { rig.console.locateCursor(c.row, c.column); });
    EXPECT_EQ(error, c.ok ? 0 : err::IllegalFunctionCall);
    EXPECT_EQ(rig.console.cursorRow(), c.ok ? c.row : 3);
    EXPECT_EQ(rig.console.cursorColumn(), c.ok ? c.column : 4);
  }
}

TEST(ConsoleScreen, ClearScreenBlanksAllRowsInCurrentAttribute) {
  Rig rig;
  // 25 rows of 80 two-byte cells make 4000 bytes. The filler is neither a blank nor 0x07, so a
  // byte the clear skips is caught.
  for (std::size_t i = 0; i < 4000; ++i) rig.memory.byte(i) = 0xAB;
  rig.console.setColors(7, 0);
  rig.console.locateCursor(10, 10);
  rig.console.clearScreen();
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(rig.memory.charAt(r, c), 32);
      ASSERT_EQ(rig.memory.attrAt(r, c), 0x07);
    }
  EXPECT_EQ(rig.console.cursorRow(), 1);
  EXPECT_EQ(rig.console.cursorColumn(), 1);
}

// While the key line is shown, row 25 belongs to it: locateCursor refuses the row and clearScreen
// leaves it in place. The second toggle blanks the row and makes it reachable again.
TEST(ConsoleScreen, KeyLineToggle) {
  Rig rig;
  rig.console.clearScreen();
  rig.console.locateCursor(5, 7);
  rig.console.setColors(3, 0);
  rig.console.toggleKeyLine();
  const std::string keys = "1       2       3       4       5       6       7       8       9       10      ";
  EXPECT_EQ(rig.row(25), keys);
  EXPECT_EQ(rig.memory.attrAt(25, 1), 0x03);
  EXPECT_EQ(rig.console.cursorRow(), 5);
  EXPECT_EQ(rig.console.cursorColumn(), 7);
  EXPECT_EQ(errorOf([&] { rig.console.locateCursor(25, 1); }), err::IllegalFunctionCall);
  rig.console.clearScreen();
  EXPECT_EQ(rig.row(25), keys);
  rig.console.toggleKeyLine();
  EXPECT_EQ(rig.trimmedRow(25), "");
  EXPECT_EQ(errorOf([&] { rig.console.locateCursor(25, 1); }), 0);
}

TEST(ConsoleScreen, KeyLineStillShownAtEndIsBlanked) {
  Rig rig;
  rig.console.clearScreen();
  rig.console.toggleKeyLine();
  rig.console.endConsole();
  EXPECT_EQ(rig.trimmedRow(25), "");
  EXPECT_FALSE(rig.console.screen().keyLineShown);
}

// The terminal's cursor is checked after present(), and a character written after showCursor
// withdraws the request.
TEST(ConsoleScreen, CursorShownOnlyWhenAskedAndHiddenByMoves) {
  Rig rig;
  rig.console.showCursor(CursorShape::Insert);
  rig.console.present();
  EXPECT_TRUE(rig.terminal.cursor.visible);
  EXPECT_EQ(rig.terminal.cursor.shape, CursorShape::Insert);
  rig.console.putChar('a');
  rig.console.present();
  EXPECT_FALSE(rig.terminal.cursor.visible);
  // A pending wrap shows the cursor in column 80.
  rig.console.locateCursor(3, 80);
  rig.console.putChar('b');
  rig.console.showCursor(CursorShape::Normal);
  rig.console.present();
  // The terminal is given column 80 while the console goes on counting 81.
  EXPECT_EQ(rig.terminal.cursor.column, 80);
  EXPECT_EQ(rig.console.cursorColumn(), 81);
}

TEST(ConsoleScreen, ImageCellsKeptWhereTextDoesNotReach) {
  Rig rig;
  for (std::size_t i = 0; i < 4000; i += 2) {
    rig.memory.byte(i) = 'I';
    rig.memory.byte(i + 1) = 0x1F;
  }
  rig.console.locateCursor(19, 27);
  rig.console.setColors(6, 0);
  // Seven characters cover columns 27-33. Neither the text nor its line end may touch columns 26
  // and 34, which still belong to the image.
  rig.console.printString("Caption");
  EXPECT_EQ(rig.memory.attrAt(19, 27), 0x06);
  EXPECT_EQ(rig.memory.charAt(19, 33), 'n');
  EXPECT_EQ(rig.memory.attrAt(19, 34), 0x1F);
  EXPECT_EQ(rig.memory.charAt(19, 26), 'I');
}

TEST(ConsoleOutput, PutTextActsOnControlCodes) {
  Rig rig;
  rig.console.clearScreen();
  rig.console.locateCursor(3, 78);
  // putText applies no fits rule and adds no line end: abc fills columns 78-80, d wraps to row 4,
  // the CR moves on to row 5, and e leaves the cursor in column 2.
  rig.console.putText("abcd\re");
  EXPECT_EQ(rig.row(3).substr(77), "abc");
  EXPECT_EQ(rig.trimmedRow(4), "d");
  EXPECT_EQ(rig.trimmedRow(5), "e");
  EXPECT_EQ(rig.console.cursorColumn(), 2);
}

TEST(ConsoleRedirected, OutputGoesToStandardOutputAsBytes) {
  Rig rig(/*outputConsole=*/false);
  rig.console.clearScreen();
  rig.console.printString("ab\tc");
  rig.console.putChar(10);
  rig.console.printNumber(-5);
  // Clearing adds no bytes, the tab passes through unexpanded, and the line feed is widened to CR
  // LF.
  EXPECT_EQ(rig.streams.output, "ab\tc\r\n\r\n-5 ");
  // The display is left alone by text output.
  EXPECT_EQ(rig.trimmedRow(1), "");
}

// The fits rule works here from a column counted along the stream. A tab is one byte but counts up
// to its next stop, so after it 80 - 8 = 72 columns remain.
TEST(ConsoleRedirected, FitsRuleCountsStreamColumns) {
  Rig rig(false);
  rig.console.printString(ByteString(std::string(70, 'x') + "\t"));  // ends in column 73... then line end
  rig.streams.output.clear();
  rig.console.putChar('\t');  // column 9
  rig.console.printString(ByteString(std::string(72, 'y')));  // 72 fits in 72
  EXPECT_EQ(rig.streams.output, "\t" + std::string(72, 'y') + "\r\n");
  rig.streams.output.clear();
  rig.console.putChar('\t');
  rig.console.printString(ByteString(std::string(73, 'y')));  // does not fit: line end first
  EXPECT_EQ(rig.streams.output, "\t\r\n" + std::string(73, 'y') + "\r\n");
}

}  // namespace
}  // namespace gq
