/*
 * Pins down the bytes the display sends to a terminal. PipedDisplay gives the display a pipe in
 * place of one; a test calls cleared with the terminal's size, presents screens and cursors, and
 * compares what sent() drains after a step. The display sends differences from what it has already
 * drawn, so the expected bytes depend on the calls before them. A bare d.sent() drops the output
 * of a setup step so that the next comparison starts empty.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/TerminalFixtures.h"
#include "platform/terminal/TerminalDisplay.h"
#include "support/ScreenData.h"

namespace gq::platform {
namespace {

using test::kReset;
using test::ScreenData;

// A display writing into a pipe; sent() is what it wrote since last asked.
class PipedDisplay {
 public:
  explicit PipedDisplay(bool linuxConsole = false) {
    if (pipe(fds_) != 0) throw std::runtime_error("pipe");
    // Without this, sent() would block on an empty pipe, as the write end stays open; with it read
    // returns -1 there and the loop ends.
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    display = std::make_unique<TerminalDisplay>(fds_[1], test::xtermCapabilities(), ColourMode::Xterm256, true,
                                                linuxConsole);
  }
  ~PipedDisplay() {
    close(fds_[0]);
    close(fds_[1]);
  }
  std::string sent() {
    std::string out;
    char buffer[65536];
    for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }
  void present(const ScreenData& screen, CursorState cursor = {}) {
    display->present(VisibleCells(screen.bytes.data(), kVisibleBytes), cursor);
  }
  std::unique_ptr<TerminalDisplay> display;

 private:
  int fds_[2];
};

TEST(TerminalDisplay, BlinkPhasesRedrawOnlyTheBlinkingCells) {
  PipedDisplay d;
  d.display->cleared(25, 80);
  EXPECT_EQ(d.sent(), "\033[?25l");
  ScreenData screen('.', 0x07);
  d.present(screen);
  d.sent();
  EXPECT_FALSE(d.display->blinking());
  // 0x8E is the blink bit 0x80 over 0x0E; 0xCF is the same bit over 0x4F, background 4 and
  // foreground 15.
  screen.text(3, 10, "STAR", 0x8E);  // yellow on black, blinking
  screen.text(20, 70, "MOON", 0xCF);  // white on red, blinking
  d.present(screen);
  // STAR names no background because the dots drawn before it were already on black.
  EXPECT_EQ(d.sent(), "\033[3;10H\033[38;5;227mSTAR\033[20;70H\033[38;5;231;48;5;124mMOON");
  EXPECT_TRUE(d.display->blinking());
  d.display->blink();
  // The off phase writes blanks in the cells' own colours, so the red stays visible where MOON
  // was. STAR now has to name black again, since MOON left the pen on red.
  EXPECT_EQ(d.sent(), "\033[3;10H\033[38;5;227;48;5;16m    \033[20;70H\033[38;5;231;48;5;124m    ");
  d.display->blink();
  EXPECT_EQ(d.sent(), "\033[3;10H\033[38;5;227;48;5;16mSTAR\033[20;70H\033[38;5;231;48;5;124mMOON");
  d.display->blink();
  d.display->blink();
  EXPECT_EQ(d.sent().find('.'), std::string::npos) << "no cell that does not blink is sent";
  screen.text(3, 10, "STAR", 0x0E);
  screen.text(20, 70, "MOON", 0x4F);
  d.present(screen);
  d.sent();
  EXPECT_FALSE(d.display->blinking());
}

TEST(TerminalDisplay, TheCursorWhereAndHowItIsWanted) {
  for (bool linuxConsole : {false, true}) {
    SCOPED_TRACE(linuxConsole ? "linux" : "xterm");
    const std::string normal = linuxConsole ? "\033[?2c" : "\033[3 q", insert = linuxConsole ? "\033[?4c" : "\033[1 q",
                      own = linuxConsole ? "\033[?0c" : "\033[0 q";
    PipedDisplay d(linuxConsole);
    d.display->cleared(25, 80);
    const ScreenData screen(' ', 0x07);
    d.present(screen);
    d.sent();
    d.present(screen, {true, 6, 50, CursorShape::Normal});
    EXPECT_EQ(d.sent(), "\033[6;50H\033[?12l\033[?25h" + normal);
    d.present(screen, {true, 6, 50, CursorShape::Insert});
    EXPECT_EQ(d.sent(), insert);
    d.present(screen, {true, 6, 52, CursorShape::Insert});
    EXPECT_EQ(d.sent(), "  ") << "two blanks are shorter than a move";
    d.present(screen, {true, 6, 62, CursorShape::Insert});
    // Ten blanks would be longer than the five bytes of this column address.
    EXPECT_EQ(d.sent(), "\033[62G");
    d.present(screen, {false, 6, 62, CursorShape::Insert});
    EXPECT_EQ(d.sent(), "\033[?25l");
    // No move is expected: the cursor was already at column 62 when it was hidden.
    d.present(screen, {true, 6, 62, CursorShape::Insert});
    EXPECT_EQ(d.sent(), "\033[?12l\033[?25h" + insert) << "showing it may have given it the terminal's shape";
    d.display->leave();
    EXPECT_EQ(d.sent(), kReset + own);
  }
}

TEST(TerminalDisplay, LeavingShowsTheCursorAndTheTerminalsOwnColours) {
  PipedDisplay d;
  d.display->cleared(25, 80);
  d.present(ScreenData('x', 0x1E));
  d.sent();
  // release resets the attributes once and leaves the cursor hidden, so leave has just the cursor
  // to show afterwards.
  d.display->release();
  EXPECT_EQ(d.sent(), kReset);
  d.display->release();
  EXPECT_EQ(d.sent(), "");
  d.display->leave();
  EXPECT_EQ(d.sent(), "\033[?12l\033[?25h") << "no cursor shape was sent, so none is given back";
}

// The cursor takes the colour of the glyph under it, sent only when that
// changes; the end gives the shape the terminal reported and resets the colour.
TEST(TerminalDisplay, TheCursorsColourFollowsTheGlyphUnderIt) {
  PipedDisplay d;
  d.display->setCursorLook(CursorLook(2, "\033[1 q", cursorColourBack("xterm", std::nullopt, "")));
  d.display->cleared(25, 80);
  ScreenData screen(' ', 0x07);
  screen.text(6, 50, "ab", 0x0E);  // yellow
  screen.text(6, 52, "c", 0x1E);   // yellow on blue
  screen.text(6, 53, "d", 0x06);   // brown
  d.present(screen);
  d.sent();
  d.present(screen, {true, 6, 50, CursorShape::Normal});
  EXPECT_NE(d.sent().find("\033]12;#ffff55\033\\"), std::string::npos);
  // 0x0E and 0x1E differ in background alone, and the cursor's colour comes from the foreground,
  // 14 in both.
  for (int column : {51, 52}) {
    d.present(screen, {true, 6, column, CursorShape::Normal});
    EXPECT_EQ(d.sent().find("\033]12;"), std::string::npos) << column << ": the same yellow";
  }
  d.present(screen, {true, 6, 53, CursorShape::Normal});
  EXPECT_NE(d.sent().find("\033]12;#aa5500\033\\"), std::string::npos);
  d.display->resumed();
  d.present(screen, {true, 6, 53, CursorShape::Normal});
  EXPECT_NE(d.sent().find("\033]12;#aa5500\033\\"), std::string::npos) << "sent again after a resume";
  d.display->leave();
  EXPECT_EQ(d.sent(), kReset + std::string("\033[2 q\033]112\033\\"));
}

// Found to show direct colour after the frame was drawn: the whole frame
// again in it, after a clear; nothing where nothing changed.
TEST(TerminalDisplay, RedrawnWhenTheWayOfDrawingChanges) {
  PipedDisplay d;
  d.display->cleared(25, 80);
  ScreenData screen(' ', 0x07);
  screen.text(1, 1, "AB", 0x06);
  d.present(screen);
  d.sent();
  // The same mode and flag as at construction, so there is nothing to redraw.
  d.display->redrawAs(ColourMode::Xterm256, true);
  EXPECT_EQ(d.sent(), "");
  d.display->redrawAs(ColourMode::Direct, true);
  const std::string redrawn = d.sent();
  // The clear has to follow the leading reset directly, at offset 6, so that it erases in the
  // terminal's own colours.
  EXPECT_EQ(redrawn.find("\033[H\033[2J"), std::string(kReset).size()) << ::testing::PrintToString(redrawn);
  EXPECT_NE(redrawn.find("\033[38;2;170;85;0;48;2;0;0;0mAB"), std::string::npos) << ::testing::PrintToString(redrawn);
  EXPECT_EQ(d.display->colourMode(), ColourMode::Direct);
}

TEST(TerminalDisplay, ANoticeInATerminalTooSmallThenThePictureWhenItGrows) {
  PipedDisplay d;
  d.display->cleared(20, 60);
  EXPECT_EQ(d.sent(),
            std::string(kReset) + "\033[HGlimmerquill needs a terminal of 80x25; this one is 60x20.\033[?25l");
  ScreenData screen(' ', 0x07);
  screen.text(1, 1, "TOP", 0x07);
  // The screen and cursor are kept although nothing is drawn: TOP appears below once the terminal
  // grows, without another present.
  d.present(screen, {true, 1, 1, CursorShape::Normal});
  EXPECT_EQ(d.sent(), "") << "nothing is drawn and the cursor stays hidden";
  EXPECT_FALSE(d.display->blinking());
  d.display->cleared(20, 30);
  // Thirty columns hold the notice up to the blank after "terminal". The hide sequence is not
  // repeated, as the cursor is hidden already.
  EXPECT_EQ(d.sent(), std::string(kReset) + "\033[HGlimmerquill needs a terminal ") << "cut to the width";
  d.display->cleared(30, 100);
  const std::string picture = d.sent();
  // The picture is centred: (30 - 25) / 2 = 2 rows and (100 - 80) / 2 = 10 columns of margin put
  // its first cell at row 3, column 11.
  const std::string top = std::string("\033[3;11H") + kReset + "\033[38;5;248;48;5;16mTOP";
  EXPECT_EQ(picture.substr(0, top.size()), top);
  // The cursor wanted at row 1 of the screen goes to terminal row 3 by the same margin.
  EXPECT_NE(picture.find("\033[3d\033[?12l\033[?25h\033[3 q"), std::string::npos) << ::testing::PrintToString(picture);
}

}  // namespace
}  // namespace gq::platform
