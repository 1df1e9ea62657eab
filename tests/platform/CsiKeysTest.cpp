/*
 * Checks how the key reports of terminals become the keys of a PC: a character, an extended scan
 * code, the Break, or nothing. A row holds the bytes after the introducer, final byte included.
 * check hands them to the CSI parser and checkSingleShift to the SS3 one; both then compare the
 * result with the expected key as words, so that a failure names the two keys. Nothing is a result
 * in its own right, expected for combinations the PC has no code for, for releases and for reports
 * that are no key.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ScanCodes.h"
#include "platform/terminal/CsiKeys.h"

namespace gq::platform {
namespace {

// What a sequence should give: a character, an extended key, the Break, or
// nothing at all.
struct Expected {
  enum class Kind { Character, Extended, Break, Nothing } kind;
  // The byte of a Character or the scan code of an Extended key; Break and Nothing leave it 0.
  int code = 0;
};
Expected ch(int code) { return {Expected::Kind::Character, code}; }
Expected ext(int scan) { return {Expected::Kind::Extended, scan}; }
const Expected kBreak{Expected::Kind::Break};
const Expected kNothing{Expected::Kind::Nothing};

// The Break is asked for first, so its length and bytes do not matter here. One byte is a
// character; otherwise the scan code is the second byte, after the lead byte of an extended key.
std::string shown(const std::optional<KeyEvent>& key) {
  if (!key) return "nothing";
  if (key->isBreak()) return "Break";
  if (key->length == 1) return "character " + std::to_string(key->bytes[0]);
  return "extended " + std::to_string(key->bytes[1]);
}

// The words must match those of the overload above letter for letter, since the tests compare the
// two strings.
std::string shown(const Expected& e) {
  switch (e.kind) {
    case Expected::Kind::Character: return "character " + std::to_string(e.code);
    case Expected::Kind::Extended: return "extended " + std::to_string(e.code);
    case Expected::Kind::Break: return "Break";
    case Expected::Kind::Nothing: return "nothing";
  }
  // Reached only by a value outside the enumeration, as the four kinds return above.
  return "?";
}

// One row of the tables; for checkSingleShift the body is what follows SS3 instead.
struct Case {
  const char* body;  // what follows CSI
  Expected expected;
  const char* what;
};

void check(const Case& c) {
  SCOPED_TRACE(std::string(c.what) + ": CSI " + c.body);
  EXPECT_EQ(shown(keyOfControlSequence(c.body)), shown(c.expected));
}

using namespace scan;

TEST(CsiKeys, TheKeysWithoutACharacter) {
  // The second field is 1 plus the modifier bits, Shift 1, Alt 2 and Ctrl 4, so 2 is Shift, 3 Alt,
  // 5 Ctrl and 6 Ctrl+Shift. Shift makes no difference to Esc and Enter but turns Tab into a key
  // of its own. Backspace arrives as 127 and must become 8, while Ctrl+Backspace becomes 127.
  // Pause and ScrollLock count only with Ctrl, and then both are the Break.
  const Case cases[] = {
      {"27u", ch(27), "Esc"},
      {"27;2u", ch(27), "Shift+Esc"},
      {"27;3u", kNothing, "Alt+Esc"},
      {"27;5u", kNothing, "Ctrl+Esc"},
      {"13u", ch(13), "Enter"},
      {"13;2u", ch(13), "Shift+Enter"},
      {"13;5u", ch(10), "Ctrl+Enter is a line feed"},
      {"13;3u", kNothing, "Alt+Enter"},
      {"57414u", ch(13), "the keypad's Enter"},
      {"9u", ch(9), "Tab"},
      {"9;2u", ext(ShiftTab), "Shift+Tab"},
      {"9;5u", kNothing, "Ctrl+Tab"},
      {"9;6u", kNothing, "Ctrl+Shift+Tab"},
      {"Z", ext(ShiftTab), "Shift+Tab the legacy way"},
      {"127u", ch(8), "Backspace"},
      {"127;5u", ch(127), "Ctrl+Backspace"},
      {"127;3u", kNothing, "Alt+Backspace"},
      {"57362;5u", kBreak, "Ctrl+Pause is Break"},
      {"57359;5u", kBreak, "Ctrl+ScrollLock is Break too"},
      {"57362u", kNothing, "Pause alone"},
      {"57362;3u", kNothing, "Alt+Pause"},
      {"57361;5u", ext(CtrlPrtSc), "Ctrl+PrintScreen"},
      {"57361u", kNothing, "PrintScreen alone"},
      {"57361;2u", kNothing, "Shift+PrintScreen"},
      {"57358u", kNothing, "CapsLock"},
      {"57360u", kNothing, "NumLock"},
      {"57363u", kNothing, "Menu"},
      {"57376u", kNothing, "F13"},
      {"57428u", kNothing, "a media key"},
      {"57441;2u", kNothing, "Shift pressed alone"},
  };
  for (const Case& c : cases) check(c);
}

TEST(CsiKeys, FunctionKeysWithTheirModifiers) {
  // The final byte decides what a number means: 13~ is F3 here, while 13u is Enter. The scan codes
  // of F1 to F10 run on without a gap under each modifier, so CtrlF1 + 1 is Ctrl+F2; F11 and F12
  // lie elsewhere and have names of their own. The numbers before ~ skip 16 and 22, which must
  // give nothing rather than a neighbouring key. Two modifiers together give nothing either.
  const Case cases[] = {
      {"P", ext(F1), "F1"},
      {"Q", ext(F2), "F2"},
      {"13~", ext(F3), "F3"},
      {"R", ext(F3), "F3 the other way"},
      {"S", ext(F4), "F4"},
      {"11~", ext(F1), "F1 the rxvt way"},
      {"14~", ext(F4), "F4 the rxvt way"},
      {"15~", ext(F5), "F5"},
      {"17~", ext(F6), "F6"},
      {"21~", ext(F10), "F10"},
      {"23~", ext(F11), "F11"},
      {"24~", ext(F12), "F12"},
      {"1;2P", ext(ShiftF1), "Shift+F1"},
      {"1;5Q", ext(CtrlF1 + 1), "Ctrl+F2"},
      {"13;3~", ext(AltF1 + 2), "Alt+F3"},
      {"1;5R", ext(CtrlF1 + 2), "Ctrl+F3 the other way"},
      {"1;3S", ext(AltF1 + 3), "Alt+F4"},
      {"15;2~", ext(ShiftF1 + 4), "Shift+F5"},
      {"21;5~", ext(CtrlF10), "Ctrl+F10"},
      {"21;3~", ext(AltF10), "Alt+F10"},
      {"23;2~", ext(ShiftF11), "Shift+F11"},
      {"24;2~", ext(ShiftF12), "Shift+F12"},
      {"23;5~", ext(CtrlF11), "Ctrl+F11"},
      {"24;5~", ext(CtrlF12), "Ctrl+F12"},
      {"23;3~", ext(AltF11), "Alt+F11"},
      {"24;3~", ext(AltF12), "Alt+F12"},
      {"1;6P", kNothing, "Ctrl+Shift+F1"},
      {"1;7P", kNothing, "Ctrl+Alt+F1"},
      {"16~", kNothing, "no key between F5 and F6"},
      {"22~", kNothing, "no key between F10 and F11"},
      {"25~", kNothing, "F13 the rxvt way"},
  };
  for (const Case& c : cases) check(c);
}

TEST(CsiKeys, TheCursorBlockAndItsKeypadTwins) {
  // Shift is dropped on these keys, so Shift+Left is Left, and Alt gives nothing. Ctrl counts just
  // where a scan code exists for it: Left, Right, Home, End, PgUp and PgDn have one, Up and Ins do
  // not. The numbers 57417 to 57426 are the keypad's versions and must follow the same rules, as
  // Ctrl with 57417 shows. The middle key gives nothing in any of its three forms.
  const Case cases[] = {
      {"H", ext(Home), "Home"},          {"A", ext(Up), "Up"},
      {"5~", ext(PgUp), "PgUp"},         {"D", ext(Left), "Left"},
      {"C", ext(Right), "Right"},        {"F", ext(End), "End"},
      {"B", ext(Down), "Down"},          {"6~", ext(PgDn), "PgDn"},
      {"2~", ext(Ins), "Ins"},           {"3~", ext(Del), "Del"},
      {"1~", ext(Home), "Home as 1~"},   {"7~", ext(Home), "Home as 7~"},
      {"4~", ext(End), "End as 4~"},     {"8~", ext(End), "End as 8~"},
      {"1;5D", ext(CtrlLeft), "Ctrl+Left"},
      {"1;5C", ext(CtrlRight), "Ctrl+Right"},
      {"1;5F", ext(CtrlEnd), "Ctrl+End"},
      {"6;5~", ext(CtrlPgDn), "Ctrl+PgDn"},
      {"1;5H", ext(CtrlHome), "Ctrl+Home"},
      {"5;5~", ext(CtrlPgUp), "Ctrl+PgUp"},
      {"1;5A", kNothing, "Ctrl+Up"},
      {"2;5~", kNothing, "Ctrl+Ins"},
      {"1;2D", ext(Left), "Shift+Left is Left"},
      {"3;2~", ext(Del), "Shift+Del is Del"},
      {"1;3D", kNothing, "Alt+Left"},
      {"57417u", ext(Left), "the keypad's Left"},
      {"57418u", ext(Right), "the keypad's Right"},
      {"57419u", ext(Up), "the keypad's Up"},
      {"57420u", ext(Down), "the keypad's Down"},
      {"57421u", ext(PgUp), "the keypad's PgUp"},
      {"57422u", ext(PgDn), "the keypad's PgDn"},
      {"57423u", ext(Home), "the keypad's Home"},
      {"57424u", ext(End), "the keypad's End"},
      {"57425u", ext(Ins), "the keypad's Ins"},
      {"57426u", ext(Del), "the keypad's Del"},
      {"57417;5u", ext(CtrlLeft), "Ctrl with the keypad's Left"},
      {"E", kNothing, "the keypad's middle key"},
      {"57427~", kNothing, "the keypad's middle key the other way"},
      {"57427u", kNothing, "the keypad's middle key as a number"},
  };
  for (const Case& c : cases) check(c);
}

TEST(CsiKeys, CharacterKeysWithCtrlAndAlt) {
  // Ctrl with a letter gives the low five bits of its code: 97 becomes 1 and 122 becomes 26. The 6
  // and the minus reach 30 and 31 through the characters Shift puts on them, ^ and _. The first
  // field may hold key:shifted:base, and an empty part is allowed: in 1092::97 the base key 97
  // stands in for the Cyrillic letter, which has no Alt or Ctrl code itself. Shift beside Alt is
  // dropped, Ctrl beside Alt gives nothing.
  const Case cases[] = {
      {"97;5u", ch(1), "Ctrl+A"},
      {"122;5u", ch(26), "Ctrl+Z"},
      {"99;5u", ch(3), "Ctrl+C"},
      {"105;5u", ch(9), "Ctrl+I"},
      {"109;5u", ch(13), "Ctrl+M"},
      {"97;6u", ch(1), "Ctrl+Shift+A"},
      {"91;5u", ch(27), "Ctrl+["},
      {"92;5u", ch(28), "Ctrl+\\"},
      {"93;5u", ch(29), "Ctrl+]"},
      {"54;6u", ch(30), "Ctrl+^, with Shift on the 6"},
      {"45;6u", ch(31), "Ctrl+_, with Shift on the minus"},
      {"50;5u", ext(CtrlTwo), "Ctrl+2"},
      {"50;6u", ext(CtrlTwo), "Ctrl+@"},
      {"32;5u", ch(32), "Ctrl+Space"},
      {"49;5u", kNothing, "Ctrl+1"},
      {"59;5u", kNothing, "Ctrl+;"},
      {"97;3u", ext(AltA), "Alt+A"},
      {"113;3u", ext(AltQ), "Alt+Q"},
      {"109;3u", ext(AltM), "Alt+M"},
      {"112;4u", ext(AltP), "Alt+Shift+P"},
      {"49;3u", ext(Alt1), "Alt+1"},
      {"57;3u", ext(Alt9), "Alt+9"},
      {"48;3u", ext(Alt0), "Alt+0"},
      {"45;3u", ext(AltMinus), "Alt+minus"},
      {"61;3u", ext(AltEquals), "Alt+equals"},
      {"59;3u", kNothing, "Alt+;"},
      {"97;7u", kNothing, "Ctrl+Alt+A"},
      {"1092;3u", kNothing, "Alt with a Cyrillic letter and no base key"},
      {"1092::97;3u", ext(AltA), "Alt with a Cyrillic letter at the place of A"},
      {"1089::99;5u", ch(3), "Ctrl with a Cyrillic letter at the place of C"},
      {"97:65;4u", ext(AltA), "Alt+Shift+A with the shifted key given"},
  };
  for (const Case& c : cases) check(c);
}

TEST(CsiKeys, CharactersTypedAsEvents) {
  // The third field is the text typed and the key may then be 0, as in 0;;233. Characters come out
  // in code page 437, so 233 becomes 130, and one the page lacks gives nothing. Shift+1 is an
  // exclamation mark because the report names the shifted key 33. The keypad's characters have
  // numbers of their own, 57401 being the 2.
  const Case cases[] = {
      {"97u", ch('a'), "a reported as an event"},
      {"97;2u", ch('A'), "Shift+A reported as an event"},
      {"49:33;2u", ch('!'), "Shift+1 with the shifted key given"},
      {"97;2;65u", ch('A'), "with its text"},
      {"0;;233u", ch(130), "text alone, e acute in code page 437"},
      {"233u", ch(130), "e acute as a key"},
      {"8364u", kNothing, "the euro sign, not in code page 437"},
      {"57401u", ch('2'), "the keypad's 2"},
      {"57409u", ch('.'), "the keypad's point"},
      {"57413u", ch('+'), "the keypad's plus"},
      {"57401;5u", kNothing, "Ctrl with the keypad's 2"},
      {"0u", kNothing, "no key and no text"},
  };
  for (const Case& c : cases) check(c);
}

TEST(CsiKeys, ModifiersThePcHasNotAndEventTypes) {
  // Less its 1, the field is a set of bits: 65 is Caps Lock (64) and 129 Num Lock (128), which are
  // both ignored, so 133 leaves Ctrl (4) alone. Super (8), Hyper (16) and Meta (32) make a key the
  // PC does not have. After the colon stands the event: 1 a press, 2 a repeat, 3 a release. A
  // release must give nothing, or one keystroke would count twice.
  const Case cases[] = {
      {"97;65u", ch('a'), "Caps Lock does not count"},
      {"57401;129u", ch('2'), "Num Lock does not count"},
      {"1;133D", ext(CtrlLeft), "Ctrl+Left with Num Lock"},
      {"97;9u", kNothing, "Super+A"},
      {"97;17u", kNothing, "Hyper+A"},
      {"97;33u", kNothing, "Meta+A"},
      {"97;3:1u", ext(AltA), "a press"},
      {"97;3:2u", ext(AltA), "a repeat is one more press"},
      {"97;3:3u", kNothing, "a release"},
      {"27;1:3u", kNothing, "Esc released"},
      {"1;1:3D", kNothing, "Left released"},
      {"15;1:3~", kNothing, "F5 released"},
  };
  for (const Case& c : cases) check(c);
}

TEST(CsiKeys, XtermModifyOtherKeys) {
  // In this form 27 is a fixed mark, not Esc: the modifiers follow it and the character comes
  // last, so 27;5;97~ equals 97;5u. The character is reported as Shift leaves it, so Ctrl+Shift+A
  // brings 65 and Ctrl+@ brings 64, and they must still end as 1 and as Ctrl+2. Without the later
  // fields there is no key.
  const Case cases[] = {
      {"27;5;97~", ch(1), "Ctrl+A"},
      {"27;6;65~", ch(1), "Ctrl+Shift+A, reported with the capital"},
      {"27;5;50~", ext(CtrlTwo), "Ctrl+2"},
      {"27;6;64~", ext(CtrlTwo), "Ctrl+@"},
      {"27;5;32~", ch(32), "Ctrl+Space"},
      {"27;3;120~", ext(AltX), "Alt+X"},
      {"27;4;88~", ext(AltX), "Alt+Shift+X"},
      {"27;3;49~", ext(Alt1), "Alt+1"},
      {"27;2;9~", ext(ShiftTab), "Shift+Tab"},
      {"27;5;13~", ch(10), "Ctrl+Enter"},
      {"27;5;9~", kNothing, "Ctrl+Tab"},
      {"27;2;65~", ch('A'), "Shift+A"},
      {"27~", kNothing, "no character"},
  };
  for (const Case& c : cases) check(c);
}

// What terminals send besides keys is no key.
TEST(CsiKeys, SequencesThatAreNoKey) {
  // Some of these end in a byte that keys use too. 12;40R ends like F3 and is told apart by its
  // first field, which is 1 in the Ctrl+F3 report 1;5R. The long number does not fit in 32 bits
  // and must be refused, not wrapped round to some key. 1114112 is 110000h, one past the last code
  // point 10FFFFh.
  const Case cases[] = {
      {"?0u", kNothing, "the kitty protocol's flags"},
      {"?62;22c", kNothing, "device attributes"},
      {"12;40R", kNothing, "a cursor position report"},
      {"<0;12;5M", kNothing, "an SGR mouse report"},
      {"200~", kNothing, "the start of a paste"},
      {"I", kNothing, "focus in"},
      {"0c", kNothing, "a final byte no key has"},
      {"1;2;3;4u", kNothing, "too many fields"},
      {"1:2:3:4u", kNothing, "too many sub-fields"},
      {"99999999999u", kNothing, "a number past any code"},
      {"1114112u", kNothing, "past the last code point"},
      {"2 q", kNothing, "an intermediate byte"},
      {"", kNothing, "nothing at all"},
  };
  for (const Case& c : cases) check(c);
}

// The counterpart of check for the SS3 parser, which needs its own because the same letter means
// another key there: u is the keypad's 5, not the end of a key number.
void checkSingleShift(const Case& c) {
  SCOPED_TRACE(std::string(c.what) + ": SS3 " + c.body);
  EXPECT_EQ(shown(keyOfSingleShift(c.body)), shown(c.expected));
}

// The keypad in application mode and the SS3 forms of the cursor keys and F1..F4.
TEST(CsiKeys, SingleShiftKeys) {
  // The digits lie 40h above their characters: p is 70h and gives 0, which is 30h. The modifier
  // may stand alone before the letter, as in 2q, or after a 1, as in 1;2u; a first field other
  // than 1 is refused. Shift leaves the keypad's characters as they are, while Ctrl, Alt and Super
  // give nothing. Enter differs: with Ctrl it is the line feed, as in the CSI form.
  const Case cases[] = {
      {"p", ch('0'), "keypad 0"},
      {"q", ch('1'), "keypad 1"},
      {"r", ch('2'), "keypad 2"},
      {"s", ch('3'), "keypad 3"},
      {"t", ch('4'), "keypad 4"},
      {"u", ch('5'), "keypad 5"},
      {"v", ch('6'), "keypad 6"},
      {"w", ch('7'), "keypad 7"},
      {"x", ch('8'), "keypad 8"},
      {"y", ch('9'), "keypad 9"},
      {"n", ch('.'), "keypad ."},
      {"M", ch(13), "keypad Enter"},
      {"k", ch('+'), "keypad +"},
      {"m", ch('-'), "keypad -"},
      {"j", ch('*'), "keypad *"},
      {"o", ch('/'), "keypad /"},
      {"X", ch('='), "keypad ="},
      {"l", ch(','), "keypad ,"},
      {"2q", ch('1'), "Shift+keypad 1"},
      {"2k", ch('+'), "Shift+keypad +"},
      {"1;2u", ch('5'), "Shift+keypad 5, after a 1"},
      {"5q", kNothing, "Ctrl+keypad 1"},
      {"3y", kNothing, "Alt+keypad 9"},
      {"5M", ch(10), "Ctrl+keypad Enter"},
      {"9q", kNothing, "Super+keypad 1"},
      {"A", ext(Up), "Up"},
      {"5D", ext(CtrlLeft), "Ctrl+Left"},
      {"1;5C", ext(CtrlRight), "Ctrl+Right, after a 1"},
      {"P", ext(F1), "F1"},
      {"2S", ext(ShiftF1 + 3), "Shift+F4"},
      {"E", kNothing, "the keypad's middle key"},
      {"2;5q", kNothing, "a first field past 1"},
      {"1;2;3q", kNothing, "too many fields"},
      {"", kNothing, "nothing at all"},
  };
  for (const Case& c : cases) checkSingleShift(c);
}

}  // namespace
}  // namespace gq::platform
