#include "runtime/errors/Reports.h"

#include <cstdio>
#include <string>

#include "runtime/errors/Messages.h"
#include "runtime/errors/ProgramEnd.h"

namespace gq {
namespace {

void writeText(SystemOutput& out, std::string_view text) {
  for (char c : text) out.writeSystemChar(static_cast<std::uint8_t>(c));
}

}  // namespace

void reportFatalError(const RuntimeError& error, SystemOutput& out) {
  out.systemLineEnd();
  writeText(out, error.what());
  writeText(out, " in ");
  const ErrorPlace& place = error.place();
  if (place.stretch != 0) {
    writeText(out, "line ");
    writeText(out, std::to_string(place.stretch));
    writeText(out, " of ");
  } else {
    writeText(out, "line ");
    writeText(out, "No line number in ");
  }
  writeText(out, "module ");
  writeText(out, kModuleName);
  writeText(out, " at address ");
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", place.segment, place.offset);
  writeText(out, address);
  out.systemLineEnd();
  throw ProgramEnd{true};
}

void reportBreak(SystemOutput& out) {
  out.discardTypeAhead();
  writeText(out, "*Break*");
  throw ProgramEnd{true};
}

void keyWaitAfterReport(SystemOutput& out) {
  if (!out.streamsAreConsole()) return;
  out.systemLineEnd();
  writeText(out, "Hit any key to return to system");
  out.shortPause();
  out.discardTypeAhead();
  out.waitForAnyKey();
  out.systemLineEnd();
}

}  // namespace gq
