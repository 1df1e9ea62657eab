#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace gq::test {

// An X window's id (Xlib's Window, kept out of the header with its macros).
using Window = unsigned long;

// A window's pixels as 0xRRGGBB, row by row.
struct Screenshot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// An X server of its own (Xvfb, on the first free display number) and a
// connection to it. When none can be started, whyNot() says why.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool running() const { return connection_ != nullptr; }
  const std::string& whyNot() const { return whyNot_; }
  // The value of DISPLAY for clients, as ":N".
  const std::string& name() const { return name_; }

  // The mapped top-level window of a process (by _NET_WM_PID), waited for.
  std::optional<Window> windowOf(pid_t pid, std::chrono::milliseconds deadline = std::chrono::seconds(10));
  Screenshot capture(Window window);
  void focus(Window window);
  // What the window manager's close button does: WM_DELETE_WINDOW.
  void askToClose(Window window);
  // Another client destroys the window.
  void destroy(Window window);
  // The server closes the connection of the window's client (as xkill does).
  void killClientOf(Window window);
  // Moves the window to the top left corner at that size.
  void resize(Window window, int width, int height);
  // xdotool with these arguments on this display; false when it fails.
  bool xdotool(const std::vector<std::string>& arguments);

 private:
  pid_t server_ = -1;
  _XDisplay* connection_ = nullptr;
  std::string name_;
  std::string whyNot_;
};

}  // namespace gq::test
