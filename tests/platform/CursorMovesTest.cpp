/*
 * Checks that the way from one cell to another is the shortest the terminal's capabilities offer
 * and that it ends on the right cell. Two tables compare literal bytes, first for a full xterm
 * entry, then for entries with capabilities taken away. The third test sends each move between two
 * cells of a small screen to libvterm and reads the cursor back. Positions count from 0 and the
 * sequences from 1, so {2, 9} is row 3, column 10. The last test covers the padding and parameters
 * of capability strings.
 */
#include <gtest/gtest.h>
#include <vterm.h>

#include <functional>

#include "platform/TerminalFixtures.h"
#include "platform/terminal/CursorMoves.h"

namespace gq::platform {
namespace {

TEST(CursorMoves, TheShortestMoveTheTerminalHas) {
  struct Case {
    const char* name;
    std::optional<Position> from;
    Position to;
    std::string move;
  };
  // The choice goes by bytes. Sixty to the right takes five either way, as ESC[60C or ESC[61G, and
  // the column wins the tie; from 99 to 105 the relative move takes four against six. Three
  // backspaces beat the four bytes of ESC[7G, but six would not beat ESC[4G. A line feed is taken
  // to keep the column, so the start of the next row needs a carriage return as well.
  const Case cases[] = {
      {"from an unknown place: absolute", std::nullopt, {2, 9}, "\033[3;10H"},
      {"already there", Position{2, 9}, {2, 9}, ""},
      {"one right", Position{2, 9}, {2, 10}, "\033[C"},
      {"a few right", Position{2, 9}, {2, 14}, "\033[5C"},
      {"far right: the column move is as long", Position{2, 0}, {2, 60}, "\033[61G"},
      {"far right in a wide terminal: the relative move is shorter", Position{2, 99}, {2, 105}, "\033[6C"},
      {"left: the column", Position{2, 9}, {2, 3}, "\033[4G"},
      {"another row, the same column: the row", Position{2, 9}, {12, 9}, "\033[13d"},
      {"one row down: a line feed", Position{2, 9}, {3, 9}, "\n"},
      {"two rows up", Position{14, 9}, {12, 9}, "\033[2A"},
      {"one left: a backspace", Position{2, 9}, {2, 8}, "\b"},
      {"three left: backspaces", Position{2, 9}, {2, 6}, "\b\b\b"},
      {"to the first column: a carriage return", Position{2, 9}, {2, 0}, "\r"},
      {"the start of the next row", Position{2, 9}, {3, 0}, "\n\r"},
      {"a row down and a few right", Position{2, 9}, {3, 12}, "\n\033[3C"},
      {"another row and column far off: absolute", Position{2, 9}, {13, 42}, "\033[14;43H"},
      {"to the first column: the ANSI move without it", Position{2, 9}, {15, 0}, "\033[16H"},
      {"home", std::nullopt, {0, 0}, "\033[H"},
  };
  const Capabilities caps = test::xtermCapabilities();
  CursorMoves moves(caps);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(moves.between(c.from, c.to), c.move);
    EXPECT_EQ(moves.between(c.from, c.to), c.move) << "kept and given again";
  }
}

TEST(CursorMoves, OnlyWhatTheTerminalHasIsUsed) {
  Capabilities caps = test::xtermCapabilities();
  // This leaves the absolute move and the relative ones with a count, so even a single step must
  // spell out its 1.
  for (std::string* move : {&caps.cursorRight, &caps.columnAddress, &caps.rowAddress, &caps.cursorLeft,
                            &caps.cursorDown, &caps.cursorUp, &caps.carriageReturn, &caps.cursorHome})
    move->clear();
  CursorMoves moves(caps);
  EXPECT_EQ(moves.between(Position{0, 0}, {0, 1}), "\033[1C");
  EXPECT_EQ(moves.between(Position{0, 5}, {0, 1}), "\033[4D");
  EXPECT_EQ(moves.between(Position{0, 5}, {3, 5}), "\033[3B");
  // Without a home capability the row is written even though it is 1; the column is still left
  // out.
  EXPECT_EQ(moves.between(Position{4, 5}, {0, 0}), "\033[1H");
  caps.parmLeft.clear();
  caps.parmDown.clear();
  CursorMoves fewer(caps);
  EXPECT_EQ(fewer.between(Position{0, 5}, {0, 1}), "\033[1;2H");
  // The target is column 6, so unlike a move to the first column this one must name it.
  EXPECT_EQ(fewer.between(Position{0, 5}, {3, 5}), "\033[4;6H");
  Capabilities padded = caps;
  padded.cursorAddress = "\033[%i%p1%d;%p2%dH$<5>";  // vt100's: the ANSI move with a delay
  CursorMoves paddedMoves(padded);
  EXPECT_EQ(paddedMoves.between(std::nullopt, {5, 0}), "\033[6H");
  EXPECT_EQ(paddedMoves.between(std::nullopt, {5, 3}), "\033[6;4H");
  Capabilities other = caps;
  other.cursorAddress = "\033[%i%p1%d;%p2%df";  // not the ANSI form: nothing is left out
  CursorMoves otherMoves(other);
  EXPECT_EQ(otherMoves.between(std::nullopt, {5, 0}), "\033[6;1f");
}

// Every move between any two places of a small terminal, sent to libvterm
// with its cursor at the first: it lands on the second, is never longer
// than the absolute move, and is as long as its cost says.
TEST(CursorMoves, EveryMoveLandsWhereItIsMeantToOnAnEmulator) {
  // entry alters the xterm capabilities in place to make each terminal out of them.
  struct Terminal {
    const char* name;
    std::function<void(Capabilities&)> entry;
  };
  const Terminal terminals[] = {
      {"xterm-256color", [](Capabilities&) {}},
      {"screen: up by a reverse index", [](Capabilities& caps) { caps.cursorUp = "\033M"; }},
      {"none but cup, cuf1 and the steps by one",
       [](Capabilities& caps) {
         for (std::string* move : {&caps.columnAddress, &caps.rowAddress, &caps.parmRight, &caps.parmLeft,
                                   &caps.parmDown, &caps.parmUp, &caps.cursorHome})
           move->clear();
       }},
      {"cup alone, not the ANSI one",
       [](Capabilities& caps) {
         // Starts from an empty entry, so that not even a carriage return or line feed is left
         // beside the absolute move.
         caps = Capabilities{};
         caps.cursorAddress = "\033[%i%p1%d;%p2%df";
       }},
  };
  // Small enough to try all 91 x 91 = 8281 pairs, yet wide enough for column numbers of two
  // digits, where the lengths of the moves change.
  constexpr int kTestRows = 7, kTestColumns = 13;
  for (const Terminal& terminal : terminals) {
    SCOPED_TRACE(terminal.name);
    Capabilities caps = test::xtermCapabilities();
    terminal.entry(caps);
    CursorMoves moves(caps);
    VTerm* vt = vterm_new(kTestRows, kTestColumns);
    VTermState* state = vterm_obtain_state(vt);
    // Brings the state to its defaults before any input; the 1 asks for a hard reset.
    vterm_state_reset(state, 1);
    for (int from = 0; from < kTestRows * kTestColumns; ++from)
      for (int to = 0; to < kTestRows * kTestColumns; ++to) {
        const Position a{from / kTestColumns, from % kTestColumns}, b{to / kTestColumns, to % kTestColumns};
        // The start is set by a fixed sequence rather than the entry under test, so a wrong move
        // cannot disturb where the next one begins.
        const std::string place = formatCapability("\033[%i%p1%d;%p2%dH", a.row, a.column);
        vterm_input_write(vt, place.data(), place.size());
        // Asked before between has written the move for this pair, so the cost has to be right
        // without it.
        const std::size_t cost = moves.cost(a, b);
        const std::string move(moves.between(a, b));
        ASSERT_EQ(cost, move.size()) << "the cost of the move it writes";
        const std::string absolute = formatCapability(caps.cursorAddress, b.row, b.column);
        vterm_input_write(vt, move.data(), move.size());
        VTermPos at{};
        vterm_state_get_cursorpos(state, &at);
        // The inner parentheses keep the comma in the braces from splitting the macro's arguments.
        // PrintToString shows the control bytes of the move escaped.
        ASSERT_EQ((Position{at.row, at.col}), b) << a.row << "," << a.column << " by " << testing::PrintToString(move);
        ASSERT_LE(move.size(), absolute.size()) << a.row << "," << a.column << " to " << b.row << "," << b.column;
      }
    vterm_free(vt);
  }
}

TEST(Capabilities, PaddingIsDropped) {
  struct Case {
    std::string capability, sent;
  };
  // A delay is a number in $<...>, possibly with a decimal or the flags * and /, and is dropped
  // wherever it stands. What only resembles one, like $<x> or the unclosed $<3, stays as it is.
  const Case cases[] = {
      {"\033[m$<2>", "\033[m"},       {"$<5*/>\033[H", "\033[H"}, {"\033[K$<1.5>", "\033[K"},
      {"cost $<x> stays", "cost $<x> stays"}, {"$<3", "$<3"},      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(withoutPadding(c.capability), c.sent) << c.capability;
  // The %i adds 1 to both parameters, so 4 and 9 come out as 5 and 10, and the delay at the end is
  // dropped on the way.
  EXPECT_EQ(formatCapability("\033[%i%p1%d;%p2%dH$<5>", 4, 9), "\033[5;10H");
  EXPECT_EQ(formatCapability("", 4, 9), "");
}

}  // namespace
}  // namespace gq::platform
