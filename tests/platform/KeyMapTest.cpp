/*
 * Checks that key presses as a terminal reports them become the two-byte keys of the PC keyboard,
 * a zero followed by a scan code. One test fixes the numbers behind the scan names; the others use
 * those names for function keys, the cursor block and Alt with a character. The helper code()
 * reduces a key to its second byte, so that a whole table can be compared as plain integers.
 */
#include <gtest/gtest.h>

#include "platform/ScanCodes.h"
#include "platform/terminal/KeyMap.h"

namespace gq::platform {
namespace {

// xterm's modifier parameters.
constexpr int kNoModifier = 1, kShift = 2, kAlt = 3, kCtrl = 5;

// The second byte of a two-byte key, -1 for a key the PC does not report.
int code(const std::optional<KeyEvent>& key) {
  // -1 cannot be mistaken for a scan code, as those are bytes from 0 to 255.
  if (!key) return -1;
  // Checked here so that the tables need to give only the second byte.
  EXPECT_EQ(key->length, 2);
  EXPECT_EQ(key->bytes[0], 0);
  return key->bytes[1];
}

// The names stand for the PC keyboard's own numbers.
TEST(ScanCodes, NamesAreThePcCodes) {
  // The numbers are written out, not computed, because the other tests compare names with names
  // and would not notice a wrong value. The ranges have gaps: F10 is 68 but F11 is 133, and
  // Ctrl-PgUp is 132, far from Ctrl-PgDn at 118.
  const std::pair<std::uint8_t, int> cases[] = {
      {scan::CtrlTwo, 3},    {scan::ShiftTab, 15},  {scan::AltQ, 16},      {scan::AltP, 25},
      {scan::AltA, 30},      {scan::AltL, 38},      {scan::AltZ, 44},      {scan::AltX, 45},
      {scan::AltM, 50},      {scan::F1, 59},        {scan::F10, 68},       {scan::Home, 71},
      {scan::Up, 72},        {scan::PgUp, 73},      {scan::Left, 75},      {scan::Right, 77},
      {scan::End, 79},       {scan::Down, 80},      {scan::PgDn, 81},      {scan::Ins, 82},
      {scan::Del, 83},       {scan::ShiftF1, 84},   {scan::ShiftF10, 93},  {scan::CtrlF1, 94},
      {scan::CtrlF10, 103},  {scan::AltF1, 104},    {scan::AltF10, 113},   {scan::CtrlPrtSc, 114},
      {scan::CtrlLeft, 115}, {scan::CtrlRight, 116}, {scan::CtrlEnd, 117}, {scan::CtrlPgDn, 118},
      {scan::CtrlHome, 119}, {scan::Alt1, 120},     {scan::Alt9, 128},     {scan::Alt0, 129},
      {scan::AltMinus, 130}, {scan::AltEquals, 131}, {scan::CtrlPgUp, 132}, {scan::F11, 133},
      {scan::F12, 134},      {scan::ShiftF11, 135}, {scan::ShiftF12, 136}, {scan::CtrlF11, 137},
      {scan::CtrlF12, 138},  {scan::AltF11, 139},   {scan::AltF12, 140},
  };
  for (const auto& [name, pc] : cases) EXPECT_EQ(name, pc);
  EXPECT_EQ(kDroppedCharacter, 253);
  EXPECT_EQ(kZeroByteCharacter, 254);
}

TEST(KeyMap, FunctionKeysAndTheirModifiers) {
  struct Case {
    int number, modifier, code;
  };
  using namespace scan;
  // Keys 1 and 10 are the ends of one run of codes, and 11 and 12 belong to another, so both are
  // tried with each single modifier. The parameter is 1 plus a bit for each modifier: 6 is 1 + 1 +
  // 4, Shift with Ctrl, and 4 is 1 + 1 + 2, Shift with Alt. Such pairs give no key. Shift-F5 is 84
  // + 4, code 88.
  const Case cases[] = {
      {1, kNoModifier, F1},  {10, kNoModifier, F10},  {11, kNoModifier, F11},  {12, kNoModifier, F12},
      {1, kShift, ShiftF1},  {10, kShift, ShiftF10},  {11, kShift, ShiftF11},  {12, kShift, ShiftF12},
      {1, kCtrl, CtrlF1},    {10, kCtrl, CtrlF10},    {11, kCtrl, CtrlF11},    {12, kCtrl, CtrlF12},
      {1, kAlt, AltF1},      {10, kAlt, AltF10},      {11, kAlt, AltF11},      {12, kAlt, AltF12},
      {5, kNoModifier, F5},  {5, kShift, ShiftF1 + 4}, {1, 6, -1},             {5, 4, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(code(functionKey(c.number, xtermModifiers(c.modifier))), c.code) << c.number << "/" << c.modifier;
}

TEST(KeyMap, CursorBlock) {
  struct Case {
    BlockKey key;
    int modifier, code;
  };
  using namespace scan;
  // Shift changes nothing for Home, while Ctrl has codes of its own for only some of the keys;
  // Ctrl-Up and Alt-Left are not reported at all, rather than as the plain key.
  const Case cases[] = {
      {BlockKey::Home, kNoModifier, Home}, {BlockKey::Up, kNoModifier, Up},     {BlockKey::PgUp, kNoModifier, PgUp},
      {BlockKey::Left, kNoModifier, Left}, {BlockKey::Right, kNoModifier, Right}, {BlockKey::End, kNoModifier, End},
      {BlockKey::Down, kNoModifier, Down}, {BlockKey::PgDn, kNoModifier, PgDn}, {BlockKey::Ins, kNoModifier, Ins},
      {BlockKey::Del, kNoModifier, Del},   {BlockKey::Left, kCtrl, CtrlLeft},   {BlockKey::Right, kCtrl, CtrlRight},
      {BlockKey::End, kCtrl, CtrlEnd},     {BlockKey::PgDn, kCtrl, CtrlPgDn},   {BlockKey::Home, kCtrl, CtrlHome},
      {BlockKey::PgUp, kCtrl, CtrlPgUp},   {BlockKey::Up, kCtrl, -1},           {BlockKey::Home, kShift, Home},
      {BlockKey::Left, 6, -1},             {BlockKey::Left, kAlt, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(code(blockKey(c.key, xtermModifiers(c.modifier))), c.code) << int(c.key) << "/" << c.modifier;
}

TEST(KeyMap, AltWithACharacter) {
  using namespace scan;
  // A capital Q gives the same key as a small one. A character without an Alt code, such as ! or e
  // acute, gives no key.
  const std::pair<char32_t, int> cases[] = {
      {U'q', AltQ}, {U'p', AltP}, {U'a', AltA}, {U'l', AltL}, {U'z', AltZ}, {U'm', AltM}, {U'Q', AltQ},
      {U'x', AltX}, {U'1', Alt1}, {U'9', Alt9}, {U'0', Alt0}, {U'-', AltMinus}, {U'=', AltEquals},
      {U'!', -1},   {U'\u00e9', -1},
  };
  for (const auto& [ch, expected] : cases) EXPECT_EQ(code(altKey(ch)), expected) << static_cast<int>(ch);
}

TEST(KeyMap, NumberedFunctionKeysGroupTwelveAModifier) {
  using namespace scan;
  // The number counts twelve keys for each group: 13 is 12 + 1, Shift-F1, and 25 is 24 + 1,
  // Ctrl-F1. Number 37 opens the fourth group and gives no key, so Alt starts only at 49.
  const std::pair<int, int> cases[] = {{1, F1},       {12, F12},     {13, ShiftF1}, {24, ShiftF12}, {25, CtrlF1},
                                       {36, CtrlF12}, {49, AltF1},   {60, AltF12},  {37, -1}};
  for (const auto& [n, expected] : cases) EXPECT_EQ(code(numberedFunctionKey(n)), expected) << n;
}

}  // namespace
}  // namespace gq::platform
