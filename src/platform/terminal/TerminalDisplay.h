#pragma once
#include <array>
#include <optional>
#include <string>

#include "platform/Terminal.h"
#include "platform/terminal/Capabilities.h"
#include "platform/terminal/ColourScheme.h"
#include "platform/terminal/CursorLook.h"
#include "platform/terminal/FrameWriter.h"
#include "platform/terminal/GlyphCodes.h"

namespace gq::platform {

// The 80x25 cells on a terminal reached through a file descriptor: centred
// in a larger terminal, a notice in a smaller one, blinking cells blinking,
// the cursor shown where and how it is wanted. Each frame is one write.
class TerminalDisplay {
 public:
  TerminalDisplay(int fd, Capabilities caps, ColourMode colours, bool utf8, bool linuxConsole);

  // The terminal was cleared and is rows x columns now: everything is drawn again.
  void cleared(int rows, int columns);
  // Back from a suspend: the shell may have left the cursor any way, so its
  // look is sent again at the next show.
  void resumed();
  // The bytes that give the shell its cursor back: shown, in its own shape
  // and colour. Kept up to date for a suspend and a crash (platform/Signals).
  std::string shellCursor() const;
  // What is known of the cursor's shape and colour on this terminal.
  void setCursorLook(const CursorLook& look);
  // The terminal was found to show colours or glyphs otherwise: the whole
  // frame is drawn again in the new way, when that differs.
  void redrawAs(ColourMode colours, bool utf8);
  ColourMode colourMode() const { return scheme_.mode(); }
  bool utf8() const { return utf8_; }
  void present(VisibleCells cells, const CursorState& cursor);
  // Whether some shown cell blinks.
  bool blinking() const { return fits_ && blinkingCount_ > 0; }
  // The other half of the blink period: only the blinking cells change.
  void blink();
  // The terminal's own colours again, before another writer uses it.
  void release();
  // The terminal's own colours, cursor and cursor shape: the end.
  void leave();

 private:
  void show();
  // What show() adds, not yet sent.
  void compose();
  // A blink phase's bytes as last sent, and the writer's state before and
  // after them: the same phase from the same state sends them again.
  struct BlinkPhase {
    bool known = false;
    std::string bytes;
    FrameWriter::State before, after;
  };
  void forgetBlinkPhases() { phases_[0].known = phases_[1].known = false; }
  // The frame's row from the cells, its list of blinking cells too.
  void renderRow(int row);
  ColourScheme schemeFor(ColourMode colours) const;
  void listPens();  // the pen of each attribute, from the scheme
  void showCursor();
  void colourCursor();
  void send();

  int fd_;
  Capabilities caps_;
  ColourScheme scheme_;
  bool utf8_;
  GlyphCodes glyphs_;
  FrameWriter writer_;
  bool linuxConsole_;
  std::array<Pen, 256> pens_;
  std::array<std::uint8_t, kVisibleBytes> cells_{};
  bool presented_ = false;
  bool blinkOn_ = true;
  // The columns of each row's blinking cells, in order.
  std::array<std::array<std::uint8_t, kColumns>, kRows> blinkingColumns_{};
  std::array<std::uint8_t, kRows> blinkingInRow_{};
  int blinkingCount_ = 0;
  Rows blinkingRows_ = 0;
  Rows dirty_ = kAllRows;  // the rows of the frame that may differ from what is shown
  std::array<BlinkPhase, 2> phases_;  // by the phase it shows: off, on
  CursorState cursor_;
  int rows_ = kRows, columns_ = kColumns;
  bool fits_ = true;
  bool noticeShown_ = false;
  std::optional<bool> cursorShown_;  // none: not known
  std::optional<CursorShape> sentShape_;  // none: the terminal's own, or not known
  bool shapeChanged_ = false;             // some shape was sent: the end sends the user's back
  CursorLook look_;
  std::string shellCursorSet_;            // what platform/Signals was last given
  Frame frame_{};
};

}  // namespace gq::platform
