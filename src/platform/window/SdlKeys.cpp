#include "platform/window/SdlKeys.h"

#include <cstdint>

#include "platform/Glyphs.h"
#include "platform/ScanCodes.h"
#include "platform/Utf8.h"

namespace gq::platform {
namespace {

// PC scan codes, the second byte of an extended key.
namespace scan = platform::scan;

// Character codes of control keys.
constexpr std::uint8_t kBackspace = 8, kTab = 9, kLineFeed = 10, kEnter = 13, kEscape = 27, kCtrlBackspace = 127;

struct Modifiers {
  bool shift, ctrl, alt;
};

KeyEvent extended(std::uint8_t code) { return KeyEvent::extended(code); }

std::optional<KeyEvent> functionKey(int number, Modifiers m) {
  const int count = m.shift + m.ctrl + m.alt;
  if (count > 1) return std::nullopt;
  const int n = number - 1;
  if (number <= 10) {
    const std::uint8_t base = m.shift ? scan::ShiftF1 : m.ctrl ? scan::CtrlF1 : m.alt ? scan::AltF1 : scan::F1;
    return extended(static_cast<std::uint8_t>(base + n));
  }
  const std::uint8_t base = m.shift ? scan::ShiftF11 : m.ctrl ? scan::CtrlF11 : m.alt ? scan::AltF11 : scan::F11;
  return extended(static_cast<std::uint8_t>(base + n - 10));
}

// The cursor block and, with Num Lock off, its keypad twins.
std::optional<KeyEvent> blockKey(SDL_Keycode sym, bool numLock, Modifiers m) {
  struct Block {
    SDL_Keycode key, keypad;
    std::uint8_t plain, withCtrl;  // 0: not reported
  };
  static constexpr Block kBlock[] = {
      {SDLK_HOME, SDLK_KP_7, scan::Home, scan::CtrlHome},   {SDLK_UP, SDLK_KP_8, scan::Up, 0},
      {SDLK_PAGEUP, SDLK_KP_9, scan::PgUp, scan::CtrlPgUp}, {SDLK_LEFT, SDLK_KP_4, scan::Left, scan::CtrlLeft},
      {SDLK_RIGHT, SDLK_KP_6, scan::Right, scan::CtrlRight}, {SDLK_END, SDLK_KP_1, scan::End, scan::CtrlEnd},
      {SDLK_DOWN, SDLK_KP_2, scan::Down, 0},                {SDLK_PAGEDOWN, SDLK_KP_3, scan::PgDn, scan::CtrlPgDn},
      {SDLK_INSERT, SDLK_KP_0, scan::Ins, 0},               {SDLK_DELETE, SDLK_KP_PERIOD, scan::Del, 0},
  };
  for (const Block& b : kBlock) {
    if (sym != b.key && (sym != b.keypad || numLock)) continue;
    if (m.alt) return std::nullopt;
    if (m.ctrl) return b.withCtrl ? std::optional(extended(b.withCtrl)) : std::nullopt;
    return extended(b.plain);  // Shift leaves the grey keys as they are
  }
  return std::nullopt;
}

// Alt with a letter gives the letter key's scan code, by its place on the keyboard.
std::optional<KeyEvent> altLetter(char letter) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t kRowStart[] = {scan::AltQ, scan::AltA, scan::AltZ};
  for (int r = 0; r < 3; ++r)
    if (std::size_t at = kRows[r].find(letter); at != std::string_view::npos)
      return extended(static_cast<std::uint8_t>(kRowStart[r] + at));
  return std::nullopt;
}

// The letter a key stands for: its own, or where a layout has no Latin
// letters there, the letter of its place.
char letterOf(SDL_Keycode sym, SDL_Scancode scancode) {
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<char>(sym);
  if (sym >= 128 && scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
  return 0;
}

}  // namespace

bool pressHidesText(Uint16 mod) { return (mod & (KMOD_CTRL | KMOD_LALT)) != 0; }

std::optional<KeyEvent> keyOfPress(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod) {
  const Modifiers m{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_LALT) != 0};
  if (scancode == SDL_SCANCODE_PAUSE) return m.ctrl ? std::optional(KeyEvent::breakKey()) : std::nullopt;
  if (scancode == SDL_SCANCODE_PRINTSCREEN) return m.ctrl ? std::optional(extended(scan::CtrlPrtSc)) : std::nullopt;
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return functionKey(static_cast<int>(sym - SDLK_F1) + 1, m);
  if (std::optional<KeyEvent> block = blockKey(sym, (mod & KMOD_NUM) != 0, m)) return block;

  switch (sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER:
      if (m.alt) return std::nullopt;
      return KeyEvent::character(m.ctrl ? kLineFeed : kEnter);
    case SDLK_ESCAPE: return m.alt ? std::nullopt : std::optional(KeyEvent::character(kEscape));
    case SDLK_BACKSPACE:
      if (m.alt) return std::nullopt;
      return KeyEvent::character(m.ctrl ? kCtrlBackspace : kBackspace);
    case SDLK_TAB:
      if (m.shift && !m.ctrl && !m.alt) return extended(scan::ShiftTab);
      if (m.ctrl || m.alt) return std::nullopt;
      return KeyEvent::character(kTab);
    case SDLK_SPACE:
      if (m.ctrl || m.alt) return KeyEvent::character(' ');
      return std::nullopt;
    default: break;
  }

  if (const char letter = letterOf(sym, scancode)) {
    if (m.alt) return altLetter(letter);
    if (m.ctrl) return KeyEvent::character(static_cast<std::uint8_t>(letter - 'a' + 1));
    return std::nullopt;
  }
  if (sym >= SDLK_0 && sym <= SDLK_9) {
    const int digit = static_cast<int>(sym - SDLK_0);
    if (m.alt) return extended(digit == 0 ? scan::Alt0 : static_cast<std::uint8_t>(scan::Alt1 + digit - 1));
    if (m.ctrl && digit == 2) return extended(scan::CtrlTwo);
    if (m.ctrl && digit == 6) return KeyEvent::character(30);  // Ctrl-^
    return std::nullopt;
  }
  if (m.alt) {
    if (sym == SDLK_MINUS) return extended(scan::AltMinus);
    if (sym == SDLK_EQUALS) return extended(scan::AltEquals);
    return std::nullopt;
  }
  if (m.ctrl) {
    switch (sym) {
      case SDLK_LEFTBRACKET: return KeyEvent::character(27);
      case SDLK_BACKSLASH: return KeyEvent::character(28);
      case SDLK_RIGHTBRACKET: return KeyEvent::character(29);
      case SDLK_MINUS: return KeyEvent::character(31);  // Ctrl-_
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

std::vector<KeyEvent> keysOfText(std::string_view utf8) {
  std::vector<KeyEvent> keys;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> ch = decodeUtf8(utf8, at);
    if (!ch) continue;
    if (std::optional<std::uint8_t> code = codeOfGlyph(*ch)) keys.push_back(KeyEvent::character(*code));
  }
  return keys;
}

}  // namespace gq::platform
