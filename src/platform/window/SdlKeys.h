#pragma once
#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/Terminal.h"

namespace gq::platform {

// The PC form of a key press, or none: character keys come as typed text,
// and keys the PC keyboard does not report are dropped. Only the left Alt is
// Alt, so that AltGr (reported as the right one) can type characters.
std::optional<KeyEvent> keyOfPress(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod);
// Whether a press with these modifiers stands for its whole key, so that the
// text it may also type is not a key of its own.
bool pressHidesText(Uint16 mod);
// Typed text as keys: each character its code page 437 code; one with no
// code is dropped.
std::vector<KeyEvent> keysOfText(std::string_view utf8);

}  // namespace gq::platform
