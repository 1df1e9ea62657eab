#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>

#include "platform/Signals.h"

namespace gq::platform {
namespace {

// Every signal whose default ends the process has a row, and one only; the
// suspend and the resize have theirs.
TEST(SignalTable, EverySignalThatWouldEndTheProcessHasOneRow) {
  std::map<int, SignalAction> rows;
  for (const SignalRule& rule : signalTable()) {
    SCOPED_TRACE(strsignal(rule.signal));
    EXPECT_TRUE(rows.emplace(rule.signal, rule.action).second) << "a second row";
  }
  const int notEnding[] = {SIGKILL, SIGSTOP, SIGCHLD, SIGCONT, SIGURG, SIGTTIN, SIGTTOU, SIGTSTP, SIGWINCH};
  for (int signal = 1; signal <= SIGSYS; ++signal) {
    if (std::find(std::begin(notEnding), std::end(notEnding), signal) != std::end(notEnding)) continue;
    SCOPED_TRACE(strsignal(signal));
    ASSERT_TRUE(rows.count(signal));
    EXPECT_NE(rows[signal], SignalAction::Suspend);
    EXPECT_NE(rows[signal], SignalAction::Resize);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) EXPECT_EQ(rows[signal], SignalAction::End) << signal;
  EXPECT_EQ(rows[SIGPIPE], SignalAction::Ignore);
  EXPECT_EQ(rows[SIGSEGV], SignalAction::Crash);
  EXPECT_EQ(rows[SIGTERM], SignalAction::End);
  EXPECT_EQ(rows[SIGTSTP], SignalAction::Suspend);
  EXPECT_EQ(rows[SIGWINCH], SignalAction::Resize);
  EXPECT_FALSE(rows.count(SIGKILL) || rows.count(SIGSTOP) || rows.count(SIGCHLD));
}

// What the handlers write goes down a pipe; the test reads it once the
// child process has ended.
struct Written {
  Written() {
    if (::pipe(fds) != 0) ADD_FAILURE() << "no pipe";
  }
  ~Written() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  std::string text() {
    ::close(fds[1]);
    fds[1] = -1;
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }
  int fd() const { return fds[1]; }
  int fds[2] = {-1, -1};
};

// Each in a child process of its own: the dispositions are the process's.
TEST(SignalsDeathTest, AnEndSignalIsNotedAndABrokenPipeIgnored) {
  EXPECT_EXIT(
      {
        installSignalHandlers();
        ::raise(SIGPIPE);
        const bool before = endRequested();
        ::raise(SIGTERM);
        std::_Exit(!before && endRequested() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SignalsDeathTest, ACrashWritesTheKeyReportingOffThenTheResetAndStillDies) {
  Written armed;
  EXPECT_EXIT(
      {
        armCrashReset(armed.fd(), armed.fd(), termios{}, "<reset>");
        setKeyReporting(armed.fd(), "<on>", "<off>");
        ::raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  EXPECT_EQ(armed.text(), "<off><reset>");
  Written disarmed;
  EXPECT_EXIT(
      {
        armCrashReset(disarmed.fd(), disarmed.fd(), termios{}, "<reset>");
        setKeyReporting(disarmed.fd(), "<on>", "<off>");
        disarmCrashReset();
        ::raise(SIGFPE);
      },
      ::testing::KilledBySignal(SIGFPE), "");
  EXPECT_EQ(disarmed.text(), "");
}

int libraryFd = -1;
void libraryOnSuspend(int) {
  [[maybe_unused]] ssize_t ignored = ::write(libraryFd, "<library>", 9);
}

// Key reporting off and the shell's cursor back before the library's
// handler stops the process; key reporting on again at the resume.
TEST(SignalsDeathTest, ASuspendSwitchesKeyReportingOffAroundTheLibrarysHandler) {
  Written written;
  libraryFd = written.fd();
  EXPECT_EXIT(
      {
        ::signal(SIGTSTP, libraryOnSuspend);
        takeOverSuspends(written.fd(), "<cursor>");
        setKeyReporting(written.fd(), "<on>", "<off>");
        const bool before = resumedSinceAsked();
        ::raise(SIGTSTP);
        const bool after = resumedSinceAsked();
        const bool again = resumedSinceAsked();
        clearKeyReporting();
        giveBackSuspends();
        ::raise(SIGTSTP);
        std::_Exit(!before && after && !again && !resumedSinceAsked() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(written.text(), "<off><cursor><library><on><library>");
}

}  // namespace
}  // namespace gq::platform
