/*
 * Plays a scripted keyboard and records what the program shows, so that a run needs no real
 * terminal. Keys leave the front of one queue, and waits and flushes decide when more become
 * available.
 */
#include "platform/headless/HeadlessTerminal.h"

#include <poll.h>

#include <algorithm>

#include "platform/Signals.h"

namespace gq::platform {

void HeadlessTerminal::present(VisibleCells cells, const CursorState& state) {
  std::copy(cells.begin(), cells.end(), shown.begin());
  cursor = state;
  ++presents;
}

std::optional<KeyEvent> HeadlessTerminal::pollKey() {
  // At typing speed each key needs a wait of its own; a wait on a descriptor returns before
  // setting the flag and releases none.
  if (keys.empty() || (typingSpeed && !waitedSinceLastKey_)) return std::nullopt;
  waitedSinceLastKey_ = false;
  KeyEvent key = keys.front();
  keys.pop_front();
  return key;
}

void HeadlessTerminal::waitForKey(std::optional<int> orReadable) {
  ++waits;
  cursorsAtWaits.push_back(cursor);
  if (orReadable) {
    // An end request (a signal, the idle time) ends it too, even one that
    // comes just before the poll.
    const HeldSignals held;
    if (endRequested()) return;
    pollfd watched{*orReadable, POLLIN, 0};
    ppoll(&watched, 1, nullptr, &held.duringWait);
    return;
  }
  waitedSinceLastKey_ = true;
  // Queued like a key, so the next pollKey delivers it.
  if (keys.empty()) keys.push_back(KeyEvent::endOfInput());
}

void HeadlessTerminal::flushKeys() {
  ++flushes;
  keys.clear();
  // The queue was just emptied, so the swap also leaves keysAfterFlush empty and a second flush
  // adds nothing.
  keys.swap(keysAfterFlush);
}

void HeadlessTerminal::type(std::string_view text) {
  for (char c : text) keys.push_back(KeyEvent::character(static_cast<std::uint8_t>(c)));
}

std::optional<std::uint8_t> MemoryStreams::readIn() {
  if (inputPosition >= input.size()) return std::nullopt;
  return static_cast<std::uint8_t>(input[inputPosition++]);
}

}  // namespace gq::platform
