#pragma once

namespace gq::platform {

// Set from a signal handler (SIGTERM, SIGHUP): waits for input then report
// the end of input, so the program ends the ordinary way.
void requestEnd();
bool endRequested();
void installEndSignals();

}  // namespace gq::platform
