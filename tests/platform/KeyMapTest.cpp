#include <gtest/gtest.h>

#include "platform/terminal/KeyMap.h"

namespace gq::platform {
namespace {

// The second byte of a two-byte key, -1 for a key the PC does not report.
int code(const std::optional<KeyEvent>& key) {
  if (!key) return -1;
  EXPECT_EQ(key->length, 2);
  EXPECT_EQ(key->bytes[0], 0);
  return key->bytes[1];
}

TEST(KeyMap, FunctionKeysAndTheirModifiers) {
  struct Case {
    int number, modifier, code;
  };
  const Case cases[] = {
      {1, kNoModifier, 59}, {10, kNoModifier, 68}, {11, kNoModifier, 133}, {12, kNoModifier, 134},
      {1, kShift, 84},      {10, kShift, 93},      {11, kShift, 135},      {12, kShift, 136},
      {1, kCtrl, 94},       {10, kCtrl, 103},      {11, kCtrl, 137},       {12, kCtrl, 138},
      {1, kAlt, 104},       {10, kAlt, 113},       {11, kAlt, 139},        {12, kAlt, 140},
      {1, 6, -1},           {5, 4, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(code(functionKey(c.number, c.modifier)), c.code) << c.number << "/" << c.modifier;
}

TEST(KeyMap, CursorBlock) {
  struct Case {
    BlockKey key;
    int modifier, code;
  };
  const Case cases[] = {
      {BlockKey::Home, kNoModifier, 71}, {BlockKey::Up, kNoModifier, 72},   {BlockKey::PgUp, kNoModifier, 73},
      {BlockKey::Left, kNoModifier, 75}, {BlockKey::Right, kNoModifier, 77}, {BlockKey::End, kNoModifier, 79},
      {BlockKey::Down, kNoModifier, 80}, {BlockKey::PgDn, kNoModifier, 81}, {BlockKey::Ins, kNoModifier, 82},
      {BlockKey::Del, kNoModifier, 83},  {BlockKey::Left, kCtrl, 115},      {BlockKey::Right, kCtrl, 116},
      {BlockKey::End, kCtrl, 117},       {BlockKey::PgDn, kCtrl, 118},      {BlockKey::Home, kCtrl, 119},
      {BlockKey::PgUp, kCtrl, 132},      {BlockKey::Up, kCtrl, -1},         {BlockKey::Home, kShift, 71},
  };
  for (const Case& c : cases) EXPECT_EQ(code(blockKey(c.key, c.modifier)), c.code) << int(c.key) << "/" << c.modifier;
}

TEST(KeyMap, AltWithACharacter) {
  const std::pair<char32_t, int> cases[] = {
      {U'q', 16}, {U'p', 25}, {U'a', 30}, {U'l', 38}, {U'z', 44}, {U'm', 50}, {U'Q', 16},
      {U'1', 120}, {U'9', 128}, {U'0', 129}, {U'-', 130}, {U'=', 131}, {U'!', -1}, {U'\u00e9', -1},
  };
  for (const auto& [ch, expected] : cases) EXPECT_EQ(code(altKey(ch)), expected) << static_cast<int>(ch);
}

TEST(KeyMap, NumberedFunctionKeysGroupTwelveAModifier) {
  const std::pair<int, int> cases[] = {{1, 59}, {12, 134}, {13, 84}, {24, 136}, {25, 94}, {36, 138},
                                       {49, 104}, {60, 140}, {37, -1}};
  for (const auto& [n, expected] : cases) EXPECT_EQ(code(numberedFunctionKey(n)), expected) << n;
}

}  // namespace
}  // namespace gq::platform
