#include "platform/terminal/KeyboardModes.h"

#include <unistd.h>

#include "platform/Signals.h"

namespace gq::platform {
namespace {

void send(std::FILE* output, const std::string& bytes) {
  std::fflush(output);
  [[maybe_unused]] ssize_t ignored = ::write(fileno(output), bytes.data(), bytes.size());
}

}  // namespace

void KeyboardModes::switchOn(std::FILE* output, const ModeSwitch& modes) {
  if (on_ || modes.on.empty()) return;
  output_ = output;
  modes_ = modes;
  // A suspend and a crash switch it off (and the resume on again) from here
  // on: known before it is sent, so that no signal comes between.
  setKeyReporting(fileno(output_), modes_.on, modes_.off);
  send(output_, modes_.on);
  on_ = true;
}

void KeyboardModes::switchOff() {
  if (!on_) return;
  on_ = false;
  clearKeyReporting();
  send(output_, modes_.off);
}

}  // namespace gq::platform
