#pragma once
#include <termios.h>

#include <string_view>

namespace gq::platform {

// On a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) the terminal is reset
// with async-signal-safe writes of a fixed sequence and the saved modes, then
// the signal is raised again, so the shell is usable and a core is dumped.
void armCrashReset(int outputFd, int inputFd, const termios& savedModes, bool linuxConsole);
void disarmCrashReset();
// The sequence that switches off the key reporting switched on for the run,
// written first, while the program's screen is still shown; empty for none.
void setCrashKeyboardReset(std::string_view off);

}  // namespace gq::platform
