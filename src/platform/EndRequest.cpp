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

void installEndSignals() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a blocked read returns and sees the request
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

}  // namespace gq::platform
