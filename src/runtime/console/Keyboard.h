#pragma once
#include <optional>

#include "platform/Terminal.h"
#include "runtime/console/TextConsole.h"
#include "runtime/strings/ByteString.h"

namespace gq {

// What a waiting read of the keyboard gives besides keys.
enum class KeyRead {
  Keys,        // readKey's keys: a Break is dropped, the end of input ends the program
  WithEvents,  // the Break and the end of input come back as such
};

// The keyboard: the type-ahead of the terminal, or the bytes of redirected
// standard input, with one key of look-ahead.
class Keyboard {
 public:
  // A wait for a key shows the display first.
  Keyboard(platform::Terminal& terminal, platform::Streams& streams, TextConsole& display);
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // From the keyboard, the oldest waiting key as one or two bytes, or the
  // empty string when none waits. Redirected input gives its next byte,
  // waiting for it to come.
  ByteString readKey();
  // Waits for the next key and takes it, showing the display first.
  platform::KeyEvent nextKey(KeyRead read = KeyRead::Keys);
  // Whether a key is waiting to be read, without taking it.
  bool keyWaiting();
  // Drops the keys typed so far (not the bytes of redirected input).
  void discardTypeAhead();
  // Waits for one key and takes it; the end of input ends the program.
  void takeAnyKey();

  bool inputRedirected() const { return !stdinConsole_; }

 private:
  std::optional<platform::KeyEvent> takeKey();
  platform::KeyEvent waitAndTakeKey();

  platform::Terminal& terminal_;
  platform::Streams& streams_;
  TextConsole& display_;
  bool stdinConsole_;
  std::optional<platform::KeyEvent> lookahead_;
};

}  // namespace gq
