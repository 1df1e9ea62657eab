/*
 * Supplies fixed inputs and expected values for terminal tests, whatever terminal they are run in.
 * xtermCapabilities gives the strings a display builds its output from, kReset the reset bytes to
 * expect back, and FramePainter builds a frame by hand from character codes and attributes.
 */
#pragma once
#include <cstdint>
#include <string>

#include "platform/terminal/Capabilities.h"
#include "platform/terminal/ColourScheme.h"
#include "platform/terminal/Frame.h"
#include "platform/terminal/GlyphCodes.h"

namespace gq::test {

// xterm-256color's strings and flags as its terminfo entry gives them.
inline platform::Capabilities xtermCapabilities() {
  platform::Capabilities caps;
  // %i makes both parameters count from 1, so row 5, column 49 counted from 0 gives 6;50. The
  // relative moves below lack it because they take a distance.
  caps.cursorAddress = "\033[%i%p1%d;%p2%dH";
  caps.columnAddress = "\033[%i%p1%dG";
  caps.rowAddress = "\033[%i%p1%dd";
  caps.cursorRight = "\033[C";
  caps.parmRight = "\033[%p1%dC";
  caps.cursorLeft = "\b";
  caps.parmLeft = "\033[%p1%dD";
  caps.cursorDown = "\n";
  caps.parmDown = "\033[%p1%dB";
  caps.cursorUp = "\033[A";
  caps.parmUp = "\033[%p1%dA";
  caps.carriageReturn = "\r";
  caps.cursorHome = "\033[H";
  caps.eraseChars = "\033[%p1%dX";
  caps.clearToLineEnd = "\033[K";
  caps.hideCursor = "\033[?25l";
  caps.showCursor = "\033[?12l\033[?25h";
  caps.resetAttributes = "\033(B\033[m";
  caps.clearScreen = "\033[H\033[2J";
  caps.autoMargins = true;
  caps.lateWrap = true;
  caps.backColourErase = true;
  return caps;
}

// Has to stay equal to resetAttributes above, or tests comparing whole output fail.
inline constexpr const char* kReset = "\033(B\033[m";

// A frame of blanks in the terminal's own colours (what a clear leaves),
// with texts painted on it in cell attributes.
class FramePainter {
 public:
  // The scheme and glyphs are kept by reference and have to outlive the painter.
  FramePainter(const platform::ColourScheme& scheme, const platform::GlyphCodes& glyphs)
      : scheme_(scheme), glyphs_(glyphs) {
    frame.fill(platform::FrameCell{glyphs.canonical(' '), platform::Pen{}});
  }
  FramePainter& text(int row, int column, const std::string& s, std::uint8_t attr) {
    for (std::size_t i = 0; i < s.size(); ++i)
      put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(s[i]), attr);
    return *this;
  }
  FramePainter& put(int row, int column, std::uint8_t code, std::uint8_t attr) {
    // Row and column count from 0: with 80 columns, row 2, column 5 is cell 165. Text past the
    // last column runs on into the next row.
    frame[static_cast<std::size_t>(row * platform::kColumns + column)] = {glyphs_.canonical(code), scheme_.penOf(attr)};
    return *this;
  }
  platform::Frame frame;

 private:
  const platform::ColourScheme& scheme_;
  const platform::GlyphCodes& glyphs_;
};

}  // namespace gq::test
