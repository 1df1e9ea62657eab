#pragma once
#include <vector>

namespace gq::platform {

// Set from the handler of every signal that would end the process: waits for
// input then report the end of input, so the program ends the ordinary way.
void requestEnd();
bool endRequested();
void installEndSignals();
// The signals whose default would end the process: each ends it the ordinary way.
const std::vector<int>& endSignals();

}  // namespace gq::platform
