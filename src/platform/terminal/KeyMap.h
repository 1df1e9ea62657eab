#pragma once
#include <optional>

#include "platform/Terminal.h"

namespace gq::platform {

// Keys of the cursor block, in the order of their PC scan codes.
enum class BlockKey { Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del };

// xterm modifier parameters: 1 none, 2 Shift, 3 Alt, 5 Ctrl (others combine).
inline constexpr int kNoModifier = 1, kShift = 2, kAlt = 3, kCtrl = 5;

// The PC form of a key, or none for a key the PC keyboard does not report.
std::optional<KeyEvent> functionKey(int number, int modifier);  // F1..F12
std::optional<KeyEvent> blockKey(BlockKey key, int modifier);
// Alt with a character typed as ESC and the character.
std::optional<KeyEvent> altKey(char32_t ch);
// terminfo's kf1..kf63, numbered the xterm way: 12 keys a modifier.
std::optional<KeyEvent> numberedFunctionKey(int n);

}  // namespace gq::platform
