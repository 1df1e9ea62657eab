#include "platform/window/loader/WindowModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace gq::platform {
namespace {

// Where the module may be: where it is installed, relative to the program
// (so a moved prefix still finds it), then beside the program (the build tree).
std::vector<std::filesystem::path> candidates() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path here = program.parent_path();
  return {here / GQ_WINDOW_MODULE_FROM_PROGRAM / kWindowModuleName, here / kWindowModuleName};
}

}  // namespace

std::unique_ptr<Terminal> openWindow(const std::string& font, int fontSize, const WindowHost& host) {
  std::string why = "it is not installed";
  for (const std::filesystem::path& file : candidates()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) continue;
    // Never unloaded: the window's code runs until the program ends.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* reason = dlerror();
      why = reason ? reason : file.string();
      break;
    }
    auto entry = reinterpret_cast<OpenWindowEntry>(dlsym(module, kOpenWindowSymbol));
    if (!entry) {
      why = file.string() + " has no window in it";
      break;
    }
    char reason[1024] = "";
    if (Terminal* window = entry(font.c_str(), fontSize, &host, reason, sizeof reason)) return std::unique_ptr<Terminal>(window);
    throw std::runtime_error(reason);
  }
  throw std::runtime_error("cannot open a window: its module cannot be loaded (" + why + ")");
}

}  // namespace gq::platform
