/*
 * Checks how gql::drawAnsi turns a string of ANSI art into a page of 25 rows by 80 columns of
 * characters and attributes. The tests are tables of cases, each with the art, a lambda that draws
 * the page expected, and optionally the notes and settings. run() draws each art on a fresh canvas
 * with fresh notes and hands both to expectDrawn, so no case depends on the one before it. The
 * tables cover line ends and wrapping, notes on width, cursor moves and erasing, colours, and
 * sequences that are unknown or incomplete.
 */
#include <gtest/gtest.h>

#include <functional>

#include "gql/AnsiArt.h"
#include "tools/ArtSupport.h"

namespace gq::test {
namespace {

using gql::AnsiSettings;

// The defaults let a row of a table stop after its lambda. Settings are filled by position: the
// width comes first, then the switch for iCE colours, then the one that draws 1Ah as a glyph
// instead of ending the art there, as in {80, false, true}.
struct Case {
  const char* what;
  std::string art;
  std::function<void(ScreenData&)> expected;  // drawn on blanks in 07h
  std::vector<std::string> notes = {};        // each must be noted; none: no notes at all
  AnsiSettings settings = {};
};

void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gql::Canvas canvas;
    gql::Notes notes;
    gql::drawAnsi(c.art, c.settings, canvas, notes);
    expectDrawn(canvas, notes, c.expected, c.notes);
    // An empty list is a demand of its own: nothing at all may be noted. The streamed lines[0] is
    // evaluated only when the expectation fails, so it is never read from an empty vector.
    if (c.notes.empty()) {
      EXPECT_TRUE(notes.lines.empty()) << notes.lines[0];
    }
  }
}

