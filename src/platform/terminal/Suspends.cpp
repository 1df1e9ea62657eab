#include "platform/terminal/Suspends.h"

#include <signal.h>

namespace gq::platform {
namespace {

volatile sig_atomic_t resumed = 0;
bool watching = false;
struct sigaction before {};

void onSuspend(int signal) {
  if (before.sa_flags & SA_SIGINFO) before.sa_sigaction(signal, nullptr, nullptr);
  else before.sa_handler(signal);
  resumed = 1;  // the handler returns once the program has the terminal back
}

}  // namespace

void watchSuspends() {
  if (watching || ::sigaction(SIGTSTP, nullptr, &before) != 0) return;
  // With no handler to wrap, a suspend leaves the screen as it was.
  if (!(before.sa_flags & SA_SIGINFO) && (before.sa_handler == SIG_DFL || before.sa_handler == SIG_IGN)) return;
  struct sigaction action {};
  action.sa_handler = onSuspend;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  watching = ::sigaction(SIGTSTP, &action, nullptr) == 0;
}

void stopWatchingSuspends() {
  if (watching) ::sigaction(SIGTSTP, &before, nullptr);
  watching = false;
}

bool resumedSinceAsked() {
  if (!resumed) return false;
  resumed = 0;
  return true;
}

}  // namespace gq::platform
