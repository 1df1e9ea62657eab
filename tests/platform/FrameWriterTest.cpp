/*
 * Draws one picture and then another through a FrameWriter and compares the bytes sent for the
 * second with the exact terminal sequences wanted. The table rows go through run(), which builds
 * both frames with the writer's own colour scheme and glyph codes, drops the output of the first
 * draw and checks that of the second. A third draw, of the second picture again, must send
 * nothing. The last test does without run(): it checks that output adds up over several draws
 * until it is taken.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/TerminalFixtures.h"
#include "platform/terminal/FrameWriter.h"

namespace gq::platform {
namespace {

using test::FramePainter;
using test::kReset;

struct Case {
  const char* name;
  std::function<void(FramePainter&)> before;  // drawn first; what it sends is not looked at
  std::function<void(FramePainter&)> after;
  std::string expected;  // what turns the one into the other
  // The size of the terminal, not of the picture, which sits in the middle of a larger one.
  int rows = 25, columns = 80;
  // Edits the case's own capabilities before the writer is built; left out, they stay those of the
  // xterm fixture.
  std::function<void(Capabilities&)> terminal = [](Capabilities&) {};
  ColourMode mode = ColourMode::Xterm256;
  bool utf8 = true;
};

void nothing(FramePainter&) {}

void run(const Case& c) {
  SCOPED_TRACE(c.name);
  Capabilities caps = test::xtermCapabilities();
  c.terminal(caps);
  const ColourScheme scheme(c.mode);
  const GlyphCodes glyphs(c.utf8);
  FrameWriter writer(caps, scheme, glyphs);
  // The origin is half of what the terminal has over the picture: 30 rows by 100 columns give (2,
  // 10), so the picture's cell (0, 79) is addressed as row 3, column 90, counted from 1.
  writer.cleared({(c.rows - kRows) / 2, (c.columns - kColumns) / 2}, c.rows, c.columns);
  FramePainter before(scheme, glyphs), after(scheme, glyphs);
  c.before(before);
  c.after(after);
  writer.draw(before.frame);
  // Empties the gathered output; without this the comparison below would also see the bytes of the
  // first picture.
  writer.takeOutput();
  writer.draw(after.frame);
  EXPECT_EQ(writer.output(), c.expected);
  // The writer's record must match the whole picture even where a cell was held back, as the Z in
  // the terminal's last cell is when lateWrap is off.
  EXPECT_EQ(writer.shown(), after.frame);
  writer.takeOutput();
  writer.draw(after.frame);
  EXPECT_EQ(writer.output(), "") << "a frame drawn again sends nothing";
}

TEST(FrameWriter, RunsAndTheirColours) {
  // The attribute's low digit is the foreground and its high digit the background: 0x1E gives 227
  // on 19, 0x1F changes only the foreground to 231, and 0x2F then only the background to 34. Where
  // nothing was drawn before, the pen is not yet known and the output starts with a reset; after a
  // first picture with text it goes on from the pen left there. The sixteen-colour row shows the
  // change of numbering: background 1 is sent as 44, foreground 4 as 31.
  const Case cases[] = {
      {"a run in one pen: one move, one SGR, the glyphs", nothing,
       [](FramePainter& p) { p.text(2, 9, "STAR", 0x1E); },
       std::string("\033[3;10H") + kReset + "\033[38;5;227;48;5;19mSTAR"},
      {"only the side that changes is sent",
       [](FramePainter& p) { p.text(0, 0, "ABCDEF", 0x1E); },
       [](FramePainter& p) { p.text(0, 0, "AB", 0x1E).text(0, 2, "CD", 0x1F).text(0, 4, "EF", 0x2F); },
       "\033[3G\033[38;5;231mCD\033[48;5;34mEF"},
      {"grey on black is a colour like the others", nothing,
       [](FramePainter& p) { p.text(0, 0, "A", 0x1E).text(0, 1, "B", 0x07).text(0, 2, "C", 0x0E); },
       std::string("\033[H") + kReset + "\033[38;5;227;48;5;19mA\033[38;5;248;48;5;16mB\033[38;5;227mC"},
      {"glyphs in UTF-8", nothing,
       [](FramePainter& p) { p.put(0, 0, 0x01, 0x07).put(0, 1, 0xDB, 0x07).put(0, 2, 0xFF, 0x07); },
       std::string("\033[H") + kReset + "\033[38;5;248;48;5;16m\u263A\u2588\u00A0"},
      {"ASCII look-alikes without UTF-8", nothing,
       [](FramePainter& p) { p.put(0, 0, 0x01, 0x07).put(0, 1, 0xDB, 0x07).put(0, 2, 'a', 0x07); },
       std::string("\033[H") + kReset + "\033[38;5;248;48;5;16m@#a", 25, 80, [](Capabilities&) {},
       ColourMode::Xterm256, false},
      {"sixteen colours: the ANSI index", nothing,
       [](FramePainter& p) { p.text(0, 0, "Y", 0x1E).text(0, 1, "r", 0x04); },
       std::string("\033[H") + kReset + "\033[93;44mY\033[31;40mr", 25, 80, [](Capabilities&) {},
       ColourMode::Sixteen},
      {"eight colours: bold for a bright foreground, and off again", nothing,
       [](FramePainter& p) { p.text(0, 0, "W", 0x0F).text(0, 1, "g", 0x07).text(0, 2, "Y", 0x1E); },
       std::string("\033[H") + kReset + "\033[1;37;40mW\033[22mg\033[1;33;44mY", 25, 80, [](Capabilities&) {},
       ColourMode::Eight},
      {"mono: reverse video for a background, bold for bright", nothing,
       [](FramePainter& p) { p.text(0, 0, "R", 0x17).text(0, 1, "b", 0x0F).text(0, 2, "n", 0x07); },
       std::string("\033[H") + kReset + "\033[7mR\033[27;1mb\033[22mn", 25, 80, [](Capabilities&) {},
       ColourMode::Mono},
  };
  for (const Case& c : cases) run(c);
}

TEST(FrameWriter, CursorMovesAndWhatTheyCost) {
  // The expected bytes follow from which way is shorter. Writing the unchanged b again costs one
  // byte against three for ESC[C, but a gap of eight cells costs eight against four for ESC[8C. If
  // the b has other colours, two colour changes would come on top, so it is jumped. A row's end
  // flows into the next row only where the picture's edge is also the terminal's; in the centred
  // case a line feed and a move to column 11, the origin's 10 plus 1, take its place.
  const Case cases[] = {
      {"an unchanged cell between is written again: shorter than a move",
       [](FramePainter& p) { p.text(0, 0, "abc", 0x07); }, [](FramePainter& p) { p.text(0, 0, "XbZ", 0x07); },
       "\rXbZ"},
      {"a longer gap is jumped", [](FramePainter& p) { p.text(0, 0, "abcdefghij", 0x07); },
       [](FramePainter& p) { p.text(0, 0, "XbcdefghiZ", 0x07); }, "\rX\033[8CZ"},
      {"a gap in other colours costs their SGRs too",
       [](FramePainter& p) { p.text(0, 0, "a", 0x07).text(0, 1, "b", 0x1E).text(0, 2, "c", 0x07); },
       [](FramePainter& p) { p.text(0, 0, "X", 0x07).text(0, 1, "b", 0x1E).text(0, 2, "Z", 0x07); },
       "\rX\033[CZ"},
      {"another row: an absolute move", [](FramePainter& p) { p.text(0, 0, "a", 0x07); },
       [](FramePainter& p) { p.text(0, 0, "a", 0x07).text(7, 40, "b", 0x07); }, "\033[8;41Hb"},
      {"the end of a row goes on at the next by the wrap", nothing,
       [](FramePainter& p) { p.text(0, 78, "AB", 0x07).text(1, 0, "CD", 0x07); },
       std::string("\033[1;79H") + kReset + "\033[38;5;248;48;5;16mABCD"},
      {"after the right edge anything else is an absolute move", nothing,
       [](FramePainter& p) { p.text(0, 79, "A", 0x07).text(1, 1, "B", 0x07); },
       std::string("\033[1;80H") + kReset + "\033[38;5;248;48;5;16mA\033[2;2HB"},
      {"centred in a larger terminal: moves by the origin, no wrap at the picture's edge", nothing,
       [](FramePainter& p) { p.text(0, 79, "A", 0x07).text(1, 0, "B", 0x07); },
       std::string("\033[3;90H") + kReset + "\033[38;5;248;48;5;16mA\n\033[11GB", 30, 100},
      {"without the late wrap the terminal's last cell is left alone", nothing,
       [](FramePainter& p) { p.text(24, 78, "YZ", 0x07); },
       std::string("\033[25;79H") + kReset + "\033[38;5;248;48;5;16mY", 25, 80,
       [](Capabilities& caps) { caps.lateWrap = false; }},
      {"without a column move the cursor goes right", [](FramePainter& p) { p.text(3, 0, "abc", 0x07); },
       [](FramePainter& p) { p.text(3, 0, "abc", 0x07).text(3, 20, "d", 0x07); }, "\033[17Cd", 25, 80,
       [](Capabilities& caps) { caps.columnAddress.clear(); }},
  };
  for (const Case& c : cases) run(c);
}

TEST(FrameWriter, BlankRunsAreErasedWhereThatIsShorter) {
  // The lambdas below hold this string by reference, so it has to outlive the table.
  const std::string blanks30(30, ' ');
  // Erasing does not move the cursor, so a move may have to be paid for as well. Thirty blanks
  // become ESC[30X and ESC[31G, ten bytes in place of thirty; the six blanks between a and b would
  // need eight bytes that way and are written. The erased cells take the current background, which
  // is why the colours are sent first and why a terminal without backColourErase gets real blanks.
  const Case cases[] = {
      {"a long run: erased, then a move past it", nothing,
       [&](FramePainter& p) { p.text(5, 0, blanks30, 0x17).text(5, 30, "Q", 0x17); },
       std::string("\033[6H") + kReset + "\033[38;5;248;48;5;19m\033[30X\033[31GQ"},
      {"a run to the right edge: cleared to the line's end", nothing,
       [&](FramePainter& p) { p.text(5, 50, blanks30, 0x17); },
       std::string("\033[6;51H") + kReset + "\033[38;5;248;48;5;19m\033[K"},
      {"at the picture's edge in a wider terminal: erased, not cleared to the end", nothing,
       [&](FramePainter& p) { p.text(0, 50, blanks30, 0x17); },
       std::string("\033[1;61H") + kReset + "\033[38;5;248;48;5;19m\033[30X", 25, 100},
      {"an erase reaches over unchanged blanks between the changed ones",
       [](FramePainter& p) { p.text(10, 0, std::string(80, ' '), 0x07).text(10, 1, "2147483647 Bytes free", 0x07); },
       [](FramePainter& p) { p.text(10, 0, std::string(80, ' '), 0x07); }, "\033[2G\033[21X"},
      {"a short run is written", nothing, [](FramePainter& p) { p.text(5, 0, "a      b", 0x17); },
       std::string("\033[6H") + kReset + "\033[38;5;248;48;5;19ma      b"},
      {"without back colour erase, coloured blanks are written", nothing,
       [&](FramePainter& p) { p.text(5, 50, blanks30, 0x17); },
       std::string("\033[6;51H") + kReset + "\033[38;5;248;48;5;19m" + blanks30, 25, 80,
       [](Capabilities& caps) { caps.backColourErase = false; }},
      {"code 0 is a blank as well", nothing,
       [](FramePainter& p) {
         // The forty cells reach column 79, the right edge, so clearing to the line's end covers
         // them.
         for (int column = 40; column < 80; ++column) p.put(9, column, 0, 0x40);
       },
       std::string("\033[10;41H") + kReset + "\033[38;5;16;48;5;124m\033[K"},
  };
  for (const Case& c : cases) run(c);
}

TEST(FrameWriter, OutputGathersUntilTakenHoweverLong) {
  const Capabilities caps = test::xtermCapabilities();
  const ColourScheme scheme(ColourMode::Xterm256);
  const GlyphCodes glyphs(true);
  FramePainter a(scheme, glyphs), b(scheme, glyphs);
  // The two pictures differ in the glyph of every cell, so going from one to the other leaves no
  // cell unchanged.
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      // Neighbours in a row differ in both colours, which keeps runs down to one cell and makes
      // the output as long as the test needs.
      a.put(row, column, 0xDB, static_cast<std::uint8_t>((row + column) % 2 ? 0x1E : 0x4F));
      b.put(row, column, 0xB1, static_cast<std::uint8_t>((row + column) % 2 ? 0x2A : 0x3C));
    }
  // Two writers with the same settings get the same frames; only the moment at which their output
  // is taken differs.
  FrameWriter gathering(caps, scheme, glyphs), taking(caps, scheme, glyphs);
  std::string taken;
  for (const Frame* frame : {&a.frame, &b.frame, &a.frame, &b.frame}) {
    gathering.draw(*frame);
    taking.draw(*frame);
    // The output has to be copied before takeOutput() empties it.
    taken += taking.output();
    taking.takeOutput();
  }
  // Four frames of 2000 cells are 8000 cells, so the bound asks for nearly 19 bytes a cell and
  // shows that the test really produced long output.
  EXPECT_GT(taken.size(), 150000u);
  EXPECT_EQ(gathering.output(), taken);
}

}  // namespace
}  // namespace gq::platform
