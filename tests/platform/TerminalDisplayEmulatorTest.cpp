#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vterm.h>

#include <memory>
#include <random>
#include <string>

#include "platform/Colours.h"
#include "platform/Glyphs.h"
#include "platform/TerminalFixtures.h"
#include "platform/terminal/TerminalDisplay.h"
#include "support/ScreenData.h"

namespace gq::platform {
namespace {

using test::ScreenData;

// A display writing into a pipe whose bytes libvterm shows.
class EmulatedDisplay {
 public:
  EmulatedDisplay() : vt_(vterm_new(kRows, kColumns)) {
    if (pipe(fds_) != 0) throw std::runtime_error("pipe");
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    fcntl(fds_[1], F_SETPIPE_SZ, 1 << 20);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    display = std::make_unique<TerminalDisplay>(fds_[1], test::xtermCapabilities(), ColourMode::Xterm256, true, false);
  }
  ~EmulatedDisplay() {
    display.reset();
    close(fds_[0]);
    close(fds_[1]);
    vterm_free(vt_);
  }
  // Feeds what the display sent to the emulator.
  void take() {
    char buffer[65536];
    for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;)
      vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
  }
  Position cursor() const {
    VTermPos at{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &at);
    return {at.row, at.col};
  }
  VTermScreenCell cell(int row, int column) const {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
    return c;
  }
  std::unique_ptr<TerminalDisplay> display;

 private:
  int fds_[2];
  VTerm* vt_;
  VTermScreen* screen_;
};

void expectShown(const EmulatedDisplay& d, const ScreenData& screen, const CursorState& cursor, bool blinkOn,
                 int step) {
  if (cursor.visible) {
    ASSERT_EQ(d.cursor(), (Position{cursor.row - 1, cursor.column - 1})) << "the cursor, step " << step;
  }
  const ColourScheme scheme(ColourMode::Xterm256);
  const GlyphCodes glyphs(true);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const std::uint8_t code = screen.charAt(row + 1, column + 1), attr = screen.attrAt(row + 1, column + 1);
      const VTermScreenCell c = d.cell(row, column);
      const char32_t glyph = c.chars[0] ? c.chars[0] : U' ';
      const char32_t wanted = (attr & 0x80) && !blinkOn ? U' ' : glyphOf(glyphs.canonical(code));
      ASSERT_EQ(glyph, wanted) << row << "," << column << " step " << step;
      const Pen pen = scheme.penOf(attr);
      ASSERT_EQ(c.fg.indexed.idx, xterm256Index(pen.fg)) << row << "," << column << " step " << step;
      ASSERT_EQ(c.bg.indexed.idx, xterm256Index(pen.bg)) << row << "," << column << " step " << step;
    }
}

// Screens that change a few cells, a row or a block at a time, cells that
// start or stop blinking among them, with runs of blink phases in between
// (a phase seen before is sent again as it was): after every step the
// emulator shows the screen as it now is, whichever rows changed, and the
// cursor where it is wanted.
TEST(TerminalDisplayOnAnEmulator, EveryRowThatChangedAndEveryBlinkingCellIsShown) {
  EmulatedDisplay d;
  d.display->cleared(kRows, kColumns);
  std::mt19937 random(5);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  ScreenData screen('.', 0x07);
  bool blinkOn = true;
  CursorState cursor;
  for (int step = 0; step < 400; ++step) {
    const int kind = pick(0, 5);
    if (kind == 0) {
      for (int phase = pick(1, 5); phase > 0; --phase) {
        d.display->blink();
        blinkOn = !blinkOn;
        d.take();
        ASSERT_NO_FATAL_FAILURE(expectShown(d, screen, cursor, blinkOn, step));
      }
    } else {
      const int row = pick(1, kRows), column = pick(1, kColumns);
      const int width = kind == 1 ? 1 : pick(1, kColumns + 1 - column);
      const int height = kind == 3 ? pick(1, kRows + 1 - row) : 1;
      const auto attr = static_cast<std::uint8_t>(pick(0, 255));
      for (int r = row; kind < 5 && r < row + height; ++r)  // 5: only the cursor moves
        for (int c = column; c < column + width; ++c) {
          if (kind == 4) screen.put(r, c, screen.charAt(r, c), screen.attrAt(r, c) ^ 0x80);  // blinking or not
          else screen.put(r, c, static_cast<std::uint8_t>(pick(32, 255)), attr);
        }
      cursor.visible = pick(0, 1) == 1;
      cursor.row = pick(1, kRows);
      cursor.column = pick(1, kColumns);
      d.display->present(VisibleCells(screen.bytes.data(), kVisibleBytes), cursor);
    }
    d.take();
    ASSERT_NO_FATAL_FAILURE(expectShown(d, screen, cursor, blinkOn, step));
  }
}

}  // namespace
}  // namespace gq::platform
