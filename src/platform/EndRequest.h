#pragma once

namespace gq::platform {

// Set from the handler of every signal that would end the process: waits for
// input then report the end of input, so the program ends the ordinary way.
void requestEnd();
bool endRequested();
void installEndSignals();

}  // namespace gq::platform
