#pragma once
#include <optional>

#include "platform/Terminal.h"

namespace gq::platform {

// The PC's modifiers held with a key.
struct Modifiers {
  bool shift = false, ctrl = false, alt = false;
  // Neither Ctrl nor Alt: Shift alone or nothing.
  bool plain() const { return !ctrl && !alt; }
  bool operator==(const Modifiers&) const = default;
};
inline constexpr Modifiers kShiftOnly{true, false, false}, kCtrlOnly{false, true, false}, kAltOnly{false, false, true};

// Keys of the cursor block, in the order of their PC scan codes.
enum class BlockKey { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del };
// Keys with a meaning of their own and no glyph.
enum class ControlKey { Escape, Enter, Tab, Backspace, PrintScreen, Pause };

// The PC form of a key, or none for a key the PC keyboard does not report.
std::optional<KeyEvent> functionKey(int number, Modifiers m);  // F1..F12, one modifier at most
std::optional<KeyEvent> blockKey(BlockKey key, Modifiers m);  // Shift leaves these keys as they are
std::optional<KeyEvent> controlKey(ControlKey key, Modifiers m);
// Alt with the character of a key's place: the letters row by row, the
// digits, minus and equals.
std::optional<KeyEvent> altKey(char32_t ch);
// Ctrl with the character of a key's place: letters, [ \ ] 6 ^ - _ and
// space give their control codes, 2 and @ the extended key 3.
std::optional<KeyEvent> ctrlKey(char32_t ch);
// A character key held with Ctrl or Alt (not both), by the character of its place.
std::optional<KeyEvent> ctrlOrAltKey(char32_t place, Modifiers m);

}  // namespace gq::platform
