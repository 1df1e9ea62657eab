#include "platform/Signals.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gq::platform {
namespace {

// Bytes a handler writes: copied in outside any handler, the length set last.
template <std::size_t N>
struct FixedBytes {
  char bytes[N] = {};
  volatile sig_atomic_t length = 0;

  void set(std::string_view s) {
    length = 0;
    const std::size_t n = std::min(s.size(), N);
    if (n > 0) std::memcpy(bytes, s.data(), n);
    length = static_cast<sig_atomic_t>(n);
  }
  void writeTo(int fd) const {
    if (length > 0) {
      [[maybe_unused]] ssize_t ignored = ::write(fd, bytes, static_cast<std::size_t>(length));
    }
  }
};

volatile sig_atomic_t endAsked = 0;
volatile sig_atomic_t hungUp = 0;
volatile sig_atomic_t hangUpFd = -1;
volatile sig_atomic_t nonBlockingAdded = 0;
volatile sig_atomic_t redirectedFd = -1;
volatile sig_atomic_t redirectedNonBlockingAdded = 0;

// The idle time: a one-shot timer that raises SIGALRM, started again at each key.
volatile sig_atomic_t idleArmed = 0;
timer_t idleTimer{};
std::chrono::seconds idleLimit{0};

// The crash reset.
volatile sig_atomic_t crashArmed = 0;
int crashOutFd = -1, crashInFd = -1;
termios crashModes{};
FixedBytes<64> crashReset;

// The key reporting.
volatile sig_atomic_t keyReportingOn = 0;
int keyReportingFd = -1;
FixedBytes<32> keyReportingOnBytes, keyReportingOffBytes;

// The suspend.
bool suspendTaken = false;
struct sigaction libraryOnSuspend {};  // the handler in place before, the terminal library's as a rule
volatile sig_atomic_t resumed = 0;
int suspendCursorFd = -1;
FixedBytes<96> suspendCursor;

bool hasHandler(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) || (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN);
}

// fcntl is async-signal-safe.
void makeNonBlocking(int fd, volatile sig_atomic_t& added) {
  if (fd < 0) return;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0 && !(flags & O_NONBLOCK) && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0) added = 1;
}

void makeBlockingAgain(int fd, volatile sig_atomic_t& added) {
  if (fd >= 0 && added) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  added = 0;
}

// errno is the interrupted code's.
void markHungUp() {
  const int savedErrno = errno;
  hungUp = 1;
  makeNonBlocking(hangUpFd, nonBlockingAdded);
  makeNonBlocking(redirectedFd, redirectedNonBlockingAdded);
  errno = savedErrno;
}

// The idle timer's SIGALRM ends the run as a hang-up: the client may read
// nothing any more.
// Any other end makes the terminal's writes non-blocking too, so that one
// nobody reads cannot hold the end (the writer waits a while, then gives up).
void onEnd(int signal) {
  if (signal == SIGHUP || (signal == SIGALRM && idleArmed)) {
    markHungUp();
  } else {
    const int savedErrno = errno;
    makeNonBlocking(hangUpFd, nonBlockingAdded);
    errno = savedErrno;
  }
  endAsked = 1;
}

// The key reporting off first (kitty's is kept a screen apiece), then the
// terminal's modes; the handler was reset on entry, so the default action follows.
void onCrash(int signal) {
  if (crashArmed) {
    crashArmed = 0;
    if (keyReportingOn) keyReportingOffBytes.writeTo(keyReportingFd);
    crashReset.writeTo(crashOutFd);
    suspendCursor.writeTo(crashOutFd);
    ::tcsetattr(crashInFd, TCSANOW, &crashModes);
  }
  ::raise(signal);
}

