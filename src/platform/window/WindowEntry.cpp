// The window module's entry point (platform/window/loader/WindowModule.h).
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "platform/raster/FontFiles.h"
#include "platform/window/SdlWindow.h"
#include "platform/window/loader/WindowModule.h"

// No exception leaves this function: a failure comes back as null with its reason in `why`, cut by
// snprintf to fit whySize. On success the caller owns the returned window.
extern "C" gq::platform::Terminal* gq_open_window(const char* font, int fontSize, const gq::platform::WindowHost* host,
                                                  char* why, std::size_t whySize) {
  using namespace gq::platform;
  try {
    std::unique_ptr<SdlWindow> window;
    if (font && *font) {
      // A fontSize of 0 is passed as no size at all, leaving the choice to loadFont.
      window = std::make_unique<SdlWindow>(loadFont(font, fontSize ? std::optional<int>(fontSize) : std::nullopt), 9,
                                           host->endRequested);
    } else {
      const DefaultFontFile chosen = defaultFontFile(9);
      if (!chosen.fallback.empty()) std::fprintf(stderr, "glimmerquill: %s\n", chosen.fallback.c_str());
      window = std::make_unique<SdlWindow>(loadFont(chosen.file, chosen.pixelHeight), 9, host->endRequested);
    }
    if (host->idleTimeout > 0) window->setIdleLimit(std::chrono::seconds(host->idleTimeout));
    // Ownership is given up only after the idle limit is set; had that thrown, unique_ptr would
    // have destroyed the window before the reason is written.
    return window.release();
  } catch (const std::exception& e) {
    std::snprintf(why, whySize, "%s", e.what());
  } catch (...) {
    std::snprintf(why, whySize, "cannot open a window");
  }
  return nullptr;
}
