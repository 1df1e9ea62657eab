#include "platform/terminal/KeyMap.h"

#include <string_view>

namespace gq::platform {

std::optional<KeyEvent> functionKey(int number, int modifier) {
  if (number < 1 || number > 12) return std::nullopt;
  if (number <= 10) {
    switch (modifier) {
      case kNoModifier: return KeyEvent::extended(static_cast<std::uint8_t>(58 + number));
      case kShift: return KeyEvent::extended(static_cast<std::uint8_t>(83 + number));
      case kCtrl: return KeyEvent::extended(static_cast<std::uint8_t>(93 + number));
      case kAlt: return KeyEvent::extended(static_cast<std::uint8_t>(103 + number));
      default: return std::nullopt;
    }
  }
  const int eleven = number - 11;  // 0 for F11, 1 for F12
  switch (modifier) {
    case kNoModifier: return KeyEvent::extended(static_cast<std::uint8_t>(133 + eleven));
    case kShift: return KeyEvent::extended(static_cast<std::uint8_t>(135 + eleven));
    case kCtrl: return KeyEvent::extended(static_cast<std::uint8_t>(137 + eleven));
    case kAlt: return KeyEvent::extended(static_cast<std::uint8_t>(139 + eleven));
    default: return std::nullopt;
  }
}

std::optional<KeyEvent> blockKey(BlockKey key, int modifier) {
  static constexpr std::uint8_t kPlain[] = {71, 72, 73, 75, 77, 79, 80, 81, 82, 83};
  // With Ctrl: Home, PgUp, Left, Right, End, PgDn (0: not reported).
  static constexpr std::uint8_t kWithCtrl[] = {119, 0, 132, 115, 116, 117, 0, 118, 0, 0};
  const auto i = static_cast<std::size_t>(key);
  // Shift leaves the grey keys as they are, as on the PC.
  if (modifier == kNoModifier || modifier == kShift) return KeyEvent::extended(kPlain[i]);
  if (modifier == kCtrl && kWithCtrl[i] != 0) return KeyEvent::extended(kWithCtrl[i]);
  return std::nullopt;
}

std::optional<KeyEvent> altKey(char32_t ch) {
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr std::uint8_t kRowStart[] = {16, 30, 44};
  if (ch >= 'a' && ch <= 'z') ch -= 32;
  for (int r = 0; r < 3; ++r) {
    const std::size_t at = kRows[r].find(static_cast<char>(ch));
    if (ch < 128 && at != std::string_view::npos)
      return KeyEvent::extended(static_cast<std::uint8_t>(kRowStart[r] + at));
  }
  if (ch >= '1' && ch <= '9') return KeyEvent::extended(static_cast<std::uint8_t>(120 + (ch - '1')));
  if (ch == '0') return KeyEvent::extended(129);
  if (ch == '-') return KeyEvent::extended(130);
  if (ch == '=') return KeyEvent::extended(131);
  return std::nullopt;
}

std::optional<KeyEvent> numberedFunctionKey(int n) {
  if (n < 1 || n > 63) return std::nullopt;
  static constexpr int kModifierOfGroup[] = {kNoModifier, kShift, kCtrl, 6, kAlt, 4};
  return functionKey((n - 1) % 12 + 1, kModifierOfGroup[(n - 1) / 12]);
}

}  // namespace gq::platform
