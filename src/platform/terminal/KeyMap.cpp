#include "platform/terminal/KeyMap.h"

namespace gq::platform {

std::optional<KeyEvent> numberedFunctionKey(int n) {
  if (n < 1 || n > 63) return std::nullopt;
  // The xterm parameters of the groups: none, Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift.
  static constexpr int kModifierOfGroup[] = {1, 2, 5, 6, 3, 4};
  return functionKey((n - 1) % 12 + 1, xtermModifiers(kModifierOfGroup[(n - 1) / 12]));
}

}  // namespace gq::platform
