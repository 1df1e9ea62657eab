#include "platform/posix/PosixStreams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Signals.h"

namespace gq::platform {

namespace {

constexpr std::size_t kHeldAtMost = 64 * 1024;

}  // namespace

PosixStreams::PosixStreams() : stdinTty_(::isatty(0) == 1), stdoutTty_(::isatty(1) == 1) {
  if (!stdoutTty_) watchRedirectedOutput(1);
}

PosixStreams::~PosixStreams() {
  flushOut();
  if (!stdoutTty_) unwatchRedirectedOutput();
}

// Redirected output is written a screenful at a time, not a byte at a time.
void PosixStreams::writeOut(std::span<const std::uint8_t> bytes) {
  held_.append(bytes.begin(), bytes.end());
  if (held_.size() >= kHeldAtMost) flushOut();
}

void PosixStreams::flushOut() {
  std::size_t done = 0;
  while (done < held_.size()) {
    ssize_t n = ::write(1, held_.data() + done, held_.size() - done);
    if (n < 0 && errno == EINTR && !endRequested()) continue;
    if (n <= 0) break;  // output that cannot be written is lost, as on a full device
    done += static_cast<std::size_t>(n);
  }
  held_.clear();
}

std::optional<std::uint8_t> PosixStreams::readIn() {
  if (position_ == count_) {
    if (endRequested()) return std::nullopt;
    ssize_t n;
    do n = ::read(0, buffer_.data(), buffer_.size());
    while (n < 0 && errno == EINTR && !endRequested());
    if (n <= 0) return std::nullopt;
    restartIdleTime();
    count_ = static_cast<std::size_t>(n);
    position_ = 0;
  }
  return buffer_[position_++];
}

bool PosixStreams::inputReady() {
  if (position_ < count_ || endRequested()) return true;
  pollfd input{0, POLLIN, 0};
  return poll(&input, 1, 0) > 0;  // a byte, the end, or an error that readIn reports as the end
}

}  // namespace gq::platform
