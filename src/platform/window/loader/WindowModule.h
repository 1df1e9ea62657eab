#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/Terminal.h"

namespace gq::platform {

// The window lives in a module of its own, so that the terminal viewer never
// loads SDL, X11 or D-Bus. Its one entry point opens the window with the font
// at `font` (null or empty: the VGA font), a TrueType or OpenType one of
// `fontSize` pixels (0: a PSF font's own); when the font or the window
// cannot be had it returns null with the reason in `why`. Nothing is thrown
// across it (the program and the module may have their own C++ run-times),
// and the program's state the module needs is passed in, since the module
// holds its own copy of the platform library.
struct WindowHost {
  bool (*endRequested)();  // an End signal came
  int idleTimeout = 0;     // seconds without a key that end the input; 0: none
};
extern "C" {
using OpenWindowEntry = Terminal* (*)(const char* font, int fontSize, const WindowHost* host, char* why,
                                     std::size_t whySize);
}
inline constexpr const char* kOpenWindowSymbol = "gq_open_window";
// The module's file name, beside the program in the build tree.
inline constexpr const char* kWindowModuleName = "glimmerquill-window.so";

// Loads the module and opens the window; throws std::runtime_error, with
// the reason, when the module cannot be loaded or the window opened.
std::unique_ptr<Terminal> openWindow(const std::string& font, int fontSize, const WindowHost& host);

}  // namespace gq::platform
