/*
 * Runs the program in a pseudo-terminal over a temporary story folder and compares the emulated
 * screen, cell by cell, with the picture written there. The usual path is to build a ScreenData,
 * write it as INTRO.GQL, start a PtySession, wait for the caption, read cells and then leave with
 * a key and expect status 0. The picture has to be written before the session is constructed,
 * because that starts the program. Cells are read after a wait, since output arrives over time.
 * Other tests cut off descriptors or shrink the terminal, and check what is said and that the
 * terminal is given back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include "e2e/Cp437.h"
#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

// Every code on rows 1-4 (64 a row) in grey on black; each colour as a
// foreground on row 6 and each background on row 7.
ScreenData glyphsAndColours() {
  ScreenData screen(' ', 0x07);
  // Code 200 goes to row 1 + 200 / 64 = 4, column 1 + 200 % 64 = 9; the first test reads the cells
  // back by the same sums, so both must change together.
  for (int code = 0; code < 256; ++code) screen.put(1 + code / 64, 1 + code % 64, static_cast<std::uint8_t>(code), 0x07);
  for (int c = 0; c < 16; ++c) screen.put(6, 1 + c, 'F', static_cast<std::uint8_t>(c));
  // The background sits in bits 4 to 6 of the attribute, so there are eight: c = 7 gives 0x7F,
  // white on light grey. Bit 7 would make the cell blink instead.
  for (int c = 0; c < 8; ++c) screen.put(7, 1 + c, 'B', static_cast<std::uint8_t>(c << 4 | 15));
  return screen;
}

// The samples stay on rows 1 to 7, clear of the caption on row 19, which would overwrite them.
TEST(Intro, AllGlyphsAndColoursShownAsDrawn) {
  TempDir dir;
  dir.write("INTRO.GQL", screenImage(glyphsAndColours().bytes));
  PtySession s(dir.path());
  ASSERT_TRUE(captionShown(s));
  const std::u32string glyphs = expectedGlyphs();
  // Guards the indexing below: a shorter table would be read past its end.
  ASSERT_EQ(glyphs.size(), 256u);
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const TerminalCell cell = s.cell(1 + code / 64, 1 + code % 64);
    EXPECT_EQ(cell.glyph, glyphs[static_cast<std::size_t>(code)]);
    EXPECT_EQ(paletteIndex(cell.fg), kXtermOfCga[7]);
    EXPECT_EQ(paletteIndex(cell.bg), kXtermOfCga[0]);
  }
  for (int c = 0; c < 16; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(paletteIndex(s.cell(6, 1 + c).fg), kXtermOfCga[c]);
    EXPECT_EQ(paletteIndex(s.cell(6, 1 + c).bg), kXtermOfCga[0]);
  }
  for (int c = 0; c < 8; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(paletteIndex(s.cell(7, 1 + c).bg), kXtermOfCga[c]);
    EXPECT_EQ(paletteIndex(s.cell(7, 1 + c).fg), kXtermOfCga[15]);
  }
  EXPECT_EQ(leaveAndQuit(s, "x"), 0);
}

// The caption has 25 characters, so from column 27 it ends at column 51. The cells around it must
// keep attribute 0x1E, that is foreground 14 on background 1.
TEST(Intro, CaptionChangesOnlyItsCellsAndCursorStaysHidden) {
  TempDir dir;
  ScreenData screen('#', 0x1E);  // yellow on blue everywhere
  dir.write("INTRO.GQL", screenImage(screen.bytes));
  PtySession s(dir.path());
  ASSERT_TRUE(captionShown(s));
  // The last row is waited for too, so that the loop doesn't judge a picture still being drawn.
  ASSERT_TRUE(s.waitFor([&] { return s.text(25, 1, 80) == std::string(80, '#'); }));
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool caption = row == 19 && column >= 27 && column <= 51;
      const TerminalCell cell = s.cell(row, column);
      if (caption) {
        EXPECT_EQ(paletteIndex(cell.fg), kXtermOfCga[6]) << row << "," << column;
        EXPECT_EQ(paletteIndex(cell.bg), kXtermOfCga[0]) << row << "," << column;
      } else {
        // ASSERT stops at the first wrong cell; with EXPECT a picture that failed to draw could
        // report nearly 2000 cells.
        ASSERT_EQ(cell.glyph, U'#') << row << "," << column;
        ASSERT_EQ(paletteIndex(cell.fg), kXtermOfCga[14]) << row << "," << column;
        ASSERT_EQ(paletteIndex(cell.bg), kXtermOfCga[1]) << row << "," << column;
      }
    }
  }
  EXPECT_FALSE(s.cursorVisible());
  EXPECT_EQ(leaveAndQuit(s, "\033[A"), 0);  // a two-byte key ends the wait as well
}

// Attribute 0x8E is the blink bit 0x80 over 0x0E, yellow on black. Waiting first for blanks and
// then for the text shows that the cells both vanish and come back.
TEST(Intro, BlinkingCellsVanishForHalfThePeriod) {
  TempDir dir;
  ScreenData screen(' ', 0x07);
  screen.text(3, 10, "STAR", 0x8E);
  dir.write("INTRO.GQL", screenImage(screen.bytes));
  PtySession s(dir.path());
  ASSERT_TRUE(captionShown(s));
  EXPECT_TRUE(s.waitFor([&] { return s.text(3, 10, 4) == "    "; }, std::chrono::seconds(2)));
  EXPECT_TRUE(s.waitFor([&] { return s.text(3, 10, 4) == "STAR"; }, std::chrono::seconds(2)));
  EXPECT_EQ(leaveAndQuit(s, " "), 0);
}

TEST(Intro, MissingOrShortIntroClearsTheScreenAndEndsAtOnce) {
  struct Case {
    const char* name;
    bool present;
    std::size_t dataBytes;
    const char* notice;
  };
  // A full picture takes 80 * 25 * 2 = 4000 bytes, a glyph and an attribute for each cell; 1200
  // bytes end halfway through row 8.
  const Case cases[] = {{"missing", false, 0, "glimmerquill: there is no intro picture INTRO.GQL (a regular file) in "},
                        {"short", true, 1200, "glimmerquill: INTRO.GQL in "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.present) {
      std::vector<std::uint8_t> data = ScreenData('@', 0x4F).bytes;
      data.resize(c.dataBytes);
      dir.write("INTRO.GQL", screenImage(data, 4000));
    }
    PtySession s(dir.path());
    // No key is sent, so a program that waited for one would run into the five seconds.
    EXPECT_EQ(s.waitExit(std::chrono::seconds(5)), 0);
    // The program's own screen was blank when it left it.
    ASSERT_EQ(s.altScreenAtExit().size(), 25u);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.altScreenAtExit()[row - 1], std::string(80, ' ')) << row;
    // Then one line on standard error names the folder.
    const std::string line = s.text(1, 1, 80);
    // Only the start is compared: the first notice fills 70 of the 80 columns, so the folder's
    // path may wrap. Its name is therefore looked for in the raw output, which has no wrapping.
    EXPECT_EQ(line.substr(0, std::string(c.notice).size()), c.notice);
    EXPECT_NE(s.output().find(dir.path().filename().string()), std::string::npos);
  }
}

// Descriptors few enough that the intro cannot be opened: the viewer says
// so, never that the picture is not there. Each limit from the least up to
// the first that shows the intro.
TEST(Intro, NoDescriptorLeftForTheIntroIsSaidSo) {
  if (kSanitizedBinary) GTEST_SKIP() << "the sanitizers need descriptors of their own";
  TempDir dir;
  dir.write("INTRO.GQL", screenImage(ScreenData('.', 0x07).bytes));
  bool toldTooMany = false, shown = false;
  // Starts at 3, just enough for standard input, output and error, and stops at the first limit
  // that shows the intro.
  for (rlim_t limit = 3; limit <= 32 && !shown; ++limit) {
    SCOPED_TRACE(limit);
    PtyOptions options;
    options.openFiles = limit;
    PtySession s(dir.path(), options);
    // Either outcome ends this wait, since which limit is the first to suffice isn't fixed here.
    ASSERT_TRUE(s.waitFor([&] {
      return s.text(19, 27, 25) == "Press Any Key to Continue" || s.output().find("glimmerquill: ") != std::string::npos;
    }));
    if (s.text(19, 27, 25) == "Press Any Key to Continue") {
      shown = true;
      ASSERT_EQ(leaveAndQuit(s, "x"), 0);
    } else {
      ASSERT_TRUE(s.waitExit().has_value());
    }
    EXPECT_EQ(s.output().find("there is no intro picture"), std::string::npos) << s.output();
    EXPECT_EQ(s.output().find("cannot use the terminal type"), std::string::npos) << s.output();
    const std::size_t told = s.output().find("cannot be opened: too many files are open (error 67, Too many files)");
    if (told != std::string::npos) {
      toldTooMany = true;
      // Searches backwards from the message, because the folder is named before it.
      EXPECT_NE(s.output().rfind(dir.path().filename().string(), told), std::string::npos);  // the folder named
    }
    expectRestored(s);
  }
  // Without this the loop could pass with the case never having come up; the next check proves
  // that the range reaches a limit that is enough.
  EXPECT_TRUE(toldTooMany);
  EXPECT_TRUE(shown);
}

// A wait for a key that can never succeed (no descriptor at all may be
// polled) ends the run as the end of input does, instead of spinning.
TEST(Intro, AWaitThatCanNeverSucceedEndsTheRun) {
  if (kSanitizedBinary) GTEST_SKIP() << "the sanitizers need descriptors of their own";
  TempDir dir;
  dir.write("INTRO.GQL", screenImage(ScreenData('.', 0x07).bytes));
  PtySession s(dir.path());
  ASSERT_TRUE(captionShown(s));
  rlimit none{};
  // The limits are read first so that the hard limit is passed back unchanged and only the soft
  // one drops to 0. Descriptors already open stay usable, so the program can still write, but poll
  // fails once it is given more entries than the limit. This has to follow the caption, as
  // starting up needs to open files.
  ASSERT_EQ(::prlimit(s.pid(), RLIMIT_NOFILE, nullptr, &none), 0);
  none.rlim_cur = 0;
  ASSERT_EQ(::prlimit(s.pid(), RLIMIT_NOFILE, &none, nullptr), 0);
  s.send("x");  // wakes the wait
  EXPECT_EQ(s.waitExit(), 0);
  expectRestored(s);
}

TEST(Intro, TerminalModesAndCursorRestoredAfterExit) {
  TempDir dir;
  dir.write("INTRO.GQL", screenImage(ScreenData('.', 0x07).bytes));
  PtySession s(dir.path());
  ASSERT_TRUE(captionShown(s));
  // Shows that the alternate screen was really entered, so that finding it left afterwards means
  // something.
  EXPECT_TRUE(s.altScreen());
  ASSERT_EQ(leaveAndQuit(s, "x"), 0);
  expectRestored(s);
}

TEST(Intro, CentredInALargerTerminal) {
  TempDir dir;
  ScreenData screen(' ', 0x07);
  screen.put(1, 1, 'A', 0x0A);
  screen.put(25, 80, 'Z', 0x0C);
  dir.write("INTRO.GQL", screenImage(screen.bytes));
  PtySession s(dir.path(), 30, 100);
  // The margins are (30 - 25) / 2 = 2 rows, rounded down, and (100 - 80) / 2 = 10 columns. So cell
  // 1,1 lands on 3,11 and cell 25,80 on 27,90.
  ASSERT_TRUE(captionShown(s, 2, 10));
  ASSERT_TRUE(s.waitFor([&] { return s.cell(27, 90).glyph == U'Z'; }));
  EXPECT_EQ(s.cell(3, 11).glyph, U'A');
  EXPECT_EQ(paletteIndex(s.cell(3, 11).fg), kXtermOfCga[10]);
  EXPECT_EQ(s.cell(27, 90).glyph, U'Z');
  EXPECT_EQ(s.text(1, 1, 100), std::string(100, ' '));
  EXPECT_EQ(leaveAndQuit(s, "k", 2, 10), 0);
}

TEST(Intro, SmallTerminalShowsANoticeUntilResized) {
  TempDir dir;
  ScreenData screen(' ', 0x07);
  screen.text(1, 1, "TOP-LEFT", 0x07);
  dir.write("INTRO.GQL", screenImage(screen.bytes));
  // The session takes rows before columns, while the notice names columns first. Its 58 characters
  // still fit on a line of 60.
  PtySession s(dir.path(), 20, 60);
  const std::string notice = "Glimmerquill needs a terminal of 80x25; this one is 60x20.";
  ASSERT_TRUE(s.waitForText(1, 1, notice));
  s.resize(25, 80);
  EXPECT_TRUE(captionShown(s));
  EXPECT_EQ(s.text(1, 1, 8), "TOP-LEFT");
  EXPECT_EQ(leaveAndQuit(s, "k"), 0);
}

// With 16 colours the ANSI index of each (red and blue bits swapped), and
// so on a terminal of 8 known to take the bright codes (xterm); with 8
// elsewhere, the low three bits and bold for the bright ones.
TEST(Intro, ColoursOnSixteenAndEightColourTerminals) {
  struct Case {
    const char* term;
    int yellowFg, blueBg, brownFg, greyFg, blackBg, darkGreyFg;
    bool brightBold;
  };
  // Yellow is 14, binary 1110; with bits 0 and 2 swapped it is 1011, or 11. Likewise blue 1
  // becomes 4 and brown 6 becomes 3. On "ansi" 11 keeps its low three bits, 3, plus bold; dark
  // grey 8 becomes 0 plus bold, which leaves bold as its one difference from the black behind it.
  const Case cases[] = {{"xterm-16color", 11, 4, 3, 7, 0, 8, false},
                        {"xterm", 11, 4, 3, 7, 0, 8, false},
                        {"ansi", 3, 4, 3, 7, 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    TempDir dir;
    ScreenData screen(' ', 0x07);
    screen.text(2, 1, "YY", 0x1E);
    screen.text(3, 1, "GG", 0x07);
    screen.text(4, 1, "DD", 0x08);
    dir.write("INTRO.GQL", screenImage(screen.bytes));
    PtySession s(dir.path(), 25, 80, c.term);
    ASSERT_TRUE(captionShown(s));
    EXPECT_EQ(paletteIndex(s.cell(2, 1).fg), c.yellowFg);
    EXPECT_EQ(paletteIndex(s.cell(2, 1).bg), c.blueBg);
    EXPECT_EQ(s.cell(2, 1).bold, c.brightBold);
    EXPECT_EQ(paletteIndex(s.cell(19, 27).fg), c.brownFg);
    EXPECT_FALSE(s.cell(19, 27).bold);
    EXPECT_EQ(paletteIndex(s.cell(3, 1).fg), c.greyFg);
    EXPECT_EQ(paletteIndex(s.cell(3, 1).bg), c.blackBg);
    EXPECT_EQ(paletteIndex(s.cell(4, 1).fg), c.darkGreyFg);  // dark grey on black
    EXPECT_EQ(paletteIndex(s.cell(4, 1).bg), c.blackBg);
    EXPECT_EQ(s.cell(4, 1).bold, c.brightBold);
    EXPECT_EQ(leaveAndQuit(s, "x"), 0);
  }
}

// A VT100 has no SGR 22 or 27: bold and reverse end with its reset and what
// stays is set again.
TEST(Intro, AttributesOnAVt100EndWithTheReset) {
  struct Cell {
    const char* text;
    std::uint8_t attribute;
    bool bold, reverse;
  };
  // The order matters, as each pair tests a change from the one before. From XX to RR bold ends
  // while reverse stays, so after the reset reverse must be set again; from RR to bb reverse ends
  // and bold begins.
  const Cell cells[] = {{"BB", 0x0F, true, false}, {"NN", 0x07, false, false}, {"XX", 0x7F, true, true},
                        {"RR", 0x70, false, true}, {"bb", 0x0F, true, false}, {"nn", 0x07, false, false}};
  TempDir dir;
  ScreenData screen(' ', 0x07);
  // Each text is two cells wide, so entry 3 starts at column 7.
  for (int i = 0; i < 6; ++i) screen.text(2, 1 + 2 * i, cells[i].text, cells[i].attribute);
  dir.write("INTRO.GQL", screenImage(screen.bytes));
  PtySession s(dir.path(), 25, 80, "vt100");
  ASSERT_TRUE(s.waitForText(2, 1, "BBNNXXRRbbnn"));
  for (int i = 0; i < 6; ++i)
    for (int column : {1 + 2 * i, 2 + 2 * i}) {
      SCOPED_TRACE(std::string(cells[i].text) + " at column " + std::to_string(column));
      EXPECT_EQ(s.cell(2, column).bold, cells[i].bold);
      EXPECT_EQ(s.cell(2, column).reverse, cells[i].reverse);
    }
  const std::string& out = s.output();
  // The forms cover 22 and 27 as the first, last or a middle parameter of a sequence.
  for (const char* ending : {"\033[22", "\033[27", ";22m", ";27m", ";22;", ";27;"}) {
    // Skips the first character, which keeps a raw escape out of the failure message.
    SCOPED_TRACE(ending + 1);
    EXPECT_EQ(out.find(ending), std::string::npos);
  }
  EXPECT_EQ(leaveAndQuit(s, "x"), 0);
}

TEST(Intro, WorksUnderEachSupportedTerm) {
  for (const char* term : {"xterm-256color", "xterm", "screen", "tmux-256color", "linux"}) {
    SCOPED_TRACE(term);
    TempDir dir;
    ScreenData screen(' ', 0x07);
    screen.text(2, 2, "HELLO", 0x0F);
    // Code 0xDB is the full block, expected below as U+2588, so a glyph outside ASCII is tried on
    // each terminal type.
    screen.put(3, 2, 0xDB, 0x0C);
    dir.write("INTRO.GQL", screenImage(screen.bytes));
    PtySession s(dir.path(), 25, 80, term);
    ASSERT_TRUE(captionShown(s));
    EXPECT_EQ(s.text(2, 2, 5), "HELLO");
    EXPECT_EQ(s.cell(3, 2).glyph, U'\u2588');
    EXPECT_EQ(leaveAndQuit(s, "\033OP"), 0);  // F1
    EXPECT_TRUE(s.cursorVisible());
  }
}

}  // namespace
}  // namespace gq::test
