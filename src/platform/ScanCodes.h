#pragma once
#include <cstdint>

// The PC scan codes of the extended keys: the second byte of a two-byte key.
namespace gq::platform::scan {

inline constexpr std::uint8_t CtrlTwo = 3, ShiftTab = 15;

// Alt with a letter: the letter key's own code, row by row of the keyboard.
inline constexpr std::uint8_t AltQ = 16, AltW = 17, AltE = 18, AltR = 19, AltT = 20, AltY = 21, AltU = 22,
                              AltI = 23, AltO = 24, AltP = 25;
inline constexpr std::uint8_t AltA = 30, AltS = 31, AltD = 32, AltF = 33, AltG = 34, AltH = 35, AltJ = 36,
                              AltK = 37, AltL = 38;
inline constexpr std::uint8_t AltZ = 44, AltX = 45, AltC = 46, AltV = 47, AltB = 48, AltN = 49, AltM = 50;

inline constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67,
                              F10 = 68;

// The cursor block; 74 and 78 are the keypad's minus and plus, never reported.
inline constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
                              PgDn = 81, Ins = 82, Del = 83;

// F1..F10 with Shift, Ctrl and Alt: ten codes each, from these.
inline constexpr std::uint8_t ShiftF1 = 84, ShiftF10 = 93, CtrlF1 = 94, CtrlF10 = 103, AltF1 = 104,
                              AltF10 = 113;

inline constexpr std::uint8_t CtrlPrtSc = 114, CtrlLeft = 115, CtrlRight = 116, CtrlEnd = 117, CtrlPgDn = 118,
                              CtrlHome = 119;

// Alt with the digits 1..9, then 0, minus and equals, in the order of the keys.
inline constexpr std::uint8_t Alt1 = 120, Alt9 = 128, Alt0 = 129, AltMinus = 130, AltEquals = 131;

inline constexpr std::uint8_t CtrlPgUp = 132;

inline constexpr std::uint8_t F11 = 133, F12 = 134, ShiftF11 = 135, ShiftF12 = 136, CtrlF11 = 137, CtrlF12 = 138,
                              AltF11 = 139, AltF12 = 140;

}  // namespace gq::platform::scan

namespace gq::platform {

// Character codes with a meaning of their own to the keyboard reading.
inline constexpr std::uint8_t kDroppedCharacter = 253;  // the keyboard never gives it
inline constexpr std::uint8_t kZeroByteCharacter = 254;  // a zero byte of redirected input, at the line input

}  // namespace gq::platform
