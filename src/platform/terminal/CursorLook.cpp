/*
 * Builds the escape strings that colour the terminal's cursor and later give its shape and colour
 * back. The free functions work out the way back from TERM, a reported colour or COLORFGBG; the
 * second constructor takes that result, and without one colouring stays off. What colourFor has
 * sent decides whether colourBack has anything to undo.
 */
#include "platform/terminal/CursorLook.h"

#include <cstdio>
#include <utility>

#include "platform/Colours.h"
#include "platform/Palette.h"

namespace gq::platform {
namespace {

constexpr const char* kColourReset = "\033]112\033\\";

}  // namespace

CursorLook::CursorLook(bool linuxConsole) : shapeBack_(linuxConsole ? "\033[?0c" : "\033[0 q") {}

CursorLook::CursorLook(std::optional<int> reportedStyle, std::string_view resetStyle,
                       std::optional<std::string> colourBack, std::string_view unknownBack)
    : takesColour_(colourBack.has_value()), colourBack_(std::move(colourBack).value_or(std::string())) {
  if (reportedStyle) {
    shapeBack_ = "\033[" + std::to_string(*reportedStyle) + " q";
  } else if (!resetStyle.empty()) {
    shapeBack_ = resetStyle;
  } else {
    shapeBack_ = unknownBack;
    shapeKnown_ = false;
  }
}

// The view points into colour_, so the next colour sent overwrites it. Only the low four bits of
// cga count: 17 picks entry 1.
std::string_view CursorLook::colourFor(int cga) {
  if (!takesColour_) return {};
  const std::uint32_t rgb = kCgaRgb[cga & 15];
  if (sent_ == rgb) return {};
  sent_ = rgb;
  char bytes[24];
  // A 24-bit colour makes 14 bytes, so nothing is cut off and n is the true length.
  const int n = std::snprintf(bytes, sizeof bytes, "\033]12;#%06x\033\\", static_cast<unsigned>(rgb));
  colour_.assign(bytes, static_cast<std::size_t>(n));
  return colour_;
}

// Tests colour_, not sent_, because forget() clears only sent_ and the colour must still be undone
// after it.
const std::string& CursorLook::colourBack() const {
  static const std::string none;
  return colour_.empty() ? none : colourBack_;
}

bool takesCursorColour(std::string_view term, bool hasColourCapability) {
  return hasColourCapability ||
         termOfFamily(term, {"xterm", "rxvt", "kitty", "vte", "gnome", "foot", "alacritty", "st"});
}

std::string_view shapeBackUnknown(std::string_view term) {
  return term.starts_with("rxvt") ? "\033[2 q" : "\033[0 q";
}

std::optional<std::string> cursorColourBack(std::string_view term, const std::optional<std::string>& reported,
                                            std::string_view colourFgBg) {
  if (reported) return "\033]12;" + *reported + "\033\\" + kColourReset;
  if (!term.starts_with("rxvt")) return std::string(kColourReset);
  // COLORFGBG is "fg;bg" or "fg;default;bg", each a palette index or "default".
  const std::string_view foreground = colourFgBg.substr(0, colourFgBg.find(';'));
  // The length and digit tests come first so that std::stoi cannot throw: "15" passes, "16" and
  // "default" give none.
  if (foreground.empty() || foreground.size() > 2 ||
      foreground.find_first_not_of("0123456789") != std::string_view::npos || std::stoi(std::string(foreground)) > 15)
    return std::nullopt;
  return "\033]12;" + std::string(foreground) + "\033\\";
}

}  // namespace gq::platform
