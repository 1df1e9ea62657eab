#include "platform/terminal/CsiKeys.h"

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
constexpr unsigned kPcBits = 7, kLockBits = 64 | 128;
constexpr unsigned kReleaseEvent = 3;

// The PC's modifiers of a modifier parameter, none for one the PC does not
// have (Super, Hyper, Meta). The lock keys do not count.
std::optional<Modifiers> pcModifiers(unsigned parameter) {
  const unsigned bits = (parameter == 0 ? 0 : parameter - 1) & ~kLockBits;
  if (bits & ~kPcBits) return std::nullopt;
  return xtermModifiers(static_cast<int>(bits) + 1);
}

std::optional<KeyEvent> characterOf(unsigned ch) {
  if (ch < 32 || ch == 127) return std::nullopt;
  if (std::optional<std::uint8_t> code = codeOfGlyph(static_cast<char32_t>(ch))) return KeyEvent::character(*code);
  return std::nullopt;
}

// A key that types a character: the key's own code (unshifted), the shifted
// one and the one of the same place on a US keyboard when the terminal gives
// them, and the text it typed.
struct CharacterKey {
  unsigned code = 0, shifted = 0, baseLayout = 0, text = 0;
};

std::optional<KeyEvent> characterKey(const CharacterKey& key, Modifiers m) {
  if (m.plain()) {
    if (key.text != 0) return characterOf(key.text);
    if (!m.shift) return characterOf(key.code);
    if (key.shifted != 0) return characterOf(key.shifted);
    if (key.code >= 'a' && key.code <= 'z') return characterOf(key.code - ('a' - 'A'));
    return characterOf(key.code);
  }
  // Ctrl and Alt act on the key's place, whatever the layout writes on it.
  const unsigned place = key.code >= 128 && key.baseLayout != 0 ? key.baseLayout : key.code;
  return ctrlOrAltKey(static_cast<char32_t>(place), m);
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

std::optional<KeyEvent> keyOfCode(const CharacterKey& key, Modifiers m) {
  switch (key.code) {
    case kEscape: return controlKey(ControlKey::Escape, m);
    case kEnter: case kKeypadEnter: return controlKey(ControlKey::Enter, m);
    case kTab: return controlKey(ControlKey::Tab, m);
    case kBackspace: case kBackspaceControl: return controlKey(ControlKey::Backspace, m);
    case kPrintScreen: return controlKey(ControlKey::PrintScreen, m);
    case kPause: case kScrollLock: return controlKey(ControlKey::Pause, m);  // Ctrl with either is Break
    default: break;
  }
  if (key.code >= kKeypadLeft && key.code <= kKeypadDelete) return blockKey(kKeypadBlock[key.code - kKeypadLeft], m);
  if (key.code >= kKeypadFirst && key.code < kKeypadFirst + kKeypadCharacters.size()) {
    // Keypad characters are typed as such; the PC has none of them with Ctrl or Alt.
    if (!m.plain()) return std::nullopt;
    return characterOf(static_cast<unsigned char>(kKeypadCharacters[key.code - kKeypadFirst]));
  }
  if (key.code >= kPrivateUseFirst && key.code <= kPrivateUseLast) return std::nullopt;  // F13.., media, modifiers
  if (key.code > kLastCodePoint) return std::nullopt;
  return characterKey(key, m);
}

// CSI number ; modifier ~
std::optional<KeyEvent> tildeKey(unsigned number, Modifiers m) {
  switch (number) {
    case 1: case 7: return blockKey(BlockKey::Home, m);
    case 2: return blockKey(BlockKey::Ins, m);
    case 3: return blockKey(BlockKey::Del, m);
    case 4: case 8: return blockKey(BlockKey::End, m);
    case 5: return blockKey(BlockKey::PgUp, m);
    case 6: return blockKey(BlockKey::PgDn, m);
    case 23: return functionKey(11, m);
    case 24: return functionKey(12, m);
    default: break;
  }
  if (number >= 11 && number <= 15) return functionKey(static_cast<int>(number) - 10, m);
  if (number >= 17 && number <= 21) return functionKey(static_cast<int>(number) - 11, m);
  return std::nullopt;
}

// CSI 1 ; modifier letter
std::optional<KeyEvent> letterKey(char final, Modifiers m) {
  switch (final) {
    case 'A': return blockKey(BlockKey::Up, m);
    case 'B': return blockKey(BlockKey::Down, m);
    case 'C': return blockKey(BlockKey::Right, m);
    case 'D': return blockKey(BlockKey::Left, m);
    case 'H': return blockKey(BlockKey::Home, m);
    case 'F': return blockKey(BlockKey::End, m);
    case 'P': return functionKey(1, m);
    case 'Q': return functionKey(2, m);
    case 'R': return functionKey(3, m);
    case 'S': return functionKey(4, m);
    case 'Z': return m.plain() ? std::optional(KeyEvent::extended(scan::ShiftTab)) : std::nullopt;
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
  const std::optional<Modifiers> modifier = pcModifiers(modifiers[0]);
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

std::optional<KeyEvent> keyOfSingleShift(std::string_view body) {
  if (body.empty()) return std::nullopt;
  const char final = body.back();
  const std::optional<Fields> fields = fieldsOf(body.substr(0, body.size() - 1));
  if (!fields || (*fields)[2][0] != 0) return std::nullopt;
  // `O 5 q` gives the modifier alone, `O 1 ; 5 q` after a 1.
  const bool two = (*fields)[1][0] != 0;
  if (two && (*fields)[0][0] > 1) return std::nullopt;
  const std::optional<Modifiers> modifier = pcModifiers((*fields)[two ? 1 : 0][0]);
  if (!modifier) return std::nullopt;
  if (const std::size_t at = kKeypadFinals.find(final); at != std::string_view::npos)
    return keyOfCode({static_cast<unsigned>(kKeypadFirst + at)}, *modifier);
  return letterKey(final, *modifier);
}

}  // namespace gq::platform
