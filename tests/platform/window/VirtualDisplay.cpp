/*
 * Starts a private Xvfb server as a child process, learns its display number through a pipe and
 * opens one Xlib connection to it. The window methods use that connection without checking it, so
 * callers ask running() first. windowOf() finds a program's window by process id, and the other
 * window methods take the id it returns. Keyboard input goes through separate xdotool processes,
 * pointed at the same display by name.
 */
#include "platform/window/VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace gq::test {
namespace {

using Clock = std::chrono::steady_clock;

// A failed request (a capture of a window in the middle of a change) fails
// that call instead of ending the test program.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// Runs a program and waits for it; its exit status, -1 when it could not run.
int runProgram(const std::vector<std::string>& argv, const std::string& display) {
  const pid_t child = fork();
  if (child == 0) {
    setenv("DISPLAY", display.c_str(), 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when execvp fails; the caller then gets status 127. _exit skips the exit
    // handlers and buffered output copied from the parent.
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Xvfb can miss a SIGTERM that comes just before it goes to sleep (for as
// long as ten minutes): the signal is sent again until it is gone, and after
// ten seconds SIGKILL.
void stopServer(pid_t server) {
  const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
  for (;;) {
    // Up to ten checks 10 ms apart follow each signal, so SIGTERM is repeated about every 100 ms.
    kill(server, Clock::now() < end ? SIGTERM : SIGKILL);
    for (int i = 0; i < 10; ++i) {
      if (waitpid(server, nullptr, WNOHANG) != 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  int ready[2];
  if (pipe(ready) != 0) {
    whyNot_ = "no pipe for Xvfb";
    return;
  }
  server_ = fork();
  if (server_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // gone with the test, however it ends
    close(ready[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    const std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1536x1024x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // If the parent kept this end open, a failed start would show only after 15 seconds, not at once
  // as end of file.
  close(ready[1]);
  // Xvfb writes its display number once it takes connections.
  std::string number;
  const Clock::time_point end = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < end && number.find('\n') == std::string::npos) {
    pollfd p{ready[0], POLLIN, 0};
    // The deadline can pass after the loop test, and poll takes a negative time as "wait for
    // ever".
    const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
    if (poll(&p, 1, std::max(left, 0)) <= 0) break;
    char buffer[16];
    const ssize_t n = read(ready[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(ready[0]);
  if (number.find('\n') == std::string::npos) {
    whyNot_ = "Xvfb could not be started (./dev installs the xvfb package)";
    return;
  }
  // The number may arrive in pieces, so only the newline proves it whole: "12\n" gives ":12".
  name_ = ":" + number.substr(0, number.find('\n'));
  XSetErrorHandler(ignoreError);
  connection_ = XOpenDisplay(name_.c_str());
  if (!connection_) whyNot_ = "Xvfb started on " + name_ + " but takes no connection";
}

VirtualDisplay::~VirtualDisplay() {
  // Closed while the server still runs, because Xlib ends the process when it finds a connection
  // broken.
  if (connection_) XCloseDisplay(connection_);
  // A failed fork leaves -1, which kill() would take as every process it may signal.
  if (server_ > 0) stopServer(server_);
}

std::optional<Window> VirtualDisplay::windowOf(pid_t pid, std::chrono::milliseconds deadline) {
  const Atom pidAtom = XInternAtom(connection_, "_NET_WM_PID", False);
  const Clock::time_point end = Clock::now() + deadline;
  do {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::optional<Window> found;
    // Only direct children of the root are looked at. One may vanish before the requests below;
    // they then fail and the next round looks again.
    if (XQueryTree(connection_, DefaultRootWindow(connection_), &root, &parent, &children, &count)) {
      for (unsigned int i = 0; i < count && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // Xlib returns 32-bit property items as unsigned long, even where that has 64 bits, hence
        // the cast below.
        if (XGetWindowProperty(connection_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data && items == 1 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid)) {
          XWindowAttributes attributes{};
          if (XGetWindowAttributes(connection_, children[i], &attributes) && attributes.map_state == IsViewable)
            found = children[i];
        }
        if (data) XFree(data);
      }
      if (children) XFree(children);
    }
    if (found) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < end);
  return std::nullopt;
}

Screenshot VirtualDisplay::capture(Window window) {
  XWindowAttributes attributes{};
  Screenshot shot;
  // A failure gives a shot of width 0, which callers can tell from a real one and try again.
  if (!XGetWindowAttributes(connection_, window, &attributes)) return shot;
  XImage* image = XGetImage(connection_, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return shot;
  shot.width = attributes.width;
  shot.height = attributes.height;
  shot.pixels.reserve(static_cast<std::size_t>(shot.width) * shot.height);
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) shot.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
  XDestroyImage(image);
  return shot;
}

void VirtualDisplay::focus(Window window) {
  XSetInputFocus(connection_, window, RevertToPointerRoot, CurrentTime);
  // Sends the buffered request and waits until the server has handled it, so keys that xdotool
  // sends afterwards over another connection find the focus set.
  XSync(connection_, False);
}

void VirtualDisplay::askToClose(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(connection_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(connection_, window, False, NoEventMask, &event);
  XSync(connection_, False);
}

void VirtualDisplay::destroy(Window window) {
  XDestroyWindow(connection_, window);
  XSync(connection_, False);
}

void VirtualDisplay::killClientOf(Window window) {
  XKillClient(connection_, window);
  XSync(connection_, False);
}

void VirtualDisplay::resize(Window window, int width, int height) {
  // At 0,0 a window of up to 1536x1024 lies wholly on the screen; capture() needs that, as
  // XGetImage fails for one reaching past the edge.
  XMoveResizeWindow(connection_, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(connection_, False);
}

// xdotool looks up the window it sends to; under a heavy load the lookup can
// fail (BadWindow) before anything is sent, so a failed run is tried again.
bool VirtualDisplay::xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Status 127, for a missing xdotool, counts as a failure like any other and uses up all three
    // tries.
    if (runProgram(argv, name_) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

}  // namespace gq::test
