#include "platform/EndRequest.h"

#include <csignal>
#include <initializer_list>

namespace gq::platform {
namespace {

volatile std::sig_atomic_t requested = 0;

void onSignal(int) { requested = 1; }

}  // namespace

void requestEnd() { requested = 1; }
bool endRequested() { return requested != 0; }

const std::vector<int>& endSignals() {
  static const std::vector<int> signals = [] {
    std::vector<int> list = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                             SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPWR,  SIGIO,   SIGSTKFLT};
    for (int rt = SIGRTMIN; rt <= SIGRTMAX; ++rt) list.push_back(rt);
    return list;
  }();
  return signals;
}

void installEndSignals() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a blocked read returns and sees the request
  for (int signal : endSignals()) sigaction(signal, &action, nullptr);
  // A reader that went away: writes fail and are dropped.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace gq::platform
