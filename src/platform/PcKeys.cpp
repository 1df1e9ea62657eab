/*
 * Turns a key and its held modifiers into the PC's key event, either a character code or an
 * extended scan code, and gives none for combinations the PC does not report. Function keys and
 * Alt letters or digits are computed as an offset from the first code of a run, so they rely on
 * those runs being consecutive in the scan code header. The functions keep no state.
 */
#include "platform/PcKeys.h"

#include <string_view>

#include "platform/ScanCodes.h"

namespace gq::platform {
namespace {

KeyEvent offset(std::uint8_t first, int index) { return KeyEvent::extended(static_cast<std::uint8_t>(first + index)); }

}  // namespace

std::optional<KeyEvent> functionKey(int number, Modifiers m) {
  if (number < 1 || number > 12 || m.shift + m.ctrl + m.alt > 1) return std::nullopt;
  const bool low = number <= 10;
  // F11 and F12 have runs of their own, so they count from 11: Ctrl with F12 gives i = 1 and 137 +
  // 1 = 138.
  const int i = low ? number - 1 : number - 11;
  if (m.shift) return offset(low ? scan::ShiftF1 : scan::ShiftF11, i);
  if (m.ctrl) return offset(low ? scan::CtrlF1 : scan::CtrlF11, i);
  if (m.alt) return offset(low ? scan::AltF1 : scan::AltF11, i);
  return offset(low ? scan::F1 : scan::F11, i);
}

std::optional<KeyEvent> blockKey(BlockKey key, Modifiers m) {
  using namespace scan;
  // Both tables are indexed by the BlockKey value, so their order must follow that enum.
  static constexpr std::uint8_t kPlain[] = {Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del};
  // With Ctrl: Home, PgUp, Left, Right, End, PgDn (0: not reported).
  static constexpr std::uint8_t kWithCtrl[] = {CtrlHome, 0, CtrlPgUp, CtrlLeft, CtrlRight, CtrlEnd, 0, CtrlPgDn, 0, 0};
  const auto i = static_cast<std::size_t>(key);
  if (m.plain()) return KeyEvent::extended(kPlain[i]);
  // The comparison covers all three modifiers, so Ctrl with Shift gives none, as does Alt.
  if (m == kCtrlOnly && kWithCtrl[i] != 0) return KeyEvent::extended(kWithCtrl[i]);
  return std::nullopt;
}

std::optional<KeyEvent> controlKey(ControlKey key, Modifiers m) {
  // Shift is not looked at: Ctrl+Shift+Enter gives 10, just as Ctrl+Enter does.
  const bool ctrlAlone = m.ctrl && !m.alt;
  switch (key) {
    case ControlKey::Escape: return m.plain() ? std::optional(KeyEvent::character(27)) : std::nullopt;
    case ControlKey::Enter:
      if (m.plain()) return KeyEvent::character(13);
      return ctrlAlone ? std::optional(KeyEvent::character(10)) : std::nullopt;
    case ControlKey::Tab:
      if (!m.plain()) return std::nullopt;
      return m.shift ? KeyEvent::extended(scan::ShiftTab) : KeyEvent::character(9);
    case ControlKey::Backspace:
      if (m.plain()) return KeyEvent::character(8);
      return ctrlAlone ? std::optional(KeyEvent::character(127)) : std::nullopt;
    case ControlKey::PrintScreen:
      return m == kCtrlOnly ? std::optional(KeyEvent::extended(scan::CtrlPrtSc)) : std::nullopt;
    case ControlKey::Pause:  // Ctrl with it is the PC's Break
      return m == kCtrlOnly ? std::optional(KeyEvent::breakKey()) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<KeyEvent> altKey(char32_t ch) {
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr std::uint8_t kRowStart[] = {scan::AltQ, scan::AltA, scan::AltZ};
  if (ch >= 'a' && ch <= 'z') ch -= 32;
  for (int r = 0; r < 3; ++r) {
    const std::size_t at = kRows[r].find(static_cast<char>(ch));
    // The cast keeps only the low byte, so U+0151 would be found as Q; the test below 128 rejects
    // it. For 'd', row 1 and place 2 give 30 + 2 = 32.
    if (ch < 128 && at != std::string_view::npos) return offset(kRowStart[r], static_cast<int>(at));
  }
  if (ch >= '1' && ch <= '9') return offset(scan::Alt1, static_cast<int>(ch - '1'));
  if (ch == '0') return KeyEvent::extended(scan::Alt0);
  if (ch == '-') return KeyEvent::extended(scan::AltMinus);
  if (ch == '=') return KeyEvent::extended(scan::AltEquals);
  return std::nullopt;
}

std::optional<KeyEvent> ctrlKey(char32_t ch) {
  if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
  // Either case gives 1..26, so Ctrl+M is 13, the same event as Enter.
  if (ch >= 'a' && ch <= 'z') return KeyEvent::character(static_cast<std::uint8_t>(ch - 'a' + 1));
  switch (ch) {
    case ' ': return KeyEvent::character(32);
    case '[': return KeyEvent::character(27);
    case '\\': return KeyEvent::character(28);
    case ']': return KeyEvent::character(29);
    case '6': case '^': return KeyEvent::character(30);
    case '-': case '_': return KeyEvent::character(31);
    case '2': case '@': return KeyEvent::extended(scan::CtrlTwo);
    default: return std::nullopt;
  }
}

std::optional<KeyEvent> ctrlOrAltKey(char32_t place, Modifiers m) {
  // Equal means both or neither is held; Shift plays no part.
  if (m.ctrl == m.alt) return std::nullopt;
  if (m.ctrl) return ctrlKey(place);
  return altKey(place);
}

}  // namespace gq::platform
