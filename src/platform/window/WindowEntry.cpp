// The window module's entry point (platform/window/loader/WindowModule.h).
#include <cstdio>
#include <exception>

#include "platform/raster/PsfFont.h"
#include "platform/window/SdlWindow.h"
#include "platform/window/loader/WindowModule.h"

extern "C" gq::platform::Terminal* gq_open_window(const char* font, const gq::platform::WindowHost* host, char* why,
                                                  std::size_t whySize) {
  using namespace gq::platform;
  try {
    const bool chosen = font && *font;
    return new SdlWindow(loadPsfFont(chosen ? font : kDefaultFontPath), 9, host->endRequested);
  } catch (const std::exception& e) {
    std::snprintf(why, whySize, "%s", e.what());
  } catch (...) {
    std::snprintf(why, whySize, "cannot open a window");
  }
  return nullptr;
}
