#include "runtime/console/Keyboard.h"

#include <utility>

#include "platform/ScanCodes.h"
#include "runtime/errors/ProgramEnd.h"

namespace gq {
namespace {

using platform::KeyEvent;

// The extended keys the keyboard reports.
bool inKeyTable(std::uint8_t code) {
  namespace scan = platform::scan;
  const auto within = [code](std::uint8_t first, std::uint8_t last) { return code >= first && code <= last; };
  switch (code) {
    case scan::CtrlTwo: case scan::ShiftTab:
    case scan::Home: case scan::Up: case scan::PgUp: case scan::Left: case scan::Right:
    case scan::End: case scan::Down: case scan::PgDn: case scan::Ins: case scan::Del:
      return true;
    default:
      return within(scan::AltQ, scan::AltP) || within(scan::AltA, scan::AltL) || within(scan::AltZ, scan::AltM) ||
             within(scan::F1, scan::F10) || within(scan::ShiftF1, scan::AltF12);  // 84..140 all reported
  }
}

// Keys the keyboard reading drops before anyone sees them.
bool droppedFromKeyboard(const KeyEvent& key) {
  if (key.kind != KeyEvent::Kind::Key) return false;
  if (key.length == 2) return !inKeyTable(key.bytes[1]);
  return key.bytes[0] == platform::kDroppedCharacter;
}

// readKey's keys: a Break is dropped, the end of input ends the program.
bool givenByReadKey(const KeyEvent& key) {
  if (key.isEndOfInput()) endProgram();
  return !key.isBreak();
}

}  // namespace

Keyboard::Keyboard(platform::Terminal& terminal, platform::Streams& streams, TextConsole& display)
    : terminal_(terminal), streams_(streams), display_(display), stdinConsole_(streams.stdinIsConsole()) {}

std::optional<KeyEvent> Keyboard::takeKey() {
  if (lookahead_) return std::exchange(lookahead_, std::nullopt);
  if (!stdinConsole_) {
    // The display's keyboard is not the input then: its keys are dropped,
    // and its end (or an end requested) ends the input.
    while (std::optional<KeyEvent> key = terminal_.pollKey())
      if (key->isEndOfInput()) return key;
    if (!streams_.inputReady()) return std::nullopt;
    std::optional<std::uint8_t> byte = streams_.readIn();
    if (!byte) return KeyEvent::endOfInput();
    return KeyEvent::character(*byte);
  }
  while (std::optional<KeyEvent> key = terminal_.pollKey())
    if (!droppedFromKeyboard(*key)) return key;
  return std::nullopt;
}

KeyEvent Keyboard::waitAndTakeKey() {
  for (;;) {
    if (std::optional<KeyEvent> key = takeKey()) return *key;
    display_.present();
    terminal_.waitForKey(stdinConsole_ ? std::nullopt : streams_.inputDescriptor());
  }
}

bool Keyboard::keyWaiting() {
  if (!lookahead_) lookahead_ = takeKey();
  return lookahead_.has_value();
}

ByteString Keyboard::readKey() {
  for (;;) {
    // Redirected input gives its next byte, however long it takes to come.
    std::optional<KeyEvent> key = stdinConsole_ ? takeKey() : waitAndTakeKey();
    if (!key) return ByteString();
    if (givenByReadKey(*key)) return key->text();
  }
}

KeyEvent Keyboard::nextKey(KeyRead read) {
  for (;;) {
    const KeyEvent key = waitAndTakeKey();
    if (read == KeyRead::WithEvents || givenByReadKey(key)) return key;
  }
}

void Keyboard::discardTypeAhead() {
  if (!stdinConsole_) return;
  lookahead_.reset();
  terminal_.flushKeys();
}

void Keyboard::takeAnyKey() {
  if (nextKey(KeyRead::WithEvents).isEndOfInput()) endProgram();
}

}  // namespace gq
