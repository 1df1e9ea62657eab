/*
 * Checks the choice of a colour mode from what is known of a terminal, and what the sixteen CGA
 * colours become in that mode. The choice weighs the user's wish, COLORTERM, the number of colours
 * and the terminal's abilities, two of which are judged from its name in tests of their own. From
 * CGA numbers come xterm and ANSI indices, SGR parameters and the look of a cell. The last test
 * goes the other way, from RGB values and xterm indices to CGA.
 */
#include <gtest/gtest.h>

#include "platform/Colours.h"

namespace gq::platform {
namespace {

TEST(Colours, NearestXtermAndAnsiIndexOfEachColour) {
  // Worked out by hand from the cube levels 0,95,135,175,215,255 and the grey
  // ramp 8+10n: brown AA5500h is 130, light grey AAAAAAh the grey 248.
  const int xterm[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  // CGA keeps blue in bit 0 and red in bit 2, ANSI the reverse, so those bits swap and the bright
  // bit stays: 6 (0110) becomes 3 (0011), and 12 (1100) becomes 9 (1001).
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(xterm256Index(c), xterm[c]) << c;
    EXPECT_EQ(ansiIndex(c), ansi[c]) << c;
  }
}

TEST(Colours, TheModeOfATerminal) {
  struct Case {
    const char* what;
    TerminalColours terminal;
    ColourMode mode;
  };
  // A known choice wins over everything, even a count of 0, while an unknown one is passed over.
  // Without a choice, a count of 0 gives Mono whatever COLORTERM says. Counts between two modes
  // take the lower, so 88 gives Sixteen. The bright codes lift Eight to Sixteen, a chosen 8
  // included, but leave Mono and Xterm256 as they are.
  const Case cases[] = {
      {"256 colours", {"", "", 256, false}, ColourMode::Xterm256},
      {"88 colours", {"", "", 88, false}, ColourMode::Sixteen},
      {"16 colours", {"", "", 16, false}, ColourMode::Sixteen},
      {"8 colours", {"", "", 8, false}, ColourMode::Eight},
      {"fewer than 8", {"", "", 2, false}, ColourMode::Mono},
      {"no colours", {"", "", 0, false}, ColourMode::Mono},
      {"terminfo RGB", {"", "", 256, true}, ColourMode::Direct},
      {"COLORTERM=truecolor", {"", "truecolor", 8, false}, ColourMode::Direct},
      {"COLORTERM=24bit", {"", "24bit", 256, false}, ColourMode::Direct},
      {"another COLORTERM", {"", "yes", 256, false}, ColourMode::Xterm256},
      {"COLORTERM without colours", {"", "truecolor", 0, false}, ColourMode::Mono},
      {"chosen direct", {"direct", "", 0, false}, ColourMode::Direct},
      {"chosen truecolor", {"truecolor", "", 8, false}, ColourMode::Direct},
      {"chosen 24bit", {"24bit", "", 256, false}, ColourMode::Direct},
      {"chosen 256 over COLORTERM", {"256", "truecolor", 8, true}, ColourMode::Xterm256},
      {"chosen 16", {"16", "", 256, false}, ColourMode::Sixteen},
      {"chosen 8", {"8", "", 256, false}, ColourMode::Eight},
      {"an unknown choice", {"lots", "", 16, false}, ColourMode::Sixteen},
      {"8 colours with the bright codes", {"", "", 8, false, true}, ColourMode::Sixteen},
      {"chosen 8 with the bright codes", {"8", "", 256, false, true}, ColourMode::Sixteen},
      {"no colours, bright codes or not", {"", "", 0, false, true}, ColourMode::Mono},
      {"256 colours with the bright codes", {"", "", 256, false, true}, ColourMode::Xterm256},
      {"st, whose terminfo says 256", {"", "", 256, false, true, true}, ColourMode::Direct},
      {"st, chosen 256", {"256", "", 256, false, true, true}, ColourMode::Xterm256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(colourModeOf(c.terminal), c.mode);
  }
}

TEST(Colours, WhichTerminalsShowDirectColourUnasked) {
  // The name must be st itself or go on with a dash, which keeps stterm out.
  for (const char* term : {"st", "st-256color", "st-meta-256color"}) EXPECT_TRUE(showsDirectColour(term)) << term;
  for (const char* term : {"stterm", "xterm", "screen", "rxvt-unicode-256color", ""})
    EXPECT_FALSE(showsDirectColour(term)) << term;
}

TEST(Colours, WhichChoicesAreKnown) {
  struct Case {
    const char* chosen;
    bool known;
  };
  // The match is exact in case and length, so "Direct" and "8 " are unknown. The empty string is
  // known because it stands for no choice made.
  const Case cases[] = {
      {"direct", true}, {"truecolor", true}, {"24bit", true}, {"256", true}, {"16", true},
      {"8", true},      {"", true},          {"lots", false}, {"Direct", false}, {"88", false},
      {"8 ", false},    {"true", false},
  };
  for (const Case& c : cases) {
    // The quotes make the trailing blank and the empty choice visible in a failure.
    SCOPED_TRACE(std::string("\"") + c.chosen + "\"");
    EXPECT_EQ(knownColourChoice(c.chosen), c.known);
  }
}

TEST(Colours, WhichTerminalsTakeTheBrightCodes) {
  struct Case {
    const char* term;
    const char* setafOfEight;
    bool bright;
  };
  // setafOfEight is what the terminal's foreground capability gives for colour 8. A 90 there
  // settles it under any name, as for "mine". An entry made for eight colours only puts the digit
  // behind a 3, giving 38, and then the start of the name decides; axterm does not start with a
  // known one.
  const Case cases[] = {
      {"xterm", "\033[38m", true},        {"xterm-color", "\033[38m", true}, {"rxvt", "\033[38m", true},
      {"putty", "\033[38m", true},        {"screen", "\033[38m", true},      {"tmux", "\033[38m", true},
      {"linux", "\033[38m", false},       {"ansi", "\033[38m", false},       {"vt100", "", false},
      {"", "", false},                    {"mine", "\033[90m", true},        {"mine", "\033[38;5;8m", false},
      {"axterm", "\033[38m", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + (c.setafOfEight + (*c.setafOfEight ? 1 : 0)));
    EXPECT_EQ(takesBrightCodes(c.term, c.setafOfEight), c.bright);
  }
}

// What the cells of each colour look like in each mode: the bright
// foregrounds are bold in 8 colours alone.
TEST(Colours, LookOfEachColourInEachMode) {
  struct Case {
    ColourMode mode;
    std::uint8_t attribute;
    int fg, bg;
    bool bold;
  };
  // The look keeps CGA numbers: with eight colours 14 becomes 6 with bold, not the ANSI 3. Where
  // bright colours exist, 8 and 14 stay whole and need no bold.
  const Case cases[] = {
      {ColourMode::Eight, 0x08, 0, 0, true},     {ColourMode::Sixteen, 0x08, 8, 0, false},
      {ColourMode::Eight, 0x1E, 6, 1, true},     {ColourMode::Sixteen, 0x1E, 14, 1, false},
      {ColourMode::Eight, 0x07, 7, 0, false},    {ColourMode::Xterm256, 0x08, 8, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + std::to_string(c.attribute));
    const AttributeLook look = lookOf(c.mode, c.attribute);
    EXPECT_EQ(look.fg, c.fg);
    EXPECT_EQ(look.bg, c.bg);
    EXPECT_EQ(look.bold, c.bold);
  }
}

TEST(Colours, SgrOfEachColourInEachMode) {
  struct Case {
    ColourMode mode;
    int cga;
    std::string fg, bg;
  };
  // These are bare parameters without CSI or the final m, so that several can be joined into one
  // sequence. CGA 12 is ANSI 9: with sixteen colours that is 91 and 101, with eight the bright bit
  // is dropped and 31 and 41 remain. Mono has no colour to name and gives empty strings.
  const Case cases[] = {
      {ColourMode::Direct, 6, "38;2;170;85;0", "48;2;170;85;0"},
      {ColourMode::Xterm256, 6, "38;5;130", "48;5;130"},
      {ColourMode::Sixteen, 1, "34", "44"},
      {ColourMode::Sixteen, 12, "91", "101"},
      {ColourMode::Eight, 12, "31", "41"},
      {ColourMode::Eight, 6, "33", "43"},
      {ColourMode::Eight, 8, "30", "40"},
      {ColourMode::Sixteen, 8, "90", "100"},
      {ColourMode::Sixteen, 15, "97", "107"},
      {ColourMode::Sixteen, 7, "37", "47"},
      {ColourMode::Mono, 14, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + std::to_string(c.cga));
    EXPECT_EQ(sgrForeground(c.mode, c.cga), c.fg);
    EXPECT_EQ(sgrBackground(c.mode, c.cga), c.bg);
  }
}

TEST(Colours, CgaOfArtColours) {
  struct Case {
    const char* what;
    std::uint32_t rgb;
    int cga;
    bool exact;
  };
  // Dark yellow AAAA00h differs from brown AA5500h in green alone, by 55h, and no other CGA colour
  // is nearer. Exact is true just for the palette's own values: A0h of blue instead of AAh is
  // enough to lose it.
  const Case cases[] = {
      {"black", 0x000000, 0, true},    {"brown", 0xAA5500, 6, true},      {"white", 0xFFFFFF, 15, true},
      {"near blue", 0x0000A0, 1, false}, {"dark yellow", 0xAAAA00, 6, false}, {"salmon", 0xFF4040, 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nearestCga(c.rgb), c.cga);
    EXPECT_EQ(isCga(c.rgb), c.exact);
  }
  // Indices below 16 are ANSI numbers, so red and blue swap back, as 12 to 9. From 16 on the
  // colour of the cube counts: 130 is AF5F00h, nearest to brown.
  const std::pair<int, int> xterm[] = {{1, 4}, {3, 6}, {12, 9}, {130, 6}, {231, 15}, {16, 0}};
  for (const auto& [index, cga] : xterm) EXPECT_EQ(cgaOfXterm(index), cga) << index;
}

}  // namespace
}  // namespace gq::platform
