#pragma once
#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <string>

#include "platform/Terminal.h"
#include "platform/terminal/EscapeSequence.h"

struct screen;

namespace gq::platform {

// The 80x25 display and the PC keyboard on a real terminal, through ncursesw.
class CursesTerminal : public Terminal {
 public:
  // Takes over the terminal behind the two streams (normally the process's
  // own, or /dev/tty when standard output is redirected).
  CursesTerminal(std::FILE* output, std::FILE* input);
  ~CursesTerminal() override;

  void present(VisibleCells cells, const CursorState& cursor) override;
  void beep() override;
  std::optional<KeyEvent> pollKey() override;
  void waitForKey(std::optional<int> orReadable) override;
  void pause(std::chrono::milliseconds length) override;
  void flushKeys() override;
  void restore() override;

 private:
  enum class ColourMode { Mono, Eight, Sixteen, Xterm256 };
  struct Drawn {
    char32_t glyph = 0;
    short pair = -1;
    unsigned attrs = 0;
    bool operator==(const Drawn&) const = default;
  };

  void setUpColours();
  void setUpKeys();
  short pairFor(int fg, int bg) const;
  void drawAll();
  void drawCell(int index, bool force);
  void placeCursor();
  void sendCursorShape();
  void layout();
  bool hasBlinkingCells() const;
  // Shows the next blink phase when it is due; the time to the one after,
  // none while nothing blinks.
  std::optional<std::chrono::steady_clock::duration> untilBlink();
  // Reads what the terminal sent, decoding it into keys; false on timeout.
  bool readInput(int timeoutMs);
  void decodeChar(wint_t ch);
  void decodeKeyCode(int code);
  void decodeEscape();
  // Reads the rest of a sequence that names no key and drops it; a character
  // that is not part of it is decoded as input. An introducer that nothing
  // follows at once was typed as Alt with it.
  void dropSequence(EscapeSequence sequence, std::optional<char32_t> introducer);

  screen* screen_ = nullptr;
  std::FILE* output_;
  int inputFd_;
  bool ended_ = false;  // the terminal has gone: its input ended
  ColourMode colours_ = ColourMode::Mono;
  bool utf8_ = false;
  bool linuxConsole_ = false;
  bool restored_ = false;
  std::array<std::uint8_t, kVisibleBytes> cells_{};
  std::array<Drawn, kVisibleBytes / 2> drawn_{};
  CursorState cursor_;
  std::optional<CursorShape> sentShape_;
  bool fits_ = true;
  int originRow_ = 0, originColumn_ = 0;
  bool blinkOn_ = true;
  std::chrono::steady_clock::time_point nextBlink_;
  std::deque<KeyEvent> keys_;
  std::map<int, std::optional<KeyEvent>> keyCodes_;
  // The rest of a mouse report whose start the terminal type names a key.
  std::optional<EscapeSequence> mouseReport_;
};

}  // namespace gq::platform
