/*
 * Holds the rules that tie a story to its files and keys: which file describes it, how its two
 * fields are read, how a page file name is put together and which branch a key takes.
 * Viewer::prompt uses the descriptor rules, Viewer::page the others. Nothing is kept between
 * calls; results go back as values or into the caller's strings.
 */
#include "viewer/StoryRules.h"

#include "runtime/strings/ItemReader.h"

namespace gq {

ByteString descriptorFileName(const ByteString& storyName) {
  return joinStrings(joinStrings(storyName, "."), repeatChar(1, 255));
}

void readStoryDescriptor(ChannelService& channels, const ByteString& descriptorName, ByteString& pageKey,
                         ByteString& pageSuffix) {
  channels.openChannel("I", kDescriptorChannel, descriptorName, ChannelService::kDefaultRecordLength);
  assignString(pageKey, channels.readField(kDescriptorChannel));
  assignString(pageSuffix, channels.readField(kDescriptorChannel));
  // Skipped when a read above throws; Viewer::recoverDescriptor closes the channel on that path.
  channels.closeChannels({kDescriptorChannel});
}

StoryDescriptor readStoryDescriptor(ChannelService& channels, const ByteString& descriptorName) {
  StoryDescriptor descriptor;
  readStoryDescriptor(channels, descriptorName, descriptor.pageKey, descriptor.pageSuffix);
  return descriptor;
}

ByteString pageFileName(const ByteString& pageKey, const ByteString& pageSuffix) {
  return joinStrings(pageKey, pageSuffix);
}

std::variant<ByteString, RuntimeError> branchTaken(const ByteString& key) {
  const NumericValue value = numericValueOf(key);
  if (const auto* error = std::get_if<RuntimeError>(&value)) return *error;
  // "7" has the value 7 and comes back as it is; "0" has the value 0 and becomes "1".
  return std::get<double>(value) == 0 ? ByteString("1") : key;
}

ByteString branchOf(const ByteString& key) {
  std::variant<ByteString, RuntimeError> branch = branchTaken(key);
  if (const auto* error = std::get_if<RuntimeError>(&branch)) throw *error;
  return std::get<ByteString>(std::move(branch));
}

}  // namespace gq
