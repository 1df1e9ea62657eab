#include "runtime/errors/Reports.h"

#include <cstdio>
#include <string>

#include "runtime/errors/Messages.h"
#include "runtime/errors/ProgramEnd.h"

namespace gq {

void reportFatalError(const RuntimeError& error, SystemOutput& out) {
  out.systemLineEnd();
  out.writeSystemText(error.what());
  out.writeSystemText(" in ");
  const ErrorPlace& place = error.place();
  if (place.stretch != 0) {
    out.writeSystemText("line ");
    out.writeSystemText(std::to_string(place.stretch));
    out.writeSystemText(" of ");
  } else {
    out.writeSystemText("line ");
    out.writeSystemText("No line number in ");
  }
  out.writeSystemText("module ");
  out.writeSystemText(kModuleName);
  out.writeSystemText(" at address ");
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", place.segment, place.offset);
  out.writeSystemText(address);
  out.systemLineEnd();
  throw ProgramEnd{true};
}

void reportBreak(SystemOutput& out) {
  out.discardTypeAhead();
  out.writeSystemText("*Break*");
  throw ProgramEnd{true};
}

void keyWaitAfterReport(SystemOutput& out) {
  if (!out.streamsAreConsole()) return;
  out.systemLineEnd();
  out.writeSystemText("Hit any key to return to system");
  out.shortPause();
  out.discardTypeAhead();
  out.takeAnyKey();
  out.systemLineEnd();
}

}  // namespace gq
