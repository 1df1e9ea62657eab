#pragma once
#include <string_view>

#include "runtime/errors/RuntimeError.h"
#include "runtime/errors/SystemOutput.h"

namespace gq {

inline constexpr std::string_view kModuleName = "GLIMQUIL";

// Writes the report of an error that was not caught, then ends the program
// with the key wait.
[[noreturn]] void reportFatalError(const RuntimeError& error, SystemOutput& out);

// The Break typed at the line input: type-ahead discarded, "*Break*" at the
// cursor, then the program ends with the key wait.
[[noreturn]] void reportBreak(SystemOutput& out);

// The key wait that follows a fatal report or a Break; only when both
// standard streams are the console.
void keyWaitAfterReport(SystemOutput& out);

}  // namespace gq
