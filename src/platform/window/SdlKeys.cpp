/*
 * Translates SDL key presses and typed text into the program's key events. A press goes to
 * keyOfPress, which tries named keys first and characters only with a modifier; plain characters
 * are left to keysOfText. The window's event handler uses pressHidesText and the result of
 * keyOfPress to drop the text that follows a press already dealt with, so one stroke does not
 * count twice.
 */
#include "platform/window/SdlKeys.h"

#include <cstdint>

#include "platform/Glyphs.h"
#include "platform/PcKeys.h"
#include "platform/Utf8.h"

namespace gq::platform {
namespace {

// The cursor block and, with Num Lock off, its keypad twins.
std::optional<BlockKey> blockKeyOf(SDL_Keycode sym, bool numLock) {
  struct Block {
    SDL_Keycode key, keypad;
    BlockKey block;
  };
  static constexpr Block kBlock[] = {
      {SDLK_HOME, SDLK_KP_7, BlockKey::Home},   {SDLK_UP, SDLK_KP_8, BlockKey::Up},
      {SDLK_PAGEUP, SDLK_KP_9, BlockKey::PgUp}, {SDLK_LEFT, SDLK_KP_4, BlockKey::Left},
      {SDLK_RIGHT, SDLK_KP_6, BlockKey::Right}, {SDLK_END, SDLK_KP_1, BlockKey::End},
      {SDLK_DOWN, SDLK_KP_2, BlockKey::Down},   {SDLK_PAGEDOWN, SDLK_KP_3, BlockKey::PgDn},
      {SDLK_INSERT, SDLK_KP_0, BlockKey::Ins},  {SDLK_DELETE, SDLK_KP_PERIOD, BlockKey::Del},
  };
  // With Num Lock on a keypad key matches nothing here, and its digit arrives as typed text.
  for (const Block& b : kBlock)
    if (sym == b.key || (sym == b.keypad && !numLock)) return b.block;
  return std::nullopt;
}

std::optional<ControlKey> controlKeyOf(SDL_Keycode sym, SDL_Scancode scancode) {
  // These two go by their place on the keyboard, whatever keycode comes with them.
  if (scancode == SDL_SCANCODE_PAUSE) return ControlKey::Pause;
  if (scancode == SDL_SCANCODE_PRINTSCREEN) return ControlKey::PrintScreen;
  switch (sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: return ControlKey::Enter;
    case SDLK_ESCAPE: return ControlKey::Escape;
    case SDLK_BACKSPACE: return ControlKey::Backspace;
    case SDLK_TAB: return ControlKey::Tab;
    default: return std::nullopt;
  }
}

// The letter a key stands for: its own, or where a layout has no Latin
// letters there, the letter of its place.
char letterOf(SDL_Keycode sym, SDL_Scancode scancode) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<char>(sym);
  // On a Russian layout the key at A has the keycode 0x444, so it gives 'a' and Ctrl+A still
  // works. A keycode below 128 is left alone, as the layout has an ASCII character there.
  if (sym >= 128 && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  return 0;
}

}  // namespace

bool pressHidesText(Uint16 mod) { return (mod & (KMOD_CTRL | KMOD_LALT)) != 0; }

std::optional<KeyEvent> keyOfPress(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod) {
  const Modifiers m{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_LALT) != 0};
  if (const std::optional<ControlKey> key = controlKeyOf(sym, scancode)) return controlKey(*key, m);
  // SDL numbers F1 to F12 consecutively, so the difference plus one is the key's number.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return functionKey(static_cast<int>(sym - SDLK_F1) + 1, m);
  if (const std::optional<BlockKey> key = blockKeyOf(sym, (mod & KMOD_NUM) != 0)) return blockKey(*key, m);
  // Character keys come as typed text, except with Ctrl or Alt.
  if (m.plain()) return std::nullopt;
  if (const char letter = letterOf(sym, scancode)) return ctrlOrAltKey(static_cast<char32_t>(letter), m);
  // For these keys SDL's keycode is the unshifted ASCII character, so it can be passed on as it
  // is.
  if ((sym >= SDLK_0 && sym <= SDLK_9) || sym == SDLK_MINUS || sym == SDLK_EQUALS || sym == SDLK_SPACE ||
      sym == SDLK_LEFTBRACKET || sym == SDLK_BACKSLASH || sym == SDLK_RIGHTBRACKET)
    return ctrlOrAltKey(static_cast<char32_t>(sym), m);
  // No event, yet with Ctrl or the left Alt pressHidesText still holds, so the key's text is
  // dropped as well.
  return std::nullopt;
}

std::vector<KeyEvent> keysOfText(std::string_view utf8) {
  std::vector<KeyEvent> keys;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> ch = decodeUtf8(utf8, at);
    // The loop has no step of its own: decodeUtf8 has to move `at` forward even when it gives
    // none, or malformed text would hold it here.
    if (!ch) continue;
    if (std::optional<std::uint8_t> code = codeOfGlyph(*ch)) keys.push_back(KeyEvent::character(*code));
  }
  return keys;
}

}  // namespace gq::platform