// Stops the process by the default action and comes back here at the resume.
void stopByDefault(int signal) {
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

// Key reporting off and the shell's cursor back before the terminal is given
// to the shell (the picture hides it; the resume draws it as it was); the terminal
// library's handler leaves the screen, stops the process and, after the
// resume, draws its own (blank) screen again, which the picture must then
// replace; key reporting on again once the program has the terminal back.
void onSuspend(int signal) {
  const int savedErrno = errno;
  const bool reporting = keyReportingOn;
  if (reporting) keyReportingOffBytes.writeTo(keyReportingFd);
  suspendCursor.writeTo(suspendCursorFd);
  if (libraryOnSuspend.sa_flags & SA_SIGINFO) {
    libraryOnSuspend.sa_sigaction(signal, nullptr, nullptr);
    resumed = 1;
  } else if (hasHandler(libraryOnSuspend)) {
    libraryOnSuspend.sa_handler(signal);
    resumed = 1;
  } else {
    // Nobody else stops the process, and the screen stays as it was.
    stopByDefault(signal);
  }
  if (reporting) keyReportingOnBytes.writeTo(keyReportingFd);
  errno = savedErrno;
}

void install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

const std::vector<SignalRule>& signalTable() {
  static const std::vector<SignalRule> table = [] {
    using enum SignalAction;
    std::vector<SignalRule> rules = {
        {SIGTERM, End},     {SIGHUP, End},    {SIGINT, End},     {SIGQUIT, End},   {SIGUSR1, End},
        {SIGUSR2, End},     {SIGALRM, End},   {SIGXCPU, End},    {SIGXFSZ, End},   {SIGVTALRM, End},
        {SIGPROF, End},     {SIGPWR, End},    {SIGIO, End},      {SIGSTKFLT, End}, {SIGSEGV, Crash},
        {SIGBUS, Crash},    {SIGFPE, Crash},  {SIGILL, Crash},   {SIGABRT, Crash}, {SIGTRAP, Crash},
        {SIGSYS, Crash},    {SIGTSTP, Suspend}, {SIGWINCH, Resize}, {SIGPIPE, Ignore},
    };
    for (int rt = SIGRTMIN; rt <= SIGRTMAX; ++rt) rules.push_back({rt, End});
    return rules;
  }();
  return table;
}

std::vector<int> signalsDoing(SignalAction action) {
  std::vector<int> out;
  for (const SignalRule& rule : signalTable())
    if (rule.action == action) out.push_back(rule.signal);
  return out;
}

void installSignalHandlers() {
  // No restart: a blocked read returns and sees the request.
  for (int signal : signalsDoing(SignalAction::End)) install(signal, onEnd, 0);
  for (int signal : signalsDoing(SignalAction::Ignore)) install(signal, SIG_IGN, 0);
}

void requestEnd() { endAsked = 1; }
bool endRequested() { return endAsked != 0; }

void watchHangUp(int outputFd) {
  hangUpFd = outputFd;
  if (hungUp) markHungUp();
}
void unwatchHangUp() {
  const int fd = hangUpFd;
  hangUpFd = -1;
  makeBlockingAgain(fd, nonBlockingAdded);
}
void watchRedirectedOutput(int fd) {
  redirectedFd = fd;
  if (hungUp) markHungUp();
}
void unwatchRedirectedOutput() {
  const int fd = redirectedFd;
  redirectedFd = -1;
  makeBlockingAgain(fd, redirectedNonBlockingAdded);
}
void noteHangUp() {
  markHungUp();
  endAsked = 1;
}
bool terminalHungUp() { return hungUp != 0; }

void armIdleEnd(std::chrono::seconds limit) {
  if (limit.count() <= 0 || idleArmed) return;
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGALRM;
  if (::timer_create(CLOCK_MONOTONIC, &event, &idleTimer) != 0) return;
  idleLimit = limit;
  idleArmed = 1;
  restartIdleTime();
}

void restartIdleTime() {
  if (!idleArmed) return;
  itimerspec due{};
  due.it_value.tv_sec = static_cast<time_t>(idleLimit.count());
  ::timer_settime(idleTimer, 0, &due, nullptr);
}

void armCrashReset(int outputFd, int inputFd, const termios& savedModes, std::string_view reset) {
  crashArmed = 0;
  crashOutFd = outputFd;
  crashInFd = inputFd;
  crashModes = savedModes;
  crashReset.set(reset);
  crashArmed = 1;
  for (int signal : signalsDoing(SignalAction::Crash)) install(signal, onCrash, SA_RESETHAND | SA_NODEFER);
}

void disarmCrashReset() { crashArmed = 0; }

void takeOverSuspends(int fd, std::string_view shellCursor) {
  if (suspendTaken) return;
  suspendCursorFd = fd;
  suspendCursor.set(shellCursor);
  struct sigaction current {};
  if (::sigaction(SIGTSTP, nullptr, &current) != 0) return;
  if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) return;  // no job control
  libraryOnSuspend = current;
  struct sigaction action {};
  action.sa_handler = onSuspend;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  suspendTaken = ::sigaction(SIGTSTP, &action, nullptr) == 0;
}

void setShellCursor(std::string_view shellCursor) { suspendCursor.set(shellCursor); }

void giveBackSuspends() {
  if (suspendTaken) ::sigaction(SIGTSTP, &libraryOnSuspend, nullptr);
  suspendTaken = false;
}

bool resumedSinceAsked() {
  if (!resumed) return false;
  resumed = 0;
  return true;
}

void setKeyReporting(int fd, std::string_view on, std::string_view off) {
  keyReportingOn = 0;
  keyReportingFd = fd;
  keyReportingOnBytes.set(on);
  keyReportingOffBytes.set(off);
  keyReportingOn = 1;
}

void clearKeyReporting() { keyReportingOn = 0; }

HeldSignals::HeldSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (const SignalRule& rule : signalTable())
    if (rule.action == SignalAction::End || rule.action == SignalAction::Suspend ||
        rule.action == SignalAction::Resize)
      sigaddset(&held, rule.signal);
  ::sigprocmask(SIG_BLOCK, &held, &duringWait);
}

HeldSignals::~HeldSignals() { ::sigprocmask(SIG_SETMASK, &duringWait, nullptr); }

LetInSignals::LetInSignals(const HeldSignals* held) : held_(held) {
  if (held_) ::sigprocmask(SIG_SETMASK, &held_->duringWait, &saved_);
}

LetInSignals::~LetInSignals() {
  if (held_) ::sigprocmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace gq::platform