// The wrap happens as soon as column 80 is filled, not when the next character comes. After 80
// letters the cursor is already at row 2, column 1, so a CR LF or LF moves it to row 3 and row 2
// stays empty. Tab stops are at columns 1, 9, 17 and 25: after B in column 9 the cursor is at 10,
// and two tabs take it to 17 and then 25. Thirty LFs lead to row 31, which is off the page and
// must be noted.
TEST(AnsiArt, LineEndsAndTheWrapAtColumn80) {
  run({
      {"text in grey on black", "Hi", [](ScreenData& s) { s.text(1, 1, "Hi", 0x07); }},
      {"CR LF starts the next row", "A\r\nB", [](ScreenData& s) { s.put(1, 1, 'A', 7); s.put(2, 1, 'B', 7); }},
      {"LF alone starts the next row at column 1", "AB\nC",
       [](ScreenData& s) { s.text(1, 1, "AB", 7); s.put(2, 1, 'C', 7); }},
      {"a CR without LF is skipped", "AB\rC", [](ScreenData& s) { s.text(1, 1, "ABC", 7); }},
      {"and so is a CR before CR LF", "AB\r\r\nC", [](ScreenData& s) { s.text(1, 1, "AB", 7); s.put(2, 1, 'C', 7); }},
      {"the 81st character wraps", repeated('x', 81),
       [](ScreenData& s) { s.text(1, 1, repeated('x', 80), 7); s.put(2, 1, 'x', 7); }},
      {"a full row's CR LF leaves an empty row", repeated('a', 80) + "\r\nb",
       [](ScreenData& s) { s.text(1, 1, repeated('a', 80), 7); s.put(3, 1, 'b', 7); }},
      {"and its LF alone too", repeated('a', 80) + "\nb",
       [](ScreenData& s) { s.text(1, 1, repeated('a', 80), 7); s.put(3, 1, 'b', 7); }},
      {"a colour change before the line end changes nothing of that", repeated('a', 80) + "\x1B[0m\r\nb",
       [](ScreenData& s) { s.text(1, 1, repeated('a', 80), 7); s.put(3, 1, 'b', 7); }},
      {"a second line end after a full row leaves two empty rows", repeated('a', 80) + "\r\n\r\nb",
       [](ScreenData& s) { s.text(1, 1, repeated('a', 80), 7); s.put(4, 1, 'b', 7); }},
      {"full rows without line ends follow each other", repeated('a', 80) + repeated('b', 80) + "c",
       [](ScreenData& s) { s.text(1, 1, repeated('a', 80), 7); s.text(2, 1, repeated('b', 80), 7); s.put(3, 1, 'c', 7); }},
      {"after a full line the cursor stands on the next row", repeated('a', 80) + "\x1B[5Cb",
       [](ScreenData& s) { s.text(1, 1, repeated('a', 80), 7); s.put(2, 6, 'b', 7); }},
      {"with the wrap off the last column is written over", "\x1B[=7l" + repeated('x', 81) + "y",
       [](ScreenData& s) { s.text(1, 1, repeated('x', 79) + "y", 7); }},
      {"and back on", "\x1B[?7l\x1B[?7h" + repeated('x', 81),
       [](ScreenData& s) { s.text(1, 1, repeated('x', 80), 7); s.put(2, 1, 'x', 7); }},
      {"a tab goes to the next stop of 8", "A\tB\t\tC",
       [](ScreenData& s) { s.put(1, 1, 'A', 7); s.put(1, 9, 'B', 7); s.put(1, 25, 'C', 7); }},
      {"control bytes other than those are glyphs", std::string("\x01\x07\x08\x7F\x00\x0C", 6) + "\xFF",
       [](ScreenData& s) {
         // The art passes its length, 6, to the string constructor because a plain literal would
         // end at the zero byte; FFh is the seventh code.
         const std::uint8_t codes[] = {0x01, 0x07, 0x08, 0x7F, 0x00, 0x0C, 0xFF};
         for (int i = 0; i < 7; ++i) s.put(1, 1 + i, codes[i], 7);
       }},
      {"1Ah ends the art", "AB\x1AXYZ", [](ScreenData& s) { s.text(1, 1, "AB", 7); }},
      {"unless it is art", "AB\x1AXY", [](ScreenData& s) { s.text(1, 1, "AB\x1AXY", 7); }, {}, {80, false, true}},
      {"a wider art wraps at its width", repeated('w', 100),
       [](ScreenData& s) { s.text(1, 1, repeated('w', 80), 7); }, {"columns 81 to 100 cut off"}, {160, false}},
      {"rows past 25 are cut", std::string(30, '\n') + "z", [](ScreenData&) {}, {"row 31 cut off below the page"}},
  });
}

// "Runs past column 80" only for art that is wider: not for full rows
// written without line ends.
TEST(AnsiArt, LinesLongerThanTheWidthSaidOnlyOfWiderArt) {
  // Three short lines to follow a long one, so that long lines are one in four and not most of the
  // art.
  const std::string shortRows = "b\r\nc\r\nd\r\n";
  run({
      {"a full row, then a row with a line end", repeated('a', 80) + "bb\r\n" + shortRows,
       [](ScreenData& s) {
         // The first line has 82 characters, yet no note is expected: the a's fill row 1, bb lands
         // in row 2 and its CR LF leads to row 3.
         s.text(1, 1, repeated('a', 80), 7);
         s.text(2, 1, "bb", 7);
         s.put(3, 1, 'b', 7);
         s.put(4, 1, 'c', 7);
         s.put(5, 1, 'd', 7);
       }},
      {"rows full of blocks and no line end at all", repeated('\xDB', 80 * 25),
       [](ScreenData& s) { s = ScreenData(0xDB, 7); }},
      {"lines of 100 in most of the art", repeated('a', 100) + "\r\n" + repeated('b', 90) + "\r\nc\r\n",
       [](ScreenData& s) {
         // The 100 a's take row 1 and 20 cells of row 2, the 90 b's take row 3 and 10 cells of row
         // 4. Two of three lines are long, so a width is suggested: 101, one more than the longest
         // line, because a row filled exactly would wrap before its CR LF and leave an empty row.
         s.text(1, 1, repeated('a', 80), 7);
         s.text(2, 1, repeated('a', 20), 7);
         s.text(3, 1, repeated('b', 80), 7);
         s.text(4, 1, repeated('b', 10), 7);
         s.put(5, 1, 'c', 7);
       },
       {"2 lines run past column 80 and wrap onto the next row (--width 101 draws them on one row each)"}},
      {"with the wrap off a long line is no wider art", "\x1B[?7l" + repeated('a', 100) + "\r\n" + repeated('b', 90) + "\r\n",
       [](ScreenData& s) { s.text(1, 1, repeated('a', 79) + "a", 7); s.text(2, 1, repeated('b', 80), 7); }},
      {"a move past the last column", "a\x1B[95Cb\r\n" + shortRows,
       [](ScreenData& s) {
         // After a the cursor is at column 2, and 95 further would be column 97. The page stops
         // the move at 80, where b is drawn and wraps, so the CR LF leads to row 3. The suggested
         // width counts the unstopped column: 97 plus 1 is 98. One such line is enough for the
         // note here, unlike the full row of letters above.
         s.put(1, 1, 'a', 7);
         s.put(1, 80, 'b', 7);
         s.put(3, 1, 'b', 7);
         s.put(4, 1, 'c', 7);
         s.put(5, 1, 'd', 7);
       },
       {"1 line runs past column 80 and wraps onto the next row (--width 98 draws it on one row"}},
  });
}

