/*
 * Drives the program as a loop of steps, each returning the point to go on from. guarded turns a
 * thrown or returned error into a call of the installed recovery step, which picks the next point
 * from state_.stage, so the stage must be set before work that can fail. ProgramEnd leaves the
 * loop: run catches it and finish ends the console.
 */
#include "viewer/Viewer.h"

#include <new>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/Reports.h"

namespace gq {

void Viewer::run() {
  try {
    ResumePoint next = guarded([this] {
      startUp();
      return StepEnd(ResumePoint::Menu);
    });
    for (;;) next = guarded([this, next] { return runAt(next); });
  } catch (const ProgramEnd& end) {
    finish(end);
  }
}

StepEnd Viewer::runAt(ResumePoint point) {
  switch (point) {
    case ResumePoint::Menu: return menu();
    case ResumePoint::Prompt: return prompt();
    case ResumePoint::Page: return page();
  }
  return ResumePoint::Menu;
}

void Viewer::startUp() {
  state_.stage = Stage::StartUp;
  // Installed before the first console and image calls: with no step in place, recover would hand
  // their failure straight to notCaught.
  installRecovery([this] { return recoverFromError(); });
  TextConsole& console = services_.console;
  console.clearScreen();
  // As a 16-bit word this is 65536 - 18432 = 47104, hex B800, the segment of colour text memory.
  state_.displaySegmentValue = -18432;
  services_.images.setDisplaySegment(roundToSegment(state_.displaySegmentValue));
  services_.images.loadScreenImage("INTRO.GQL", 0);
  console.locateCursor(19, 27);
  console.setColors(6, 0);
  console.printString("Press Any Key to Continue");
  console.setColors(7, 0);
  waitForKey();
}

void Viewer::waitForKey() {
  StretchScope inWait(stretch::WaitForKey);
  assignString(state_.lastKey, services_.keyboard.nextKey().text());
}

void Viewer::installRecovery(std::function<ResumePoint()> step) { recovery_.step = std::move(step); }

ResumePoint Viewer::recoverFromError() {
  TextConsole& console = services_.console;
  if (state_.stage == Stage::StartUp) {
    // Copied before endProgram, because finish clears pendingError.
    startUpFailure_ = recovery_.pendingError;
    console.clearScreen();
    endProgram();
  }
  if (state_.stage == Stage::Catalogue) {
    console.printString("File Not Found");  // whatever the listing's error
    return resumeAt(ResumePoint::Prompt);
  }
  if (state_.stage == Stage::Descriptor) {
    recoverDescriptor();
    return resumeAt(ResumePoint::Prompt);
  }
  return recoverPage();
}

ResumePoint Viewer::resumeAt(ResumePoint point) {
  if (!recovery_.recoveryActive) throw RuntimeError(err::ResumeWithoutError);
  recovery_.pendingError.reset();
  // Left set, this flag would make recover treat the next error as fatal.
  recovery_.recoveryActive = false;
  return point;
}

ResumePoint Viewer::guarded(const std::function<StepEnd()>& step) {
  std::optional<RuntimeError> raised;
  try {
    // Two levels are needed: the RuntimeError made from bad_alloc is thrown inside a handler, and
    // only an enclosing try can catch it.
    try {
      const StepEnd end = step();
      if (const auto* next = std::get_if<ResumePoint>(&end)) return *next;
      raised = std::get<RuntimeError>(end);
    } catch (const std::bad_alloc&) {
      throw RuntimeError(err::OutOfMemory);
    }
  } catch (const RuntimeError& error) {
    raised = error;
  }
  return recover(*raised);
}

ResumePoint Viewer::recover(const RuntimeError& error) {
  recovery_.pendingError = error;
  if (!recovery_.step || recovery_.recoveryActive || !error.isNumbered()) notCaught(error);
  // Set before the step runs, since resumeAt throws when it is false.
  recovery_.recoveryActive = true;
  try {
    StretchScope inRecovery(stretch::Recovery);
    return recovery_.step();
  } catch (const RuntimeError& second) {
    recovery_.pendingError = second;
    notCaught(second);
  }
}

void Viewer::notCaught(const RuntimeError& error) { reportFatalError(error, services_.systemOutput); }

void Viewer::finish(const ProgramEnd& end) {
  recovery_.pendingError.reset();
  // The end steps and the key wait have a try each, so a failing end step still lets the key wait
  // and endConsole run.
  try {
    services_.endSteps.run();
  } catch (const RuntimeError&) {
    // A failing end step must not keep the program from ending.
  }
  TextConsole& console = services_.console;
  try {
    if (end.keyWait) keyWaitAfterReport(services_.systemOutput);
  } catch (const ProgramEnd&) {
    // Input ended during the key wait.
  }
  if (end.keyWait && services_.keyboard.inputRedirected() && !console.outputRedirected()) unseenReport_ = end.report;
  console.endConsole();
}

}  // namespace gq
