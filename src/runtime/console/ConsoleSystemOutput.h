#pragma once
#include "platform/Terminal.h"
#include "runtime/console/Keyboard.h"
#include "runtime/console/TextConsole.h"
#include "runtime/errors/SystemOutput.h"

namespace gq {

// The system's own output and key waits, as the reports use them, over the
// text console and the keyboard.
class ConsoleSystemOutput : public SystemOutput {
 public:
  ConsoleSystemOutput(TextConsole& display, Keyboard& keyboard, platform::Terminal& terminal)
      : display_(display), keyboard_(keyboard), terminal_(terminal) {}

  void writeSystemChar(std::uint8_t c) override { display_.writeSystemChar(c); }
  void systemLineEnd() override { display_.systemLineEnd(); }
  bool streamsAreConsole() const override { return !keyboard_.inputRedirected() && !display_.outputRedirected(); }
  void shortPause() override;
  void discardTypeAhead() override { keyboard_.discardTypeAhead(); }
  void takeAnyKey() override { keyboard_.takeAnyKey(); }

 private:
  TextConsole& display_;
  Keyboard& keyboard_;
  platform::Terminal& terminal_;
};

}  // namespace gq
