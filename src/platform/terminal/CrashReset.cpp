#include "platform/terminal/CrashReset.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace gq::platform {
namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// Leave the alternate screen, plain colours, cursor shown in the terminal's own
// shape, keypad back to normal.
constexpr char kReset[] = "\033[?1049l\033[m\033[?25h\033[0 q\033[?1l\033>";
constexpr char kLinuxReset[] = "\033[m\033[?25h\033[?0c\033[?1l\033>";

volatile sig_atomic_t armed = 0;
int outFd = -1, inFd = -1;
bool onLinuxConsole = false;
termios saved{};
char keyboardReset[32] = {};
volatile sig_atomic_t keyboardResetLength = 0;

void onCrash(int signal) {
  if (armed) {
    armed = 0;
    // The key reporting first: kitty's is kept a screen apiece.
    if (keyboardResetLength > 0) {
      [[maybe_unused]] ssize_t ignored = ::write(outFd, keyboardReset, static_cast<std::size_t>(keyboardResetLength));
    }
    const char* reset = onLinuxConsole ? kLinuxReset : kReset;
    const std::size_t length = onLinuxConsole ? sizeof kLinuxReset - 1 : sizeof kReset - 1;
    [[maybe_unused]] ssize_t ignored = ::write(outFd, reset, length);
    ::tcsetattr(inFd, TCSANOW, &saved);
  }
  // The handler was reset on entry: the default action follows.
  ::raise(signal);
}

}  // namespace

void armCrashReset(int outputFd, int inputFd, const termios& savedModes, bool linuxConsole) {
  outFd = outputFd;
  inFd = inputFd;
  saved = savedModes;
  onLinuxConsole = linuxConsole;
  armed = 1;
  struct sigaction action {};
  action.sa_handler = onCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int signal : kCrashSignals) ::sigaction(signal, &action, nullptr);
}

void disarmCrashReset() { armed = 0; }

void setCrashKeyboardReset(std::string_view off) {
  keyboardResetLength = 0;
  const std::size_t length = std::min(off.size(), sizeof keyboardReset);
  if (length > 0) std::memcpy(keyboardReset, off.data(), length);
  keyboardResetLength = static_cast<sig_atomic_t>(length);
}

}  // namespace gq::platform
