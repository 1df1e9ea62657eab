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
  send(output_, modes_.on);
  on_ = true;
  // A suspend and a crash switch it off (and the resume on again) from here on.
  setKeyReporting(fileno(output_), modes_.on, modes_.off);
}

void KeyboardModes::switchOff() {
  if (!on_) return;
  on_ = false;
  clearKeyReporting();
  send(output_, modes_.off);
}

}  // namespace gq::platform
