#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Terminal.h"

namespace gq::platform {

// The cursor's colour and the shape the shell gets back. Where the terminal
// takes a cursor colour (OSC 12), the cursor takes the colour of the glyph
// under it, as on the PC, sent only when it changes and reset (OSC 112) on
// the way out. The shape given back is the one the terminal reported at
// start, else terminfo's reset (Se), else its default (which may not be the
// user's): there the normal shape is left as the terminal's own until some
// other shape has been sent.
class CursorLook {
 public:
  // Nothing known of the terminal: its default shape given back, no colour.
  explicit CursorLook(bool linuxConsole = false);
  // With what gives the terminal its own cursor colour back (cursorColourBack),
  // the cursor takes the colour of the glyph under it; without, no colour.
  // `unknownBack`: the shape given back where neither the report nor terminfo
  // names one (shapeBackUnknown).
  CursorLook(std::optional<int> reportedStyle, std::string_view resetStyle,
             std::optional<std::string> colourBack = std::nullopt, std::string_view unknownBack = "\033[0 q");

  // Whether the shape is sent for this wanted shape, some shape having been
  // sent or not.
  bool sendsShape(CursorShape wanted, bool anySent) const {
    return shapeKnown_ || anySent || wanted != CursorShape::Normal;
  }
  // The bytes that colour the cursor as a glyph of this CGA colour; empty
  // when it has that colour already or takes none.
  std::string_view colourFor(int cga);
  // The colour the terminal shows is not known (a resume): sent again.
  void forget() { sent_.reset(); }
  // What gives the shell its shape back, and its cursor colour (empty when none was set).
  const std::string& shapeBack() const { return shapeBack_; }
  const std::string& colourBack() const;

 private:
  std::string shapeBack_;
  bool shapeKnown_ = true;
  bool takesColour_ = false;
  std::optional<std::uint32_t> sent_;
  std::string colour_;
  std::string colourBack_;  // what colourBack gives once a colour was sent
};

// Whether a terminal takes a cursor colour: terminfo names how (Cs), or its
// TERM is of a family known to (xterm, rxvt, kitty, VTE, foot, Alacritty, st).
bool takesCursorColour(std::string_view term, bool hasColourCapability);

// The shape a terminal that reports none and has no Se gets back: its
// default (0), but rxvt-unicode takes 0 for a blinking block, and its own
// default is a steady one (2).
std::string_view shapeBackUnknown(std::string_view term);

// What gives a terminal that takes a cursor colour its own back: the colour it
// reported set again (not every such terminal knows the reset), then the reset
// (OSC 112). rxvt-unicode knows neither the report nor the reset; its own
// cursor has the foreground's colour, whose palette index its COLORFGBG names
// and OSC 12 takes. None where there is no way back.
std::optional<std::string> cursorColourBack(std::string_view term, const std::optional<std::string>& reported,
                                            std::string_view colourFgBg);

}  // namespace gq::platform
