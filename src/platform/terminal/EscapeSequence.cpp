/*
 * Recognises where an escape sequence ends, one character at a time, without storing its text.
 * startedBy picks the first state from the character after ESC, and feed then moves through the
 * states until it reports Done or NotPart. Neither result resets the state, so the next sequence
 * needs a new object.
 */
#include "platform/terminal/EscapeSequence.h"

namespace gq::platform {
namespace {

constexpr char32_t kBell = 7, kEscape = 27, kStringTerminator = 0x9C;
constexpr int kX10MouseBytes = 3;  // button, column, row

bool parameterByte(char32_t ch) { return ch >= 0x30 && ch <= 0x3F; }
bool intermediateByte(char32_t ch) { return ch >= 0x20 && ch <= 0x2F; }
bool finalByte(char32_t ch) { return ch >= 0x40 && ch <= 0x7E; }

}  // namespace

std::optional<EscapeSequence> EscapeSequence::startedBy(char32_t introducer) {
  switch (introducer) {
    case '[': return EscapeSequence(State::ControlStart, true);
    // With csi_ false, an M straight after O is an ordinary final byte, not the start of a mouse
    // report.
    case 'O': return EscapeSequence(State::ControlStart, false);
    case ']': case 'P': case '_': case '^': case 'X': return EscapeSequence(State::String, false);
    default: return std::nullopt;
  }
}

std::optional<EscapeSequence> EscapeSequence::begunBy(std::string_view afterEscape) {
  if (afterEscape.empty()) return std::nullopt;
  // The unsigned cast keeps bytes above 127 in 128 to 255; a negative char would become a huge
  // char32_t.
  std::optional<EscapeSequence> sequence = startedBy(static_cast<unsigned char>(afterEscape[0]));
  // A prefix must still be open at its end: "[M" is returned awaiting three bytes, while "[A" is
  // already complete and gives none.
  for (std::size_t i = 1; sequence && i < afterEscape.size(); ++i)
    if (sequence->feed(static_cast<unsigned char>(afterEscape[i])) != Step::More) return std::nullopt;
  return sequence;
}

EscapeSequence::Step EscapeSequence::feed(char32_t ch) {
  switch (state_) {
    case State::ControlStart:
      if (csi_ && ch == 'M') {  // CSI M and three bytes: an X10 mouse report
        state_ = State::MouseBytes;
        mouseBytesLeft_ = kX10MouseBytes;
        return Step::More;
      }
      state_ = State::Parameters;
      return feed(ch);
    case State::Parameters:
      if (parameterByte(ch)) return Step::More;
      [[fallthrough]];
    case State::Intermediates:
      if (intermediateByte(ch)) {
        // From here on parameter bytes are refused, so a digit after an intermediate gives
        // NotPart.
        state_ = State::Intermediates;
        return Step::More;
      }
      return finalByte(ch) ? Step::Done : Step::NotPart;
    case State::MouseBytes:
      // Counted without looking at the value, so even an ESC here is data: the count goes 2, 1, 0
      // and the third byte ends it.
      return --mouseBytesLeft_ > 0 ? Step::More : Step::Done;
    case State::String:
      if (ch == kBell || ch == kStringTerminator) return Step::Done;
      if (ch == kEscape) state_ = State::StringEscape;
      return Step::More;
    case State::StringEscape:
      return ch == '\\' ? Step::Done : Step::NotPart;
  }
  return Step::NotPart;
}

}  // namespace gq::platform
