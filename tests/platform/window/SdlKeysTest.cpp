/*
 * Checks how SDL key presses and typed text become the key codes a PC program expects. keyOfPress
 * handles function, cursor, control and Alt keys and gives nothing for keys that type a character;
 * those come through keysOfText instead, converted from UTF-8 to code page 437. Tables of presses
 * run through expectKeys, and code folds each result into one number so that a row can state what
 * it expects. An expected -1 is as much a check as a code, since a key reported by both ways would
 * arrive twice.
 */
#include <gtest/gtest.h>

#include "platform/window/SdlKeys.h"

namespace gq::platform {
namespace {

// -1: no key; 0..255 a character; 1000 + n the extended key n; 2000 Break.
int code(const std::optional<KeyEvent>& key) {
  if (!key) return -1;
  // Asked before the bytes are looked at, so Break is told apart whatever they hold.
  if (key->isBreak()) return 2000;
  // An extended key is a zero byte followed by its code, so F1 is 0, 59 and becomes 1059.
  if (key->length == 2) {
    EXPECT_EQ(key->bytes[0], 0);
    return 1000 + key->bytes[1];
  }
  return key->bytes[0];
}

// The offset keeps extended keys clear of characters: 59 alone is a semicolon, X + 59 is F1.
constexpr int X = 1000;

struct Press {
  SDL_Keycode sym;
  SDL_Scancode scancode;
  Uint16 mod;
  int expected;
};

// Runs each press through keyOfPress. The trace names the key and its modifiers, as the compared
// numbers alone would not tell which row failed.
void expectKeys(std::initializer_list<Press> presses) {
  for (const Press& p : presses) {
    SCOPED_TRACE(testing::Message() << SDL_GetKeyName(p.sym) << " mod " << std::hex << p.mod);
    EXPECT_EQ(code(keyOfPress(p.sym, p.scancode, p.mod)), p.expected);
  }
}

// The right Alt key stands for AltGr and is kept apart from the left one, because the two give
// different results below.
constexpr Uint16 Shift = KMOD_LSHIFT, Ctrl = KMOD_LCTRL, RCtrl = KMOD_RCTRL, Alt = KMOD_LALT, AltGr = KMOD_RALT,
                 Num = KMOD_NUM;
// For rows where the key code alone must decide; the scan code tells nothing.
constexpr SDL_Scancode S0 = SDL_SCANCODE_UNKNOWN;

TEST(SdlKeys, FunctionKeysAndTheirShiftCtrlAndAltForms) {
  // F1 to F10 run without a gap in each form, so F5 is 59 + 4 = 63, but F11 and F12 have codes of
  // their own further up. NumLock changes nothing, and Ctrl with Shift gives no key.
  expectKeys({
      {SDLK_F1, S0, 0, X + 59},       {SDLK_F10, S0, 0, X + 68},       {SDLK_F11, S0, 0, X + 133},
      {SDLK_F12, S0, 0, X + 134},     {SDLK_F1, S0, Shift, X + 84},    {SDLK_F10, S0, Shift, X + 93},
      {SDLK_F11, S0, Shift, X + 135}, {SDLK_F12, S0, Shift, X + 136},  {SDLK_F1, S0, Ctrl, X + 94},
      {SDLK_F10, S0, RCtrl, X + 103}, {SDLK_F11, S0, Ctrl, X + 137},   {SDLK_F12, S0, Ctrl, X + 138},
      {SDLK_F1, S0, Alt, X + 104},    {SDLK_F10, S0, Alt, X + 113},    {SDLK_F11, S0, Alt, X + 139},
      {SDLK_F12, S0, Alt, X + 140},   {SDLK_F5, S0, Num, X + 63},      {SDLK_F1, S0, Ctrl | Shift, -1},
      {SDLK_F13, S0, 0, -1},
  });
}

TEST(SdlKeys, TheCursorBlockAndItsKeypadTwins) {
  // Keypad keys act as their cursor twins only while NumLock is off; with it on, the 7 gives no
  // key here. Shift leaves the Left key's code alone, while the Ctrl codes follow no common offset
  // and have to be listed.
  expectKeys({
      {SDLK_HOME, S0, 0, X + 71},         {SDLK_UP, S0, 0, X + 72},          {SDLK_PAGEUP, S0, 0, X + 73},
      {SDLK_LEFT, S0, 0, X + 75},         {SDLK_RIGHT, S0, 0, X + 77},       {SDLK_END, S0, 0, X + 79},
      {SDLK_DOWN, S0, 0, X + 80},         {SDLK_PAGEDOWN, S0, 0, X + 81},    {SDLK_INSERT, S0, 0, X + 82},
      {SDLK_DELETE, S0, 0, X + 83},       {SDLK_LEFT, S0, Shift, X + 75},    {SDLK_LEFT, S0, Ctrl, X + 115},
      {SDLK_RIGHT, S0, Ctrl, X + 116},    {SDLK_END, S0, Ctrl, X + 117},     {SDLK_PAGEDOWN, S0, Ctrl, X + 118},
      {SDLK_HOME, S0, Ctrl, X + 119},     {SDLK_PAGEUP, S0, Ctrl, X + 132},  {SDLK_UP, S0, Ctrl, -1},
      {SDLK_LEFT, S0, Alt, -1},           {SDLK_KP_7, S0, 0, X + 71},        {SDLK_KP_4, S0, Ctrl, X + 115},
      {SDLK_KP_PERIOD, S0, 0, X + 83},    {SDLK_KP_0, S0, 0, X + 82},        {SDLK_KP_7, S0, Num, -1},
      {SDLK_KP_5, S0, 0, -1},
  });
}

TEST(SdlKeys, AltWithLettersDigitsMinusAndEquals) {
  // The letter codes follow the rows of a QWERTY keyboard, not the alphabet: Q is 16, A is 30 and
  // Z is 44.
  expectKeys({
      {SDLK_q, SDL_SCANCODE_Q, Alt, X + 16},   {SDLK_p, SDL_SCANCODE_P, Alt, X + 25},
      {SDLK_a, SDL_SCANCODE_A, Alt, X + 30},   {SDLK_l, SDL_SCANCODE_L, Alt, X + 38},
      {SDLK_z, SDL_SCANCODE_Z, Alt, X + 44},   {SDLK_m, SDL_SCANCODE_M, Alt | Shift, X + 50},
      {SDLK_1, SDL_SCANCODE_1, Alt, X + 120},  {SDLK_9, SDL_SCANCODE_9, Alt, X + 128},
      {SDLK_0, SDL_SCANCODE_0, Alt, X + 129},  {SDLK_MINUS, SDL_SCANCODE_MINUS, Alt, X + 130},
      {SDLK_EQUALS, SDL_SCANCODE_EQUALS, Alt, X + 131},
      // A French layout's A key where QWERTY has Q: the letter counts.
      {SDLK_a, SDL_SCANCODE_Q, Alt, X + 30},
      // A layout without Latin letters: the key's place counts.
      {0x0444, SDL_SCANCODE_A, Alt, X + 30},
      // AltGr types characters: the text comes, no key.
      {SDLK_q, SDL_SCANCODE_Q, AltGr, -1},     {SDLK_COMMA, SDL_SCANCODE_COMMA, Alt, -1},
  });
}

TEST(SdlKeys, ControlKeysAndCharacterKeys) {
  // Ctrl with a letter gives its place in the alphabet, with or without Shift: C is 3, Z is 26.
  // Ctrl with 2 is the extended key 3, which only the leading zero byte tells apart from Ctrl with
  // C.
  expectKeys({
      {SDLK_RETURN, S0, 0, 13},     {SDLK_KP_ENTER, S0, 0, 13},    {SDLK_RETURN, S0, Ctrl, 10},
      {SDLK_ESCAPE, S0, 0, 27},     {SDLK_BACKSPACE, S0, 0, 8},    {SDLK_BACKSPACE, S0, Ctrl, 127},
      {SDLK_TAB, S0, 0, 9},         {SDLK_TAB, S0, Shift, X + 15}, {SDLK_a, SDL_SCANCODE_A, Ctrl, 1},
      {SDLK_c, SDL_SCANCODE_C, Ctrl, 3}, {SDLK_z, SDL_SCANCODE_Z, Ctrl | Shift, 26},
      {SDLK_2, SDL_SCANCODE_2, Ctrl, X + 3}, {SDLK_6, SDL_SCANCODE_6, Ctrl, 30},
      {SDLK_LEFTBRACKET, S0, Ctrl, 27}, {SDLK_BACKSLASH, S0, Ctrl, 28}, {SDLK_RIGHTBRACKET, S0, Ctrl, 29},
      {SDLK_MINUS, S0, Ctrl, 31},   {SDLK_SPACE, S0, Ctrl, 32},
      {SDLK_PAUSE, SDL_SCANCODE_PAUSE, Ctrl, 2000}, {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0, -1},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, Ctrl, X + 114},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0, -1},
      // Character keys come as typed text.
      {SDLK_a, SDL_SCANCODE_A, 0, -1}, {SDLK_a, SDL_SCANCODE_A, Shift, -1}, {SDLK_5, SDL_SCANCODE_5, 0, -1},
      {SDLK_SPACE, S0, 0, -1}, {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, Shift, -1},
  });
  // Ctrl and Alt make a press a command, whose text must not be typed as well. AltGr and Shift are
  // used to type characters, so their text has to come through.
  EXPECT_TRUE(pressHidesText(Ctrl));
  EXPECT_TRUE(pressHidesText(Alt));
  EXPECT_FALSE(pressHidesText(AltGr));
  EXPECT_FALSE(pressHidesText(Shift | Num));
}

