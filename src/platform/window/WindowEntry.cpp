// The window module's entry point (platform/window/loader/WindowModule.h).
#include <cstdio>
#include <exception>
#include <optional>

#include "platform/raster/FontFiles.h"
#include "platform/window/SdlWindow.h"
#include "platform/window/loader/WindowModule.h"

extern "C" gq::platform::Terminal* gq_open_window(const char* font, int fontSize, const gq::platform::WindowHost* host,
                                                  char* why, std::size_t whySize) {
  using namespace gq::platform;
  try {
    if (font && *font)
      return new SdlWindow(loadFont(font, fontSize ? std::optional<int>(fontSize) : std::nullopt), 9,
                           host->endRequested);
    const DefaultFontFile chosen = defaultFontFile(9);
    if (!chosen.fallback.empty()) std::fprintf(stderr, "glimmerquill: %s\n", chosen.fallback.c_str());
    return new SdlWindow(loadFont(chosen.file, chosen.pixelHeight), 9, host->endRequested);
  } catch (const std::exception& e) {
    std::snprintf(why, whySize, "%s", e.what());
  } catch (...) {
    std::snprintf(why, whySize, "cannot open a window");
  }
  return nullptr;
}
