// The story prompt and the story's descriptor.
#include "runtime/errors/ErrorNumbers.h"
#include "runtime/input/PromptedInput.h"
#include "viewer/StoryRules.h"
#include "viewer/Viewer.h"

namespace gq {

ResumePoint Viewer::prompt() {
  StretchScope inPrompt(stretch::Prompt);
  TextConsole& console = services_.console;
  // The story's name, asked for at row 6, column 30.
  console.locateCursor(6, 30);
  std::vector<ItemValue> answer;
  try {
    answer = promptedInput(console, services_.keyboard, services_.systemOutput, "Enter Story to Run", false, false, {ItemKind::Text});
  } catch (const RuntimeError& error) {
    // Redirected input that has ended would bring the prompt back for ever.
    if (error.number() == err::InputPastEnd) endProgram();
    throw;
  }
  assignString(state_.storyName, std::get<ByteString>(answer[0]));
  // An empty name asks again; Q clears the screen and ends the program.
  if (compareStrings(state_.storyName, "") == Order::Equal) return ResumePoint::Prompt;
  if (compareStrings(state_.storyName, "q") == Order::Equal || compareStrings(state_.storyName, "Q") == Order::Equal) {
    console.clearScreen();
    endProgram();
  }
  // The name becomes the descriptor's file name.
  assignString(state_.storyName, descriptorFileName(state_.storyName));
  // The descriptor: fields read land in the state as they come.
  state_.stage = Stage::Descriptor;
  readStoryDescriptor(services_.channels, state_.storyName, state_.pageKey, state_.pageSuffix);
  // The pages start at the page key's first character.
  state_.stage = Stage::Pages;
  assignString(state_.pageKey, leftPart(state_.pageKey, 1));
  return ResumePoint::Page;
}

void Viewer::recoverDescriptor() { services_.channels.closeChannels({kDescriptorChannel}); }

}  // namespace gq
