#pragma once
#include <termios.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Terminal.h"
#include "platform/terminal/ColourScheme.h"
#include "platform/terminal/EscapeSequence.h"
#include "platform/terminal/KeyboardModes.h"
#include "platform/terminal/TerminalDisplay.h"
#include "platform/terminal/Utf8Bytes.h"

struct screen;

namespace gq::platform {

class HeldSignals;
class TerminalQuery;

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
  void waitForKey(std::optional<int> orReadable) override;
  void pause(std::chrono::milliseconds length) override;
  void flushKeys() override;
  void restore() override;
  // No key for this long ends the input, as a terminal that has gone.
  void setIdleLimit(std::chrono::seconds limit);
  // Whether the pictures were drawn with ASCII look-alikes, and whether the
  // terminal said it decodes UTF-8 (none: it did not say).
  bool drewLookAlikes() const { return !display_->utf8(); }
  std::optional<bool> terminalDecodesUtf8() const { return terminalUtf8_; }

 private:
  ColourMode colourMode() const;
  bool colourChosen() const;
  CursorLook cursorLook(std::optional<int> reportedStyle, const std::optional<std::string>& reportedColour) const;
  void adoptAnswer(const TerminalQuery& answer);
  void undoSetUp(const std::optional<termios>& shellModes) noexcept;
  void leaveTerminal() noexcept;
  void setUpKeys();
  // Shows the next blink phase when it is due; the time to the one after,
  // none while nothing blinks.
  std::optional<std::chrono::steady_clock::duration> untilBlink();
  // Reads what the terminal sent, decoding it into keys; false on timeout.
  bool readInput(int timeoutMs);
  int readChar(wint_t* ch);
  void decodeChar(wint_t ch);
  void decodeKeyCode(int code);
  void decodeEscape();
  // Reads the rest of a sequence and acts on it: a key it reports, a reply
  // to the start-up question; any other is dropped whole. A character that
  // is not part of it is decoded as input. An introducer that nothing
  // follows at once was typed as Alt with it.
  void readSequence(EscapeSequence sequence, std::optional<char32_t> introducer);
  void takeSequence(char32_t introducer, std::string_view body);
  // Asks the terminal what it can report. The replies are waited for (no
  // longer than the deadline) only at the first wait for a key, so the first
  // picture is drawn meanwhile; then what they say is switched on. Without
  // `wait`, only when the replies are in or the deadline has passed.
  void askTerminal(bool askVersion);
  // At the end (`leaving`) the replies are only read, so that none reaches
  // the shell: nothing they say is switched on.
  void awaitAnswer(bool wait, bool leaving = false);

  screen* screen_ = nullptr;
  std::FILE* output_;
  int inputFd_;
  bool ended_ = false;  // the terminal has gone: its input ended
  bool drained_ = false;  // the last read found nothing: more can come only through the terminal
  bool linuxConsole_ = false;
  bool localeUtf8_ = false;
  bool byteLocale_ = false;  // one byte a character
  std::optional<bool> terminalUtf8_;
  std::optional<Utf8Bytes> typedUtf8_;  // where the keys' bytes are UTF-8 (read one at a time)
  Capabilities caps_;
  bool restored_ = false;
  std::unique_ptr<TerminalDisplay> display_;
  std::chrono::steady_clock::time_point nextBlink_;
  const HeldSignals* heldInWait_ = nullptr;  // the key wait's, while it runs
  std::optional<std::chrono::seconds> idleLimit_;
  std::chrono::steady_clock::time_point lastInput_;
  std::deque<KeyEvent> keys_;
  std::map<int, std::optional<KeyEvent>> keyCodes_;
  // The rest of a mouse report whose start the terminal type names a key.
  std::optional<EscapeSequence> mouseReport_;
  TerminalQuery* query_ = nullptr;  // while the start-up question waits for replies
  std::unique_ptr<TerminalQuery> question_;  // asked, its replies not yet awaited
  std::chrono::steady_clock::time_point answerDeadline_;
  KeyboardModes keyboard_;
};

}  // namespace gq::platform