// Counts beyond the page stop at its edge, and row or column 0 counts as 1. Erasing to the cursor
// includes the cursor's own cell: after abcdef and three steps back it is at column 4, so only ef
// is left. Some literals are split, as in "\x1B" "7A", because a hex escape takes in every hex
// digit that follows it.
TEST(AnsiArt, CursorMovesSaveAndRestoreAndErase) {
  run({
      {"moves up, right, left, down", "\x1B[3;5HA\x1B[2AB\x1B[CC\x1B[3DD\x1B[BE",
       [](ScreenData& s) {
         // A leaves the cursor at row 3, column 6, and two up puts B at row 1, column 6. One right
         // of column 7 puts C at 8, and three back from 9 puts D on top of B, which is why no B is
         // expected. One down from column 7 gives E.
         s.put(3, 5, 'A', 7);
         s.put(1, 6, 'D', 7);
         s.put(1, 8, 'C', 7);
         s.put(2, 7, 'E', 7);
       }},
      {"moves stop at the edges", "\x1B[99A\x1B[200CZ\x1B[0;0HY\x1B[2;5H\x1B[99DX",
       [](ScreenData& s) { s.put(1, 80, 'Z', 7); s.put(1, 1, 'Y', 7); s.put(2, 1, 'X', 7); }},
      {"H alone goes home, f is H", "abc\r\n\x1B[HZ\x1B[4;3fQ",
       [](ScreenData& s) { s.text(1, 1, "Zbc", 7); s.put(4, 3, 'Q', 7); }},
      {"column and row on their own", "\x1B[7G1\x1B[3d2\x1B[2E3\x1B[F4",
       [](ScreenData& s) { s.put(1, 7, '1', 7); s.put(3, 8, '2', 7); s.put(5, 1, '3', 7); s.put(4, 1, '4', 7); }},
      {"ESC[s and ESC[u", "\x1B[5;10H\x1B[sA\x1B[1;1HB\x1B[uC",
       [](ScreenData& s) { s.put(5, 10, 'C', 7); s.put(1, 1, 'B', 7); }},
      {"ESC 7 and ESC 8", "\x1B[2;2H\x1B" "7A\x1B[9;9HB\x1B" "8C",
       [](ScreenData& s) { s.put(2, 2, 'C', 7); s.put(9, 9, 'B', 7); }},
      {"restore with nothing saved stays", "A\x1B[uB", [](ScreenData& s) { s.text(1, 1, "AB", 7); }},
      {"erase to the line's end in the colours set", "abcdef\x1B[3D\x1B[44m\x1B[K",
       [](ScreenData& s) {
         // Three back from column 7 is column 4. The erased cells take the colours set at that
         // moment, blue behind grey, which is 17h and not the blank 07h.
         s.text(1, 1, "abc", 7);
         for (int c = 4; c <= 80; ++c) s.put(1, c, ' ', 0x17);
       }},
      {"erase to the cursor, and the whole line", "abcdef\x1B[3D\x1B[1K\r\nxyz\x1B[2K",
       [](ScreenData& s) { s.text(1, 5, "ef", 7); }},
      {"erase characters", "abcdef\x1B[1;2H\x1B[3X", [](ScreenData& s) { s.text(1, 1, "a   ef", 7); }},
      {"ESC[2J clears and goes home", "abc\r\nxyz\x1B[2JQ", [](ScreenData& s) { s.put(1, 1, 'Q', 7); }},
      {"ESC[2J in a colour fills the screen with it", "\x1B[44m\x1B[2J\x1B[0mQ",
       [](ScreenData& s) {
         // The reset comes after the clear, so the page keeps 17h and only Q is drawn in 07h.
         s = ScreenData(' ', 0x17);
         s.put(1, 1, 'Q', 7);
       }},
      {"erase below", "ab\r\ncd\r\nef\x1B[2;2H\x1B[J", [](ScreenData& s) { s.text(1, 1, "ab", 7); s.put(2, 1, 'c', 7); }},
  });
}