// Modifiers with which the terminal's decoders report no key: the window agrees.
TEST(SdlKeys, WhatThePcDoesNotReport) {
  // Two modifiers together mostly give no key, but Return with Ctrl and Shift still gives 10, as
  // with Ctrl alone, and Shift leaves Escape at 27.
  expectKeys({
      {SDLK_LEFT, S0, Ctrl | Shift, -1},    {SDLK_HOME, S0, Ctrl | Alt, -1},
      {SDLK_a, SDL_SCANCODE_A, Ctrl | Alt, -1}, {SDLK_1, SDL_SCANCODE_1, Ctrl | Alt, -1},
      {SDLK_SPACE, S0, Alt, -1},            {SDLK_SPACE, S0, Ctrl | Alt, -1},
      {SDLK_ESCAPE, S0, Ctrl, -1},          {SDLK_ESCAPE, S0, Shift, 27},
      {SDLK_PAUSE, SDL_SCANCODE_PAUSE, Ctrl | Shift, -1},
      {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, Ctrl | Alt, -1},
      {SDLK_RETURN, S0, Ctrl | Shift, 10},  {SDLK_TAB, S0, Ctrl | Shift, -1},
  });
}

TEST(SdlKeys, TypedTextInCodePage437) {
  struct Case {
    std::string utf8;
    std::vector<int> codes;
  };
  // A character that code page 437 lacks, such as the euro sign, gives no key and does not disturb
  // its neighbours. FFh cannot occur in UTF-8; it is skipped and reading goes on with the next
  // byte.
  const Case cases[] = {
      {"a", {'a'}},                        {"Zz9 ", {'Z', 'z', '9', ' '}},
      {"\xC3\xA9", {0x82}},                {"\xC3\x9F", {0xE1}},
      {"\xE2\x94\x80", {0xC4}},            {"\xC2\xA0", {0xFF}},
      {"\xE2\x82\xAC", {}},                {"a\xE2\x82\xAC" "b", {'a', 'b'}},
      {"\xFF" "c", {'c'}},                 {"\xE2\x98\xBA", {0x01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::vector<int> got;
    // The order of the keys is compared too, since the text must arrive as it was typed.
    for (const KeyEvent& k : keysOfText(c.utf8)) got.push_back(code(k));
    EXPECT_EQ(got, c.codes);
  }
}

}  // namespace
}  // namespace gq::platform
