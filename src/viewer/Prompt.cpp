// The story prompt and the story's descriptor.
#include "runtime/errors/ErrorNumbers.h"
#include "runtime/input/PromptedInput.h"
#include "viewer/Viewer.h"

namespace gq {
namespace {

constexpr int kDescriptorChannel = 1;

}  // namespace

ResumePoint Viewer::prompt() {
  StretchScope inPrompt(stretch::Prompt);
  Console& console = services_.console;
  ChannelService& channels = services_.channels;
  // 1.-2.
  console.locateCursor(6, 30);
  std::vector<ItemValue> answer;
  try {
    answer = promptedInput(console, "Enter Story to Run", false, false, {ItemKind::Text});
  } catch (const RuntimeError& error) {
    // Redirected input that has ended would bring the prompt back for ever.
    if (error.number() == err::InputPastEnd) endProgram();
    throw;
  }
  assignString(state_.storyName, std::get<ByteString>(answer[0]));
  // 3.-4.
  if (compareStrings(state_.storyName, "") == Order::Equal) return ResumePoint::Prompt;
  if (compareStrings(state_.storyName, "q") == Order::Equal || compareStrings(state_.storyName, "Q") == Order::Equal) {
    console.clearScreen();
    endProgram();
  }
  // 5. The descriptor's name: the story's name, a dot and the character 255.
  assignString(state_.storyName, joinStrings(joinStrings(state_.storyName, "."), repeatChar(1, 255)));
  // 6.-10.
  state_.stage = Stage::Descriptor;
  channels.openChannel("I", kDescriptorChannel, state_.storyName, ChannelService::kDefaultRecordLength);
  assignString(state_.pageKey, channels.readField(kDescriptorChannel));
  assignString(state_.pageSuffix, channels.readField(kDescriptorChannel));
  channels.closeChannels({kDescriptorChannel});
  // 11.-13.
  state_.stage = Stage::Pages;
  assignString(state_.pageKey, leftPart(state_.pageKey, 1));
  return ResumePoint::Page;
}

void Viewer::recoverDescriptor() { services_.channels.closeChannels({kDescriptorChannel}); }

}  // namespace gq
