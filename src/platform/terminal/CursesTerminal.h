#pragma once
#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/Terminal.h"
#include "platform/terminal/ColourScheme.h"
#include "platform/terminal/TerminalDisplay.h"

struct screen;

namespace gq::platform {

// The 80x25 display and the PC keyboard on a real terminal: ncursesw for the
// terminal's modes and the keys, an own display for what is drawn.
class CursesTerminal : public Terminal {
 public:
  // Takes over the terminal behind the two streams (normally the process's
  // own, or /dev/tty when standard output is redirected).
  CursesTerminal(std::FILE* output, std::FILE* input);
  ~CursesTerminal() override;

  void present(VisibleCells cells, const CursorState& cursor) override;
  void beep() override;
  std::optional<KeyEvent> pollKey() override;
  void waitForKey() override;
  void pause(std::chrono::milliseconds length) override;
  void flushKeys() override;
  void restore() override;

 private:
  ColourMode colourMode() const;
  void setUpKeys();
  // Reads what the terminal sent, decoding it into keys; false on timeout.
  bool readInput(int timeoutMs);
  void decodeChar(wint_t ch);
  void decodeKeyCode(int code);
  void decodeEscape();

  screen* screen_ = nullptr;
  std::FILE* output_;
  bool linuxConsole_ = false;
  bool restored_ = false;
  std::unique_ptr<TerminalDisplay> display_;
  std::chrono::steady_clock::time_point nextBlink_;
  std::deque<KeyEvent> keys_;
  std::map<int, std::optional<KeyEvent>> keyCodes_;
};

}  // namespace gq::platform
