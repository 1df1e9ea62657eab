#pragma once
#include <cstdio>
#include <string>

namespace gq::platform {

// What switches the terminal's key reporting on for the run and what
// switches it off again; both empty when nothing is switched.
struct ModeSwitch {
  std::string on, off;
  bool operator==(const ModeSwitch&) const = default;
};

// The key reporting the terminal is switched into for the run. It is
// switched off on every way out: here at the end; before a suspend (and on
// again at the resume) and by the crash reset through the signal handlers of
// platform/Signals, which it tells what to send. One terminal a process.
class KeyboardModes {
 public:
  KeyboardModes() = default;
  KeyboardModes(const KeyboardModes&) = delete;
  KeyboardModes& operator=(const KeyboardModes&) = delete;
  ~KeyboardModes() { switchOff(); }

  // Sends the switch's `on`, after what the stream holds; nothing for an
  // empty switch.
  void switchOn(std::FILE* output, const ModeSwitch& modes);
  // Sends `off` once, if anything was switched on.
  void switchOff();
  bool isOn() const { return on_; }

 private:
  bool on_ = false;
  std::FILE* output_ = nullptr;
  ModeSwitch modes_;
};

}  // namespace gq::platform
