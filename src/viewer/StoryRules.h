#pragma once
#include <variant>

#include "runtime/errors/RuntimeError.h"
#include "runtime/files/Channels.h"
#include "runtime/strings/ByteString.h"

namespace gq {

// The story's two descriptor fields as read.
struct StoryDescriptor {
  ByteString pageKey;     // the first field; only its first character is used
  ByteString pageSuffix;  // the second field: the rest of every page file name
};

inline constexpr int kDescriptorChannel = 1;

// The descriptor's file name: the story's name, a dot and the character 255.
ByteString descriptorFileName(const ByteString& storyName);

// Opens the descriptor as channel 1 and reads its two fields into pageKey and
// pageSuffix as they come; closes the channel after them. A failure leaves
// the channel as it stood and what was read in place.
void readStoryDescriptor(ChannelService& channels, const ByteString& descriptorName, ByteString& pageKey,
                         ByteString& pageSuffix);
StoryDescriptor readStoryDescriptor(ChannelService& channels, const ByteString& descriptorName);

// The page file a page key names.
ByteString pageFileName(const ByteString& pageKey, const ByteString& pageSuffix);

// The branch a key pressed on a page takes: a digit 1 to 9 is that branch, any
// other key the default branch "1". Raises 13 for "%"; Q is the caller's.
ByteString branchOf(const ByteString& key);
// The same branch, or the error it raises given back instead of thrown.
std::variant<ByteString, RuntimeError> branchTaken(const ByteString& key);

}  // namespace gq
