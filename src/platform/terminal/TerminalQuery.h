#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "platform/terminal/KeyboardModes.h"

namespace gq::platform {

// The question put to the terminal at start: does it speak the kitty keyboard
// protocol (`CSI ? u`), and, when asked for, is it xterm itself (XTVERSION).
// A primary device attributes request (`CSI c`) goes last: every terminal
// answers it, so its reply ends the replies. Without it within the deadline
// the answer is no, and replies that come later are dropped as sequences that
// name no key.
class TerminalQuery {
 public:
  static constexpr std::chrono::milliseconds kDeadline{100};

  explicit TerminalQuery(bool askVersion);
  const std::string& request() const { return request_; }
  // A sequence the terminal sent: a control sequence (introducer '[', the
  // body its parameters and final byte) or a device control string ('P', the
  // body its text and terminator). True when it was a reply to the question.
  bool take(char32_t introducer, std::string_view body);
  // The device attributes came: no more replies to wait for.
  bool answered() const { return answered_; }
  // The key reporting to switch on for the replies seen so far: the kitty
  // protocol's flags, or else xterm's modifyOtherKeys on xterm; none else.
  ModeSwitch keyboardModes() const;

 private:
  bool askVersion_;
  std::string request_;
  bool answered_ = false;
  bool kitty_ = false;
  bool xterm_ = false;
};

// What is known of a terminal before it is asked.
struct TerminalFacts {
  std::string_view term;             // TERM
  const char* identify = nullptr;    // terminfo's identification request (u9), null when it has none
  std::string_view setting;          // GLIMMERQUILL_QUERY
};

// Whether the question is worth its deadline: not on the Linux console (it
// has neither protocol, so its answer is known), nor where terminfo names an
// identification request other than the device attributes or DECID (such a
// terminal never answers `CSI c`), nor with GLIMMERQUILL_QUERY=no.
bool worthAsking(const TerminalFacts& facts);

}  // namespace gq::platform
