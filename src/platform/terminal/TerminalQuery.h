#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Colours.h"
#include "platform/terminal/KeyboardModes.h"

namespace gq::platform {

// The question put to the terminal at start, in one round trip:
// - does it speak the kitty keyboard protocol (`CSI ? u`), and, when asked
//   for, is it xterm itself (XTVERSION);
// - its cursor style (DECRQSS of DECSCUSR), to be given back at the end;
// - its colours: a direct colour is set and read back (DECRQSS of SGR), the
//   attributes reset after; and whether it has RGB (XTGETTCAP);
// - its cursor colour (OSC 12), to be given back at the end;
// - whether it decodes UTF-8: a two-byte character written at the first
//   column of a row, then the cursor position asked (CPR) and the character
//   overwritten; without a place for it, this is not asked.
// A primary device attributes request (`CSI c`) goes last: every terminal
// answers it, so its reply ends the replies. Without it within the deadline
// the answer is no, and replies that come later are dropped as sequences that
// name no key.
class TerminalQuery {
 public:
  static constexpr std::chrono::milliseconds kDeadline{100};
  // The colour set and read back, and the row (1-based) the character is written on:
  // a position report of the first row would be a modified F3.
  static constexpr std::uint32_t kProbeColour = 0x010203;
  static constexpr int kProbeRow = 2;

  // `probeRow`: the move to the first column of kProbeRow; `reset`: what
  // resets the attributes (sgr0). Without `askStatus` the questions in
  // device control strings (DECRQSS, XTGETTCAP) are left out: GNU screen
  // writes such a string's text to the terminal outside.
  explicit TerminalQuery(bool askVersion, std::string_view probeRow = {}, std::string_view reset = "\033[m",
                         bool askStatus = true);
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
  // What the replies showed of the colours; none where they showed nothing.
  std::optional<ColourMode> colours() const;
  // Whether the character took one column (UTF-8) or two; none without a report.
  std::optional<bool> decodesUtf8() const { return utf8_; }
  // The cursor style (DECSCUSR's number) the terminal had.
  std::optional<int> cursorStyle() const { return cursorStyle_; }
  // The cursor colour it had, as it named it ("rgb:cccc/cccc/cccc").
  const std::optional<std::string>& cursorColour() const { return cursorColour_; }

 private:
  bool takeControlString(std::string_view body);
  bool takeStatus(std::string_view text);

  bool askVersion_;
  bool askUtf8_;
  bool askStatus_;
  std::string request_;
  bool answered_ = false;
  bool kitty_ = false;
  bool xterm_ = false;
  // The status requests not yet answered, in the order asked.
  bool styleAsked_, sgrAsked_;
  std::optional<ColourMode> reported_;
  bool rgb_ = false;
  std::optional<bool> utf8_;
  std::optional<int> cursorStyle_;
  std::optional<std::string> cursorColour_;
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
