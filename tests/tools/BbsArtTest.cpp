/*
 * Runs small PCBoard and Avatar byte strings through gql::drawPcBoard and gql::drawAvatar and
 * compares the result with screens built by hand. Both tests hand a table of cases to run(), which
 * gives each case a fresh canvas and fresh notes, draws the art and passes both to expectDrawn for
 * the comparison. A case is therefore free of what an earlier one drew or set.
 */
#include <gtest/gtest.h>

#include <functional>

#include "gql/BbsArt.h"
#include "tools/ArtSupport.h"

namespace gq::test {
namespace {

using Draw = void (*)(std::string_view, const gql::BbsSettings&, gql::Canvas&, gql::Notes&);

// The last two members have defaults, so most rows stop after the screen. Where settings are
// given, the second value turns on iCE colours and the third keeps 1Ah as a glyph instead of the
// end of the art.
struct Case {
  const char* what;
  std::string art;
  std::function<void(ScreenData&)> expected;  // drawn on blanks in 07h
  std::vector<std::string> notes = {};        // each must be noted; none: no notes at all
  gql::BbsSettings settings = {};
};

void run(Draw draw, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gql::Canvas canvas;
    gql::Notes notes;
    draw(c.art, c.settings, canvas, notes);
    expectDrawn(canvas, notes, c.expected, c.notes);
    // This has to follow expectDrawn, which calls canvas.page() with the same notes and so may add
    // to them. lines[0] is read just on failure, when the list has an entry.
    if (c.notes.empty()) {
      EXPECT_TRUE(notes.lines.empty()) << notes.lines[0];
    }
  }
}

// Attribute 9Ch gives the same cell with and without iCE colours; the difference shows in the
// notes alone.
TEST(PcBoardArt, ColourCodesClearAndPosition) {
  run(gql::drawPcBoard,
      {
          {"@X gives background and foreground in hex", "@X1EHi@X4fZ",
           [](ScreenData& s) { s.text(1, 1, "Hi", 0x1E); s.put(1, 3, 'Z', 0x4F); }},
          {"a blinking background", "@X9Cb", [](ScreenData& s) { s.put(1, 1, 'b', 0x9C); }},
          {"with iCE colours it is a bright one", "@X9Cb", [](ScreenData& s) { s.put(1, 1, 'b', 0x9C); },
           {"1 cell has a bright background"}, {80, true, false}},
          {"@X without two hex digits is text", "@XG1@X", [](ScreenData& s) { s.text(1, 1, "@XG1@X", 7); }},
          {"@CLS@ clears in the colours set and goes home", "abc\r\n@X17@CLS@Q",
           [](ScreenData& s) {
             // Every blank takes 17h, the colour set before @CLS@, and abc is gone.
             s = ScreenData(' ', 0x17);
             s.put(1, 1, 'Q', 0x17);
           }},
          {"@POS:n@ goes to column n", "a@POS:10@b", [](ScreenData& s) { s.put(1, 1, 'a', 7); s.put(1, 10, 'b', 7); }},
          {"line ends, a lone CR and the wrap as DOS has them", repeated('x', 80) + "\r\ny\rz\nw",
           [](ScreenData& s) {
             // Eighty glyphs wrap the cursor to row 2, so the CR LF moves on to row 3 and row 2
             // stays blank. The lone CR does nothing, or z would overwrite y; the lone LF also
             // returns to column 1.
             s.text(1, 1, repeated('x', 80), 7);
             s.text(3, 1, "yz", 7);
             s.put(4, 1, 'w', 7);
           }},
          {"1Ah ends the art", "ab\x1A" "cd", [](ScreenData& s) { s.text(1, 1, "ab", 7); }},
          {"unless it is art", "ab\x1A" "cd", [](ScreenData& s) { s.text(1, 1, "ab\x1A" "cd", 7); }, {},
           {80, false, true}},
      });
}

// Literals are split, as in "\x16\x02" "b", because a hex escape swallows every hex digit after
// it. ^V^A masks the top bit, so 9Fh becomes 1Fh; ^V^B then adds it, turning 1Eh into 9Eh.
TEST(AvatarArt, AttributesRepeatsMovesAndClear) {
  run(gql::drawAvatar,
      {
          {"^V^A sets the attribute, blink off", "\x16\x01\x1EHi\x16\x01\x9Fx",
           [](ScreenData& s) { s.text(1, 1, "Hi", 0x1E); s.put(1, 3, 'x', 0x1F); }},
          {"^V^B blinks", "\x16\x01\x1E\x16\x02" "b", [](ScreenData& s) { s.put(1, 1, 'b', 0x9E); }},
          {"^Y repeats a glyph", "\x19-\x05|", [](ScreenData& s) { s.text(1, 1, "-----|", 7); }},
          {"^V^H goes to a row and column", "\x16\x08\x03\x05" "A", [](ScreenData& s) { s.put(3, 5, 'A', 7); }},
          {"up, down, left, right", "\x16\x08\x03\x05" "A\x16\x03" "B\x16\x04\x16\x05" "C\x16\x06" "D",
           [](ScreenData& s) {
             // A leaves the cursor at 3,6; up gives 2,6 for B, which moves it to 2,7. Down and
             // left lead back to 3,6 for C, and right from 3,7 leads to 3,8 for D.
             s.put(3, 5, 'A', 7);
             s.put(2, 6, 'B', 7);
             s.put(3, 6, 'C', 7);
             s.put(3, 8, 'D', 7);
           }},
          {"^V^G erases to the line's end", "abcdef\x16\x05\x16\x05\x16\x05\x16\x01\x10\x16\x07",
           [](ScreenData& s) {
             // Three moves left take the cursor from column 7 to 4; the erased cells take the new
             // attribute 10h.
             s.text(1, 1, "abc", 7);
             for (int c = 4; c <= 80; ++c) s.put(1, c, ' ', 0x10);
           }},
          {"^L clears to cyan and goes home", "abc\x0Cz",
           [](ScreenData& s) {
             // The z is in 03h too, so the clear also changes the current attribute.
             s = ScreenData(' ', 0x03);
             s.put(1, 1, 'z', 0x03);
           }},
          {"other bytes below 20h are glyphs", "\x01\x02\x08", [](ScreenData& s) { s.text(1, 1, "\x01\x02\x08", 7); }},
          {"codes beyond Avatar/0 are skipped and said", "a\x16\x0A" "b", [](ScreenData& s) { s.text(1, 1, "ab", 7); },
           {"1 Avatar code beyond Avatar/0 skipped"}},
          {"cut short inside a code", "a\x16\x01", [](ScreenData& s) { s.put(1, 1, 'a', 7); },
           {"the art ends inside an Avatar code"}},
          {"line ends as DOS has them", repeated('x', 80) + "\r\ny",
           [](ScreenData& s) { s.text(1, 1, repeated('x', 80), 7); s.put(3, 1, 'y', 7); }},
      });
}

}  // namespace
}  // namespace gq::test