// An attribute holds the foreground in its low four bits, the background in the next three and
// blink in the top one. ANSI and the PC swap red and blue: 34;42 is foreground 1 on background 2,
// or 21h. Bold adds 8 to the foreground, so red 04h becomes 0Ch. With 1;5;36;44 that makes 0Bh,
// 10h and 80h, together 9Bh. A bright background uses the same top bit as blink, so both give 97h
// and only the note tells them apart.
TEST(AnsiArt, ColoursBoldAsBrightAndBlink) {
  run({
      {"ANSI's red is the PC's 4", "\x1B[31mR\x1B[1mB\x1B[0mN",
       [](ScreenData& s) { s.put(1, 1, 'R', 0x04); s.put(1, 2, 'B', 0x0C); s.put(1, 3, 'N', 0x07); }},
      {"foreground and background", "\x1B[34;42mX\x1B[33;45mY",
       [](ScreenData& s) { s.put(1, 1, 'X', 0x21); s.put(1, 2, 'Y', 0x56); }},
      {"bold stays over colour changes", "\x1B[1;31mA\x1B[32mB\x1B[22mC",
       [](ScreenData& s) { s.put(1, 1, 'A', 0x0C); s.put(1, 2, 'B', 0x0A); s.put(1, 3, 'C', 0x02); }},
      {"blink is the top bit", "\x1B[1;5;36;44mX\x1B[25mY",
       [](ScreenData& s) { s.put(1, 1, 'X', 0x9B); s.put(1, 2, 'Y', 0x1B); }},
      {"reverse swaps the colours, bright stays with the foreground", "\x1B[7mX\x1B[1mY\x1B[27mZ",
       [](ScreenData& s) { s.put(1, 1, 'X', 0x70); s.put(1, 2, 'Y', 0x78); s.put(1, 3, 'Z', 0x0F); }},
      {"concealed is the background's colour", "\x1B[31;44;8mX", [](ScreenData& s) { s.put(1, 1, 'X', 0x11); }},
      {"the bright foregrounds 90 to 97", "\x1B[93mX\x1B[39mY",
       [](ScreenData& s) { s.put(1, 1, 'X', 0x0E); s.put(1, 2, 'Y', 0x07); }},
      {"default colours", "\x1B[31;41m\x1B[39;49mX", [](ScreenData& s) { s.put(1, 1, 'X', 0x07); }},
      {"an empty SGR resets", "\x1B[1;31m\x1B[mX", [](ScreenData& s) { s.put(1, 1, 'X', 0x07); }},
      {"256 colours: the sixteen exactly", "\x1B[38;5;9mX\x1B[48;5;4mY",
       [](ScreenData& s) { s.put(1, 1, 'X', 0x0C); s.put(1, 2, 'Y', 0x1C); }},
      {"256 colours: the rest to the nearest", "\x1B[38;5;196mX", [](ScreenData& s) { s.put(1, 1, 'X', 0x04); },
       {"1 colour outside the sixteen made the nearest of them"}},
      {"RGB colours", "\x1B[38;2;255;255;85mX", [](ScreenData& s) { s.put(1, 1, 'X', 0x0E); }},
      {"PabloDraw's RGB colours", "\x1B[1;255;85;255tX\x1B[0;0;0;170tY",
       [](ScreenData& s) { s.put(1, 1, 'X', 0x0D); s.put(1, 2, 'Y', 0x1D); }},
      {"a bright background is kept as blink and said", "\x1B[104mX",
       [](ScreenData& s) { s.put(1, 1, 'X', 0x97); }, {"1 cell has a bright background"}},
      {"in blink mode SGR 5 is blink, not a loss", "\x1B[5;44mX", [](ScreenData& s) { s.put(1, 1, 'X', 0x97); }},
      {"with iCE colours SGR 5 is a bright background", "\x1B[5;44mX",
       [](ScreenData& s) { s.put(1, 1, 'X', 0x97); }, {"1 cell has a bright background"}, {80, true}},
      {"iCE colours switched on in the art", "\x1B[?33h\x1B[5;44mXY",
       [](ScreenData& s) { s.put(1, 1, 'X', 0x97); s.put(1, 2, 'Y', 0x97); }, {"2 cells have a bright background"}},
  });
}

