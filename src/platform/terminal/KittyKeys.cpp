#include "platform/terminal/KittyKeys.h"

#include <array>
#include <charconv>

#include "platform/Glyphs.h"
#include "platform/ScanCodes.h"
#include "platform/terminal/KeyMap.h"

namespace gq::platform {
namespace {

// The numbers of a sequence: up to three fields split at ';', each of up to
// three sub-fields split at ':'; 0 stands for an empty or missing one.
using Field = std::array<unsigned, 3>;
using Fields = std::array<Field, 3>;

std::optional<Fields> fieldsOf(std::string_view parameters) {
  Fields fields{};
  std::size_t field = 0, part = 0;
  const char* at = parameters.data();
  const char* end = at + parameters.size();
  while (at < end) {
    if (*at == ';') {
      if (++field == fields.size()) return std::nullopt;
      part = 0;
      ++at;
    } else if (*at == ':') {
      if (++part == Field{}.size()) return std::nullopt;
      ++at;
    } else {
      auto [next, error] = std::from_chars(at, end, fields[field][part]);
      if (error != std::errc()) return std::nullopt;  // a private marker, an intermediate, an overflow
      at = next;
    }
  }
  return fields;
}

// kitty's modifier bits; the parameter is one more than them.
constexpr unsigned kShiftBit = 1, kAltBit = 2, kCtrlBit = 4, kPcBits = 7, kLockBits = 64 | 128;
constexpr unsigned kReleaseEvent = 3;

// The xterm modifier parameter of the PC's modifiers, none for one the PC
// does not have (Super, Hyper, Meta). The lock keys do not count.
std::optional<int> pcModifier(unsigned parameter) {
  const unsigned bits = (parameter == 0 ? 0 : parameter - 1) & ~kLockBits;
  if (bits & ~kPcBits) return std::nullopt;
  return static_cast<int>(bits) + 1;
}

bool withShift(int modifier) { return (modifier - 1) & kShiftBit; }
bool withAlt(int modifier) { return (modifier - 1) & kAltBit; }
bool withCtrl(int modifier) { return (modifier - 1) & kCtrlBit; }
// Neither Ctrl nor Alt: Shift alone or nothing.
bool plain(int modifier) { return !withAlt(modifier) && !withCtrl(modifier); }

std::optional<KeyEvent> characterOf(unsigned ch) {
  if (ch < 32 || ch == 127) return std::nullopt;
  if (ch < 128) return KeyEvent::character(static_cast<std::uint8_t>(ch));
  if (std::optional<std::uint8_t> code = codeOfGlyph(static_cast<char32_t>(ch))) return KeyEvent::character(*code);
  return std::nullopt;
}

// Ctrl with a character key, as the PC gives it.
std::optional<KeyEvent> ctrlKey(unsigned ch) {
  if (ch >= 'A' && ch <= 'Z') ch += 'a' - 'A';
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

// A key that types a character: the key's own code (unshifted), the shifted
// one and the one of the same place on a US keyboard when the terminal gives
// them, and the text it typed.
struct CharacterKey {
  unsigned code = 0, shifted = 0, baseLayout = 0, text = 0;
};

std::optional<KeyEvent> characterKey(const CharacterKey& key, int modifier) {
  if (plain(modifier)) {
    if (key.text != 0) return characterOf(key.text);
    if (!withShift(modifier)) return characterOf(key.code);
    if (key.shifted != 0) return characterOf(key.shifted);
    if (key.code >= 'a' && key.code <= 'z') return characterOf(key.code - ('a' - 'A'));
    return characterOf(key.code);
  }
  if (withAlt(modifier) && withCtrl(modifier)) return std::nullopt;
  // Ctrl and Alt act on the key's place, whatever the layout writes on it.
  const unsigned place = key.code >= 128 && key.baseLayout != 0 ? key.baseLayout : key.code;
  if (withCtrl(modifier)) return ctrlKey(place);
  if (place >= 128) return std::nullopt;
  return altKey(static_cast<char32_t>(place));
}

// kitty's numbers for the keys without a character of their own.
constexpr unsigned kEscape = 27, kEnter = 13, kTab = 9, kBackspace = 127, kBackspaceControl = 8;
constexpr unsigned kScrollLock = 57359, kPrintScreen = 57361, kPause = 57362;
constexpr unsigned kKeypadFirst = 57399, kKeypadEnter = 57414, kKeypadLeft = 57417, kKeypadDelete = 57426;
constexpr unsigned kPrivateUseFirst = 57344, kPrivateUseLast = 63743, kLastCodePoint = 0x10FFFF;

// The characters of the keypad keys from 0 to the separator (its Enter is
// the Enter key's).
constexpr std::string_view kKeypadCharacters = "0123456789./*-+\r=,";
constexpr BlockKey kKeypadBlock[] = {BlockKey::Left, BlockKey::Right, BlockKey::Up,   BlockKey::Down,
                                     BlockKey::PgUp, BlockKey::PgDn,  BlockKey::Home, BlockKey::End,
                                     BlockKey::Ins,  BlockKey::Del};

std::optional<KeyEvent> keyOfCode(const CharacterKey& key, int modifier) {
  switch (key.code) {
    case kEscape: return plain(modifier) ? std::optional(KeyEvent::character(27)) : std::nullopt;
    case kEnter: case kKeypadEnter:
      if (plain(modifier)) return KeyEvent::character(13);
      return withCtrl(modifier) && !withAlt(modifier) ? std::optional(KeyEvent::character(10)) : std::nullopt;
    case kTab:
      if (!plain(modifier)) return std::nullopt;
      return withShift(modifier) ? KeyEvent::extended(scan::ShiftTab) : KeyEvent::character(9);
    case kBackspace: case kBackspaceControl:
      if (plain(modifier)) return KeyEvent::character(8);
      return withCtrl(modifier) && !withAlt(modifier) ? std::optional(KeyEvent::character(127)) : std::nullopt;
    case kPrintScreen:
      return modifier == kCtrl ? std::optional(KeyEvent::extended(scan::CtrlPrtSc)) : std::nullopt;
    case kPause: case kScrollLock:  // Ctrl with either is the PC's Break
      return modifier == kCtrl ? std::optional(KeyEvent::breakKey()) : std::nullopt;
    default: break;
  }
  if (key.code >= kKeypadLeft && key.code <= kKeypadDelete) return blockKey(kKeypadBlock[key.code - kKeypadLeft], modifier);
  if (key.code >= kKeypadFirst && key.code < kKeypadFirst + kKeypadCharacters.size()) {
    // Keypad characters are typed as such; the PC has none of them with Ctrl or Alt.
    if (!plain(modifier)) return std::nullopt;
    return characterOf(static_cast<unsigned char>(kKeypadCharacters[key.code - kKeypadFirst]));
  }
  if (key.code >= kPrivateUseFirst && key.code <= kPrivateUseLast) return std::nullopt;  // F13.., media, modifiers
  if (key.code > kLastCodePoint) return std::nullopt;
  return characterKey(key, modifier);
}

// CSI number ; modifier ~
std::optional<KeyEvent> tildeKey(unsigned number, int modifier) {
  switch (number) {
    case 1: case 7: return blockKey(BlockKey::Home, modifier);
    case 2: return blockKey(BlockKey::Ins, modifier);
    case 3: return blockKey(BlockKey::Del, modifier);
    case 4: case 8: return blockKey(BlockKey::End, modifier);
    case 5: return blockKey(BlockKey::PgUp, modifier);
    case 6: return blockKey(BlockKey::PgDn, modifier);
    case 23: return functionKey(11, modifier);
    case 24: return functionKey(12, modifier);
    default: break;
  }
  if (number >= 11 && number <= 15) return functionKey(static_cast<int>(number) - 10, modifier);
  if (number >= 17 && number <= 21) return functionKey(static_cast<int>(number) - 11, modifier);
  return std::nullopt;
}

// CSI 1 ; modifier letter
std::optional<KeyEvent> letterKey(char final, int modifier) {
  switch (final) {
    case 'A': return blockKey(BlockKey::Up, modifier);
    case 'B': return blockKey(BlockKey::Down, modifier);
    case 'C': return blockKey(BlockKey::Right, modifier);
    case 'D': return blockKey(BlockKey::Left, modifier);
    case 'H': return blockKey(BlockKey::Home, modifier);
    case 'F': return blockKey(BlockKey::End, modifier);
    case 'P': return functionKey(1, modifier);
    case 'Q': return functionKey(2, modifier);
    case 'R': return functionKey(3, modifier);
    case 'S': return functionKey(4, modifier);
    case 'Z': return plain(modifier) ? std::optional(KeyEvent::extended(scan::ShiftTab)) : std::nullopt;
    default: return std::nullopt;  // E, the keypad's middle key, among others
  }
}

constexpr unsigned kModifyOtherKeys = 27;

}  // namespace

std::optional<KeyEvent> keyOfControlSequence(std::string_view body) {
  if (body.empty()) return std::nullopt;
  const char final = body.back();
  const std::optional<Fields> fields = fieldsOf(body.substr(0, body.size() - 1));
  if (!fields) return std::nullopt;
  const Field& first = (*fields)[0];
  const Field& modifiers = (*fields)[1];
  if (modifiers[1] == kReleaseEvent) return std::nullopt;
  const std::optional<int> modifier = pcModifier(modifiers[0]);
  if (!modifier) return std::nullopt;
  if (final == 'u') return keyOfCode({first[0], first[1], first[2], (*fields)[2][0]}, *modifier);
  if (final == '~') {
    // xterm's modifyOtherKeys gives the character the key typed.
    if (first[0] == kModifyOtherKeys && (*fields)[2][0] != 0) return keyOfCode({(*fields)[2][0]}, *modifier);
    return tildeKey(first[0], *modifier);
  }
  if (first[0] > 1) return std::nullopt;  // a report, as of the cursor's place
  return letterKey(final, *modifier);
}

}  // namespace gq::platform
