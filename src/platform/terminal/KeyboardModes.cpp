#include "platform/terminal/KeyboardModes.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/terminal/CrashReset.h"

namespace gq::platform {
namespace {

// The two sequences as the suspend handler writes them.
struct Fixed {
  char bytes[32] = {};
  std::size_t length = 0;
};

Fixed onBytes, offBytes;
int outFd = -1;
volatile sig_atomic_t switchedOn = 0;
bool suspendCaught = false;
struct sigaction before {};  // ncurses's own suspend handler, as a rule

Fixed fixed(const std::string& s) {
  Fixed f;
  f.length = std::min(s.size(), sizeof f.bytes);
  std::memcpy(f.bytes, s.data(), f.length);
  return f;
}

void send(const Fixed& f) { [[maybe_unused]] ssize_t ignored = ::write(outFd, f.bytes, f.length); }

// Off before the terminal is given to the shell, on again once the program
// has it back. ncurses's handler leaves the screen, stops the process and,
// after the resume, draws the screen again.
void onSuspend(int signal) {
  const int savedErrno = errno;
  if (switchedOn) send(offBytes);
  if (before.sa_flags & SA_SIGINFO) {
    before.sa_sigaction(signal, nullptr, nullptr);
  } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
    before.sa_handler(signal);
  } else {
    // Nobody else stops the process: the default action, and back here.
    struct sigaction stop {}, self {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(signal, &stop, &self);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    ::raise(signal);
    ::sigaction(signal, &self, nullptr);
  }
  if (switchedOn) send(onBytes);
  errno = savedErrno;
}

void catchSuspend() {
  struct sigaction current {};
  if (::sigaction(SIGTSTP, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;  // no job control
  before = current;
  struct sigaction action {};
  action.sa_handler = onSuspend;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  suspendCaught = ::sigaction(SIGTSTP, &action, nullptr) == 0;
}

void releaseSuspend() {
  if (suspendCaught) ::sigaction(SIGTSTP, &before, nullptr);
  suspendCaught = false;
}

}  // namespace

void KeyboardModes::switchOn(std::FILE* output, const ModeSwitch& modes) {
  if (on_ || modes.on.empty()) return;
  output_ = output;
  outFd = fileno(output);
  onBytes = fixed(modes.on);
  offBytes = fixed(modes.off);
  std::fflush(output_);
  send(onBytes);
  on_ = true;
  switchedOn = 1;
  setCrashKeyboardReset(modes.off);
  catchSuspend();
}

void KeyboardModes::switchOff() {
  if (!on_) return;
  on_ = false;
  releaseSuspend();
  switchedOn = 0;
  setCrashKeyboardReset({});
  std::fflush(output_);
  send(offBytes);
}

}  // namespace gq::platform
