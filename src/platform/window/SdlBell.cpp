/*
 * Plays a square wave by queueing its samples on an SDL audio device that is opened at the first
 * ring. Each ring that queues a tone also sets the time from which the device may be closed; the
 * owner waits for closeAt() and then calls closeIfDone(). A failure to open, or shutDown(), turns
 * later rings into no-ops.
 */
#include "platform/window/SdlBell.h"

#include <vector>

namespace gq::platform {
namespace {

constexpr int kFrequency = 800;  // Hz
constexpr auto kLength = std::chrono::milliseconds(250);
constexpr auto kDrain = std::chrono::milliseconds(200);  // the device's own delay
constexpr Sint16 kLevel = 6000;

}  // namespace

SdlBell::~SdlBell() { shutDown(); }

// May be called twice, as the destructor does after an explicit call: the handle and flag are
// cleared once released.
void SdlBell::shutDown() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
  unavailable_ = true;
}

void SdlBell::ring() {
  if (unavailable_) return;
  if (!device_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      unavailable_ = true;
      return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
      unavailable_ = true;
      return;
    }
    rate_ = have.freq;
    SDL_PauseAudioDevice(device_, 0);
  }
  if (SDL_GetQueuedAudioSize(device_) > 0) return;  // one tone at a time, as the speaker
  // At 22050 Hz this is 5512 samples, in half waves of 13.
  const int count = static_cast<int>(rate_ * kLength.count() / 1000);
  std::vector<Sint16> tone(static_cast<std::size_t>(count));
  const int half = rate_ / kFrequency / 2;
  for (int i = 0; i < count; ++i) tone[i] = (i / half) % 2 ? kLevel : static_cast<Sint16>(-kLevel);
  SDL_QueueAudio(device_, tone.data(), static_cast<Uint32>(tone.size() * sizeof(Sint16)));
  doneAt_ = Clock::now() + kLength + kDrain;
}

std::optional<SdlBell::Clock::time_point> SdlBell::closeAt() const {
  if (!device_) return std::nullopt;
  return doneAt_;
}

void SdlBell::closeIfDone() {
  // An empty queue alone is not enough: the device may still be playing the last samples it took,
  // hence the drain time in doneAt_.
  if (!device_ || Clock::now() < doneAt_ || SDL_GetQueuedAudioSize(device_) > 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

}  // namespace gq::platform
