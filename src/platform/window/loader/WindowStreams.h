#pragma once
#include "platform/Terminal.h"

namespace gq::platform {

// With a window the window is the console, whatever standard input and
// output are: keys come from the window and text goes to it.
class WindowStreams : public Streams {
 public:
  bool stdinIsConsole() const override { return true; }
  bool stdoutIsConsole() const override { return true; }
  void writeOut(std::span<const std::uint8_t>) override {}
  std::optional<std::uint8_t> readIn() override { return std::nullopt; }
  bool inputReady() override { return false; }
  std::optional<int> inputDescriptor() const override { return std::nullopt; }
};

}  // namespace gq::platform
