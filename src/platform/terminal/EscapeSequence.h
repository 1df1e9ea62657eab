#pragma once
#include <optional>
#include <string_view>

namespace gq::platform {

// The grammar of an escape sequence that names no key, so that it can be
// dropped whole however long it is: a CSI or SS3 to its final byte, a control
// string (OSC, DCS, APC, PM, SOS) to ST or BEL, a mouse report by its length.
class EscapeSequence {
 public:
  enum class Step {
    More,     // the character belongs to it and more follow
    Done,     // the character ends it
    NotPart,  // the character is not part of it; it ended before
  };

  // The sequence that ESC and this character begin; none when they begin
  // none (ESC and a character is then Alt with that character).
  static std::optional<EscapeSequence> startedBy(char32_t introducer);
  // The sequence begun by these characters after ESC, when they begin one
  // and do not end it (as a key code the terminal names for a prefix).
  static std::optional<EscapeSequence> begunBy(std::string_view afterEscape);

  Step feed(char32_t ch);

 private:
  enum class State { ControlStart, Parameters, Intermediates, MouseBytes, String, StringEscape };
  EscapeSequence(State state, bool csi) : state_(state), csi_(csi) {}

  State state_;
  bool csi_;  // a CSI, whose first byte may start a mouse report
  int mouseBytesLeft_ = 0;
};

}  // namespace gq::platform
