#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "e2e/Cp437.h"
#include "e2e/PtySession.h"
#include "support/ScreenData.h"

namespace gq::test {

// The xterm-256 colours nearest to the sixteen CGA colours, worked out by hand
// from the cube levels 0,95,135,175,215,255 and the grey ramp 8+10n.
inline constexpr int kXtermOfCga[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};

// Whether the emulated screen shows text at a place in a CGA foreground and background.
inline bool shownIn(const PtySession& s, int row, int column, const std::string& text, int fg, int bg) {
  if (s.text(row, column, static_cast<int>(text.size())) != text) return false;
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    const TerminalCell c = s.cell(row, column + i);
    if (paletteIndex(c.fg) != kXtermOfCga[fg] || paletteIndex(c.bg) != kXtermOfCga[bg]) return false;
  }
  return true;
}

// From the intro, the key that leaves it, then Q at the menu's prompt.
inline std::optional<int> leaveAndQuit(PtySession& s, const std::string& key, int originRow = 0, int originColumn = 0) {
  s.send(key);
  if (!s.waitForText(2 + originRow, 35 + originColumn, "Glimmerquill")) return std::nullopt;
  s.send("q\r");
  return s.waitExit();
}

// The caption is the intro's last change above row 20: rows 1 to 19 are drawn
// once it shows. Tests that look further down wait for what they expect there.
inline bool captionShown(PtySession& s, int originRow = 0, int originColumn = 0) {
  return s.waitForText(19 + originRow, 27 + originColumn, "Press Any Key to Continue");
}

// The terminal as the shell had it: main screen, cursor shown, line modes.
inline void expectRestored(const PtySession& s) {
  EXPECT_FALSE(s.altScreen());
  EXPECT_TRUE(s.cursorVisible());
  const int slave = open(ptsname(s.masterFd()), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios modes{};
  ASSERT_EQ(tcgetattr(slave, &modes), 0);
  close(slave);
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
  EXPECT_TRUE(modes.c_lflag & ISIG);
  EXPECT_TRUE(modes.c_iflag & ICRNL);
  EXPECT_TRUE(modes.c_oflag & OPOST);
}

// Whether every cell shows the page's glyph in its colours (no blinking cells).
inline bool pageShown(const PtySession& s, const ScreenData& page) {
  static const std::u32string glyphs = expectedGlyphs();
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      const TerminalCell c = s.cell(row, column);
      const std::uint8_t attr = page.attrAt(row, column);
      if (c.glyph != glyphs[page.charAt(row, column)] || paletteIndex(c.fg) != kXtermOfCga[attr & 15] ||
          paletteIndex(c.bg) != kXtermOfCga[(attr >> 4) & 7])
        return false;
    }
  return true;
}

inline bool blankRows(const PtySession& s, int first, int last, int columns = 80) {
  for (int row = first; row <= last; ++row)
    if (s.text(row, 1, columns) != std::string(static_cast<std::size_t>(columns), ' ')) return false;
  return true;
}

}  // namespace gq::test
