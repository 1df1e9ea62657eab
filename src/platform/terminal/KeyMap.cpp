#include "platform/terminal/KeyMap.h"

#include <string_view>

#include "platform/ScanCodes.h"

namespace gq::platform {
namespace {

KeyEvent offset(std::uint8_t first, int index) { return KeyEvent::extended(static_cast<std::uint8_t>(first + index)); }

}  // namespace

std::optional<KeyEvent> functionKey(int number, int modifier) {
  if (number < 1 || number > 12) return std::nullopt;
  if (number <= 10) {
    const int i = number - 1;
    switch (modifier) {
      case kNoModifier: return offset(scan::F1, i);
      case kShift: return offset(scan::ShiftF1, i);
      case kCtrl: return offset(scan::CtrlF1, i);
      case kAlt: return offset(scan::AltF1, i);
      default: return std::nullopt;
    }
  }
  const int i = number - 11;  // 0 for F11, 1 for F12
  switch (modifier) {
    case kNoModifier: return offset(scan::F11, i);
    case kShift: return offset(scan::ShiftF11, i);
    case kCtrl: return offset(scan::CtrlF11, i);
    case kAlt: return offset(scan::AltF11, i);
    default: return std::nullopt;
  }
}

std::optional<KeyEvent> blockKey(BlockKey key, int modifier) {
  using namespace scan;
  static constexpr std::uint8_t kPlain[] = {Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del};
  // With Ctrl: Home, PgUp, Left, Right, End, PgDn (0: not reported).
  static constexpr std::uint8_t kWithCtrl[] = {CtrlHome, 0, CtrlPgUp, CtrlLeft, CtrlRight, CtrlEnd, 0, CtrlPgDn, 0, 0};
  const auto i = static_cast<std::size_t>(key);
  // Shift leaves the grey keys as they are, as on the PC.
  if (modifier == kNoModifier || modifier == kShift) return KeyEvent::extended(kPlain[i]);
  if (modifier == kCtrl && kWithCtrl[i] != 0) return KeyEvent::extended(kWithCtrl[i]);
  return std::nullopt;
}

std::optional<KeyEvent> altKey(char32_t ch) {
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr std::uint8_t kRowStart[] = {scan::AltQ, scan::AltA, scan::AltZ};
  if (ch >= 'a' && ch <= 'z') ch -= 32;
  for (int r = 0; r < 3; ++r) {
    const std::size_t at = kRows[r].find(static_cast<char>(ch));
    if (ch < 128 && at != std::string_view::npos) return offset(kRowStart[r], static_cast<int>(at));
  }
  if (ch >= '1' && ch <= '9') return offset(scan::Alt1, static_cast<int>(ch - '1'));
  if (ch == '0') return KeyEvent::extended(scan::Alt0);
  if (ch == '-') return KeyEvent::extended(scan::AltMinus);
  if (ch == '=') return KeyEvent::extended(scan::AltEquals);
  return std::nullopt;
}

std::optional<KeyEvent> numberedFunctionKey(int n) {
  if (n < 1 || n > 63) return std::nullopt;
  static constexpr int kModifierOfGroup[] = {kNoModifier, kShift, kCtrl, 6, kAlt, 4};
  return functionKey((n - 1) % 12 + 1, kModifierOfGroup[(n - 1) / 12]);
}

}  // namespace gq::platform
