#pragma once
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "platform/Terminal.h"

namespace gq::platform {

// An in-memory display and a keyboard fed from a script. When the script
// runs out, the keyboard reports the end of input.
class HeadlessTerminal : public Terminal {
 public:
  void present(VisibleCells cells, const CursorState& cursor) override;
  void beep() override { ++beeps; }
  std::optional<KeyEvent> pollKey() override;
  // A wait with nothing left in the script ends the input. A wait for a
  // descriptor blocks until it can be read (a run with no terminal at all).
  void waitForKey(std::optional<int> orReadable) override;
  void pause(std::chrono::milliseconds) override {}
  void flushKeys() override;
  void restore() override { restored = true; }

  // Script helpers: a text typed key by key, or single events.
  void type(std::string_view text);
  void press(KeyEvent key) { keys.push_back(key); }

  std::deque<KeyEvent> keys;
  // At typing speed a key arrives only once the program waits for it;
  // otherwise the whole script is typed ahead.
  bool typingSpeed = false;
  // Keys typed only once the program has discarded the type-ahead.
  std::deque<KeyEvent> keysAfterFlush;
  std::array<std::uint8_t, kVisibleBytes> shown{};
  CursorState cursor;
  std::vector<CursorState> cursorsAtWaits;  // the cursor shown at each wait
  int presents = 0;
  int beeps = 0;
  int waits = 0;
  int flushes = 0;
  bool restored = false;

 private:
  bool waitedSinceLastKey_ = false;
};

// Standard streams in memory: the console, or redirected to these buffers.
class MemoryStreams : public Streams {
 public:
  bool stdinIsConsole() const override { return inputConsole; }
  bool stdoutIsConsole() const override { return outputConsole; }
  void writeOut(std::span<const std::uint8_t> bytes) override { output.append(bytes.begin(), bytes.end()); }
  std::optional<std::uint8_t> readIn() override;
  bool inputReady() override { return true; }  // the bytes or their end are always there
  std::optional<int> inputDescriptor() const override { return std::nullopt; }

  bool inputConsole = true;
  bool outputConsole = true;
  std::string input;
  std::size_t inputPosition = 0;
  std::string output;
};

}  // namespace gq::platform
