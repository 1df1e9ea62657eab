#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

// The glyphs in terminal output, its control sequences taken out.
std::string glyphsIn(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\033' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      for (i += 2; i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E); ++i) {
      }
    } else if (c == '\033') {
      i += bytes.substr(i + 1, 1) == "(" ? 2 : 1;
    } else if (static_cast<unsigned char>(c) >= 0x20) {
      out += c;
    }
  }
  return out;
}

// What one blink phase sends once it is over: the program is quiet for a
// good part of the half period after a phase.
std::string nextPhase(PtySession& s, const std::function<bool()>& shown) {
  const std::size_t before = s.output().size();
  EXPECT_TRUE(s.waitFor(shown, std::chrono::seconds(2)));
  s.settle(std::chrono::milliseconds(100));
  return s.output().substr(before);
}

TEST(Blink, APhaseSendsOnlyTheBlinkingCells) {
  TempDir dir;
  ScreenData screen('#', 0x1E);
  screen.text(3, 10, "STAR", 0x8E);   // yellow on black, blinking
  screen.text(12, 60, "MOON", 0xCF);  // white on red, blinking
  dir.write("INTRO.GQL", screenImage(screen.bytes));
  PtySession s(dir.path());
  ASSERT_TRUE(captionShown(s));
  auto phase = [&](const char* star, const char* moon) {
    return [&s, star, moon] { return s.text(3, 10, 4) == star && s.text(12, 60, 4) == moon; };
  };
  nextPhase(s, phase("    ", "    "));
  EXPECT_EQ(paletteIndex(s.cell(12, 61).bg), kXtermOfCga[4]) << "a blinking cell keeps its background";
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const std::string on = nextPhase(s, phase("STAR", "MOON"));
    EXPECT_EQ(glyphsIn(on), "STARMOON");
    const std::string off = nextPhase(s, phase("    ", "    "));
    EXPECT_EQ(glyphsIn(off), std::string(8, ' '));
    // Two moves, two SGRs and eight glyphs; the whole screen is over 4,000.
    EXPECT_LE(on.size(), 70u);
    EXPECT_LE(off.size(), 70u);
  }
  EXPECT_TRUE(shownIn(s, 4, 1, std::string(80, '#'), 14, 1)) << "the rest unchanged";
  EXPECT_EQ(leaveAndQuit(s, "x"), 0);
}

}  // namespace
}  // namespace gq::test