// Skipping takes two forms: an unknown, broken or cut sequence must be noted, while private modes,
// character set choices and titles must pass without a note. The count 99999999999 does not fit in
// 32 bits and must still stop at column 80. In the last case the number before g names the glyph,
// 27 being 1Bh, and the byte that follows the sequence does not show on the page.
TEST(AnsiArt, SequencesNotUnderstoodBrokenOrCutShort) {
  run({
      {"an unknown sequence is skipped whole", "A\x1B[5iB", [](ScreenData& s) { s.text(1, 1, "AB", 7); },
       {"1 escape sequence not understood and skipped (ESC[5i)"}},
      {"private modes draw nothing", "\x1B[?25l\x1B[=3hA", [](ScreenData& s) { s.put(1, 1, 'A', 7); }},
      {"a character set choice is skipped", "\x1B(BA", [](ScreenData& s) { s.put(1, 1, 'A', 7); }},
      {"a title string is skipped", "\x1B]0;title\x07" "A", [](ScreenData& s) { s.put(1, 1, 'A', 7); }},
      {"a glyph in the middle breaks a sequence and is drawn", "\x1B[3\xDBX",
       [](ScreenData& s) { s.put(1, 1, 0xDB, 7); s.put(1, 2, 'X', 7); }, {"1 broken escape sequence skipped"}},
      {"cut short inside a sequence", "AB\x1B[3", [](ScreenData& s) { s.text(1, 1, "AB", 7); },
       {"the art ends inside an escape sequence"}},
      {"cut short after ESC", "AB\x1B", [](ScreenData& s) { s.text(1, 1, "AB", 7); },
       {"the art ends inside an escape sequence"}},
      {"ANSI music is skipped", "\x1B[MFT120O3L8C\x0EZ", [](ScreenData& s) { s.put(1, 1, 'Z', 7); },
       {"1 piece of ANSI music skipped"}},
      {"huge counts stop at the edge", "\x1B[99999999999CZ", [](ScreenData& s) { s.put(1, 80, 'Z', 7); }},
      {"a glyph the art cannot hold as a byte", "\x1B[=27g<\x1B[=13g\x0E\x1B[=10g\x08",
       [](ScreenData& s) { s.put(1, 1, 0x1B, 7); s.put(1, 2, 0x0D, 7); s.put(1, 3, 0x0A, 7); }},
  });
}

}  // namespace
}  // namespace gq::test
