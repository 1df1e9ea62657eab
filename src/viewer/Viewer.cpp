#include "viewer/Viewer.h"

#include <new>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/Reports.h"
#include "runtime/input/PromptedInput.h"

namespace gq {

void Viewer::run() {
  try {
    ResumePoint next = guarded([this] {
      startUp();
      return ResumePoint::Menu;
    });
    for (;;) next = guarded([this, next] { return runAt(next); });
  } catch (const ProgramEnd& end) {
    finish(end.keyWait);
  }
}

ResumePoint Viewer::runAt(ResumePoint point) {
  switch (point) {
    case ResumePoint::Menu: return menu();
    case ResumePoint::Prompt: return prompt();
    case ResumePoint::Page: return page();
  }
  return ResumePoint::Menu;
}

void Viewer::startUp() {
  stage = 0;
  installRecovery([this] { return recoverFromError(); });
  Console& console = services_.console;
  console.clearScreen();
  displaySegmentValue = -18432;
  services_.images.setDisplaySegment(roundToSegment(displaySegmentValue));
  services_.images.loadScreenImage("INTRO.GQL", 0);
  console.locateCursor(19, 27);
  console.setColors(6, 0);
  console.printString("Press Any Key to Continue");
  console.setColors(7, 0);
  waitForKey();
}

void Viewer::waitForKey() {
  StretchScope inWait(stretch::WaitForKey);
  assignString(lastKey, services_.console.nextKey().text());
}

ResumePoint Viewer::menu() {
  StretchScope inMenu(stretch::Menu);
  Console& console = services_.console;
  console.clearScreen();
  console.locateCursor(2, 35);
  console.setColors(2, 0);
  console.printString("Glimmerquill");
  console.locateCursor(3, 1);
  console.setColors(1, 0);
  console.printString(repeatFirstChar(79, "="));
  console.locateCursor(4, 37);
  console.setColors(3, 0);
  console.printString("Q to Quit");
  console.setColors(7, 0);
  stage = 1;
  console.locateCursor(9, 1);
  services_.listing.listDirectory(joinStrings("*.", repeatChar(1, 255)));
  console.locateCursor(9, 1);
  console.printString(repeatChar(78, 32));
  console.locateCursor(8, 24);
  console.setColors(6, 0);
  console.printString("Availiable stories on this drive");
  console.locateCursor(19, 1);
  console.setColors(1, 0);
  console.printString(repeatFirstChar(78, "="));
  console.setColors(6, 0);
  console.locateCursor(20, 28);
  console.printString("Press <Q> anytime to return here");
  console.setColors(7, 0);
  return ResumePoint::Prompt;
}

ResumePoint Viewer::prompt() {
  StretchScope inPrompt(stretch::Prompt);
  Console& console = services_.console;
  console.locateCursor(6, 30);
  std::vector<ItemValue> answer;
  try {
    answer = promptedInput(console, "Enter Story to Run", false, false, {ItemKind::Text});
  } catch (const RuntimeError& error) {
    // Redirected input that has ended would bring the prompt back for ever.
    if (error.number() == err::InputPastEnd) endProgram();
    throw;
  }
  assignString(storyName, std::get<ByteString>(answer[0]));
  if (compareStrings(storyName, "") == Order::Equal) return ResumePoint::Prompt;
  if (compareStrings(storyName, "q") == Order::Equal || compareStrings(storyName, "Q") == Order::Equal) {
    console.clearScreen();
    endProgram();
  }
  // Opening the story's descriptor is the flow's next step; until it is
  // built the prompt comes back, as it does for a descriptor that cannot be opened.
  return ResumePoint::Prompt;
}

ResumePoint Viewer::page() {
  StretchScope inPage(stretch::Page);
  // Showing a story's pages follows the descriptor; the prompt does not lead here yet.
  endProgram();
}

void Viewer::installRecovery(std::function<ResumePoint()> step) { recovery_.step = std::move(step); }

ResumePoint Viewer::recoverFromError() {
  Console& console = services_.console;
  if (stage == 0) {
    console.clearScreen();
    endProgram();
  }
  if (stage == 1) {
    console.printString("File Not Found");
    return resumeAt(ResumePoint::Prompt);
  }
  if (stage == 2) return resumeAt(ResumePoint::Prompt);
  pageKey = leftPart(pageKey, stringLength(pageKey) - 1);
  return resumeAt(ResumePoint::Page);
}

ResumePoint Viewer::resumeAt(ResumePoint point) {
  if (!recovery_.recoveryActive) throw RuntimeError(err::ResumeWithoutError);
  recovery_.pendingError.reset();
  recovery_.recoveryActive = false;
  return point;
}

ResumePoint Viewer::guarded(const std::function<ResumePoint()>& step) {
  try {
    try {
      return step();
    } catch (const std::bad_alloc&) {
      throw RuntimeError(err::OutOfMemory);
    }
  } catch (const RuntimeError& error) {
    recovery_.pendingError = error;
    if (!recovery_.step || recovery_.recoveryActive || !error.isNumbered()) notCaught(error);
    recovery_.recoveryActive = true;
    try {
      StretchScope inRecovery(stretch::Recovery);
      return recovery_.step();
    } catch (const RuntimeError& second) {
      recovery_.pendingError = second;
      notCaught(second);
    }
  }
}

void Viewer::notCaught(const RuntimeError& error) { reportFatalError(error, services_.console); }

void Viewer::finish(bool keyWait) {
  recovery_.pendingError.reset();
  try {
    services_.endSteps.run();
  } catch (const RuntimeError&) {
    // A failing end step must not keep the program from ending.
  }
  Console& console = services_.console;
  try {
    if (keyWait) keyWaitAfterReport(console);
  } catch (const ProgramEnd&) {
    // Input ended during the key wait.
  }
  console.endConsole();
}

}  // namespace gq
