#include "platform/terminal/CursorLook.h"

#include <cstdio>

#include "platform/Palette.h"

namespace gq::platform {
namespace {

constexpr const char* kColourReset = "\033]112\033\\";

}  // namespace

CursorLook::CursorLook(bool linuxConsole) : shapeBack_(linuxConsole ? "\033[?0c" : "\033[0 q") {}

CursorLook::CursorLook(std::optional<int> reportedStyle, std::string_view resetStyle, bool takesColour,
                       std::optional<std::string> reportedColour)
    : takesColour_(takesColour || reportedColour) {
  if (reportedColour) colourBack_ = "\033]12;" + *reportedColour + "\033\\";
  colourBack_ += kColourReset;
  if (reportedStyle) {
    shapeBack_ = "\033[" + std::to_string(*reportedStyle) + " q";
  } else if (!resetStyle.empty()) {
    shapeBack_ = resetStyle;
  } else {
    shapeBack_ = "\033[0 q";
    shapeKnown_ = false;
  }
}

std::string_view CursorLook::colourFor(int cga) {
  if (!takesColour_) return {};
  const std::uint32_t rgb = kCgaRgb[cga & 15];
  if (sent_ == rgb) return {};
  sent_ = rgb;
  char bytes[24];
  const int n = std::snprintf(bytes, sizeof bytes, "\033]12;#%06x\033\\", static_cast<unsigned>(rgb));
  colour_.assign(bytes, static_cast<std::size_t>(n));
  return colour_;
}

const std::string& CursorLook::colourBack() const {
  static const std::string none;
  return colour_.empty() ? none : colourBack_;
}

bool takesCursorColour(std::string_view term, bool hasColourCapability) {
  if (hasColourCapability) return true;
  for (std::string_view family : {"xterm", "rxvt", "kitty", "vte", "gnome", "foot", "alacritty"})
    if (term.substr(0, family.size()) == family) return true;
  return term == "st" || term.starts_with("st-");
}

}  // namespace gq::platform
