/*
 * Writes the closing messages through SystemOutput, then throws ProgramEnd with the same text and
 * a key wait requested. The wait itself is a separate call, made after that unwinding.
 */
#include "runtime/errors/Reports.h"

#include <cstdio>
#include <string>

#include "runtime/errors/Messages.h"
#include "runtime/errors/ProgramEnd.h"

namespace gq {

void reportFatalError(const RuntimeError& error, SystemOutput& out) {
  std::string text = error.what();
  text += " in ";
  const ErrorPlace& place = error.place();
  if (place.stretch != 0) text += "line " + std::to_string(place.stretch) + " of ";
  else text += "line No line number in ";
  text += "module ";
  text += kModuleName;
  // Two groups of four hex digits, a colon and the terminator fill exactly 10 bytes.
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", place.segment, place.offset);
  text += " at address ";
  text += address;
  out.systemLineEnd();
  out.writeSystemText(text);
  out.systemLineEnd();
  throw ProgramEnd{true, text};
}

void reportBreak(SystemOutput& out) {
  out.discardTypeAhead();
  out.writeSystemText("*Break*");
  throw ProgramEnd{true, "*Break*"};
}

void keyWaitAfterReport(SystemOutput& out) {
  if (!out.streamsAreConsole()) return;
  out.systemLineEnd();
  out.writeSystemText("Hit any key to return to system");
  out.shortPause();
  // Discarding after the pause means a key struck during it does not end the wait.
  out.discardTypeAhead();
  out.takeAnyKey();
  out.systemLineEnd();
}

}  // namespace gq
