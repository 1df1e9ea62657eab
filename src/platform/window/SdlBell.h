#pragma once
#include <SDL.h>

#include <chrono>
#include <optional>

namespace gq::platform {

// The PC's beep as a short tone. The sound device is opened only while a
// tone plays; with none to be had the bell is silent.
class SdlBell {
 public:
  using Clock = std::chrono::steady_clock;

  SdlBell() = default;
  ~SdlBell();
  SdlBell(const SdlBell&) = delete;
  SdlBell& operator=(const SdlBell&) = delete;

  void ring();
  // When the device may be closed, while it is open.
  std::optional<Clock::time_point> closeAt() const;
  void closeIfDone();
  // Silent from now on; before SDL itself is shut down.
  void shutDown();

 private:
  SDL_AudioDeviceID device_ = 0;
  bool unavailable_ = false;
  bool subsystem_ = false;
  int rate_ = 0;
  Clock::time_point doneAt_{};
};

}  // namespace gq::platform
