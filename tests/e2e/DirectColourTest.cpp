/*
 * Checks which colours reach the terminal by reading the cells back from the emulated screen. Each
 * case shows the picture from sixteenColours as the intro, waits until its row of B letters is
 * there, and compares cells with kCga for direct colour or with palette numbers otherwise. What
 * differs between the cases is the environment and how the terminal answers.
 */
#include <gtest/gtest.h>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

// The CGA colours, written out by hand.
constexpr std::uint32_t kCga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A colour that is not RGB gives 0xFFFFFFFF, which no entry of kCga equals, since those use only
// 24 bits; the comparison then fails instead of matching by chance.
std::uint32_t rgbOf(const VTermColor& c) {
  return VTERM_COLOR_IS_RGB(&c) ? static_cast<std::uint32_t>(c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue)
                                : 0xFFFFFFFFu;
}

// The low four bits of an attribute are the letter's colour, the next three the background and the
// top one blinking. So row 2 goes through sixteen letter colours on black, and row 3 has eight
// backgrounds under white letters: c = 4 gives 0x4F, white on red.
ScreenData sixteenColours() {
  ScreenData screen(' ', 0x07);
  for (int c = 0; c < 16; ++c) screen.put(2, 1 + c, 'F', static_cast<std::uint8_t>(c));
  for (int c = 0; c < 8; ++c) screen.put(3, 1 + c, 'B', static_cast<std::uint8_t>(c << 4 | 15));
  return screen;
}

TEST(DirectColour, TheSixteenColoursReadBackAsTheirExactRgb) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> environment;
  };
  const Case cases[] = {
      {"COLORTERM=truecolor", {{"COLORTERM", "truecolor"}}},
      {"COLORTERM=24bit", {{"COLORTERM", "24bit"}}},
      {"GLIMMERQUILL_COLORS=direct", {{"GLIMMERQUILL_COLORS", "direct"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("INTRO.GQL", screenImage(sixteenColours().bytes));
    PtyOptions options;
    options.environment = c.environment;
    PtySession s(dir.path(), options);
    ASSERT_TRUE(captionShown(s));
    ASSERT_TRUE(s.waitFor([&] { return s.text(3, 1, 8) == "BBBBBBBB"; }));
    for (int colour = 0; colour < 16; ++colour) {
      SCOPED_TRACE(colour);
      EXPECT_EQ(rgbOf(s.cell(2, 1 + colour).fg), kCga[colour]);
      EXPECT_EQ(rgbOf(s.cell(2, 1 + colour).bg), kCga[0]);
    }
    for (int colour = 0; colour < 8; ++colour) {
      SCOPED_TRACE(colour);
      EXPECT_EQ(rgbOf(s.cell(3, 1 + colour).bg), kCga[colour]);
    }
    EXPECT_EQ(rgbOf(s.cell(19, 27).fg), 0xAA5500u);  // the caption in brown
    EXPECT_EQ(leaveAndQuit(s, "x"), 0);
  }
}

TEST(DirectColour, TheOverrideWinsOverWhatTheTerminalSays) {
  TempDir dir;
  dir.write("INTRO.GQL", screenImage(sixteenColours().bytes));
  PtyOptions options;
  options.environment = {{"COLORTERM", "truecolor"}, {"GLIMMERQUILL_COLORS", "256"}};
  PtySession s(dir.path(), options);
  ASSERT_TRUE(captionShown(s));
  ASSERT_TRUE(s.waitFor([&] { return s.text(3, 1, 8) == "BBBBBBBB"; }));
  // Columns start at 1, so column 7 holds colour 6.
  EXPECT_EQ(paletteIndex(s.cell(2, 7).fg), kXtermOfCga[6]);  // brown as the xterm index 130
  EXPECT_EQ(leaveAndQuit(s, "x"), 0);
}

// xterm as Debian ships it (TERM=xterm, no COLORTERM) shows direct colour:
// asked, the terminal reads the colour back, and the intro drawn before the
// answer is drawn again in it. A terminal that does not answer keeps what
// its TERM says (sixteen colours), as does the user's choice.
TEST(DirectColour, ChosenWhereTheTerminalShowsItWhenAsked) {
  // direct picks the check: exact RGB values when true, the sixteen palette numbers when false.
  struct Case {
    const char* name;
    Answers answers;
    std::vector<std::pair<std::string, std::string>> environment;
    bool direct;
    int answerDelayMs = 0;
  };
  const Case cases[] = {
      {"the terminal reads the colour back", Answers::Emulator, {}, true},
      {"the answer after the intro was drawn", Answers::Emulator, {}, true, 40},
      {"no answer", Answers::None, {}, false},
      {"the device attributes only", Answers::Attributes, {}, false},
      {"the user's choice of 16", Answers::Emulator, {{"GLIMMERQUILL_COLORS", "16"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("INTRO.GQL", screenImage(sixteenColours().bytes));
    PtyOptions options;
    options.term = "xterm";
    options.answers = c.answers;
    options.environment = c.environment;
    options.answerDelay = std::chrono::milliseconds(c.answerDelayMs);
    PtySession s(dir.path(), options);
    ASSERT_TRUE(captionShown(s));
    ASSERT_TRUE(s.waitFor([&] { return s.text(3, 1, 8) == "BBBBBBBB"; }));
    s.settle(std::chrono::milliseconds(250));  // past the deadline: the answer taken, or given up
    for (int colour = 0; colour < 16; ++colour) {
      SCOPED_TRACE(colour);
      const VTermColor fg = s.cell(2, 1 + colour).fg;
      if (c.direct) {
        EXPECT_EQ(rgbOf(fg), kCga[colour]);
      } else {
        // CGA keeps blue in bit 0 and red in bit 2, the terminal's palette the other way round, so
        // these two bits swap while green and brightness stay. Brown, 6, becomes 2 | 1 = 3; light
        // blue, 9, becomes 8 | 4 = 12.
        EXPECT_EQ(paletteIndex(fg), (colour & 8) | (colour & 2) | (colour >> 2 & 1) | (colour & 1) << 2);
      }
    }
    if (c.direct) {
      // Viewer::startUp prints the caption here in colour 6, apart from the picture, so this shows
      // that the text changed to direct colour too.
      EXPECT_EQ(rgbOf(s.cell(19, 27).fg), 0xAA5500u);
    }
    EXPECT_EQ(leaveAndQuit(s, "x"), 0);
  }
}

}  // namespace
}  // namespace gq::test
