#pragma once
#include <optional>
#include <string_view>

#include "platform/Terminal.h"

namespace gq::platform {

// The PC form of a key a terminal reports as a control sequence: the body is
// what follows CSI, the parameters and the final byte. Read are the kitty
// keyboard protocol's `CSI code:shifted:base ; modifiers:event ; text u`, the
// xterm forms it shares (`CSI 1 ; m X`, `CSI n ; m ~`) and xterm's
// modifyOtherKeys form (`CSI 27 ; m ; code ~`). None for a key the PC does
// not report, a key release, and a sequence that is no key at all.
std::optional<KeyEvent> keyOfControlSequence(std::string_view body);

// The PC form of a key a terminal reports after SS3 (ESC O): the keypad in
// application mode (`p`..`y` the digits, `n` `.`, `M` Enter, `k` `m` `j` `o`
// + - * /, `X` =, `l` ,), the cursor keys and F1..F4, each with xterm's
// modifier before the final byte (`2q`, `1;5A`) or none.
std::optional<KeyEvent> keyOfSingleShift(std::string_view body);

// The keypad's final bytes after SS3, in the order of its characters.
inline constexpr std::string_view kKeypadFinals = "pqrstuvwxynojmkMXl";

}  // namespace gq::platform
