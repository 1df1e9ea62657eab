/*
 * Declares the standard-stream implementation of Streams, which answers console questions from
 * stored flags and keeps buffered input and unwritten output as its own state. Copying is deleted,
 * as a copy would carry the same held_ bytes.
 */
#pragma once
#include <array>
#include <string>

#include "platform/Terminal.h"

namespace gq::platform {

// The process's standard input and output.
class PosixStreams : public Streams {
 public:
  PosixStreams();
  ~PosixStreams() override;
  PosixStreams(const PosixStreams&) = delete;
  PosixStreams& operator=(const PosixStreams&) = delete;
  bool stdinIsConsole() const override { return stdinTty_; }
  bool stdoutIsConsole() const override { return stdoutTty_; }
  void writeOut(std::span<const std::uint8_t> bytes) override;
  void flushOut() override;
  std::optional<std::uint8_t> readIn() override;
  bool inputReady() override;
  // Standard input is descriptor 0 under POSIX, so the optional is always filled here.
  std::optional<int> inputDescriptor() const override { return 0; }

 private:
  bool stdinTty_;
  bool stdoutTty_;
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t count_ = 0;
  std::size_t position_ = 0;
  std::string held_;  // output not written yet
};

}  // namespace gq::platform
