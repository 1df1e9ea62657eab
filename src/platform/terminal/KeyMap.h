#pragma once
#include <optional>

#include "platform/PcKeys.h"

namespace gq::platform {

// The modifiers of an xterm modifier parameter: one more than the bits
// Shift 1, Alt 2, Ctrl 4 (2 Shift, 3 Alt, 5 Ctrl; the others combine).
constexpr Modifiers xtermModifiers(int parameter) {
  const int bits = parameter > 0 ? parameter - 1 : 0;
  return {(bits & 1) != 0, (bits & 4) != 0, (bits & 2) != 0};
}

// terminfo's kf1..kf63, numbered the xterm way: 12 keys a modifier.
std::optional<KeyEvent> numberedFunctionKey(int n);

}  // namespace gq::platform
