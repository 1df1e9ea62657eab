/*
 * Numbers that RuntimeError carries and messageText() turns into text; they have gaps, so they
 * cannot serve as a dense array index.
 */
#pragma once

namespace gq::err {

// The error numbers the services raise.
inline constexpr int IllegalFunctionCall = 5;
inline constexpr int Overflow = 6;
// Channel opening turns a failed buffer allocation into this.
inline constexpr int OutOfMemory = 7;
inline constexpr int TypeMismatch = 13;
inline constexpr int OutOfStringSpace = 14;
inline constexpr int ResumeWithoutError = 20;
inline constexpr int DeviceTimeout = 24;
inline constexpr int DeviceFault = 25;
inline constexpr int OutOfPaper = 27;
inline constexpr int FieldOverflow = 50;
// Covers an empty name as well as a channel number outside 1 to 255.
inline constexpr int BadFileNameOrNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileMode = 54;
inline constexpr int FileAlreadyOpen = 55;
inline constexpr int DeviceIOError = 57;
inline constexpr int InputPastEnd = 62;
// Opening a channel with a wildcard in its name raises this.
inline constexpr int BadFileName = 64;
inline constexpr int TooManyFiles = 67;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int DiskNotReady = 71;
inline constexpr int DiskMediaError = 72;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;

}  // namespace gq::err
