#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gq::gql {

struct NewStoryRequest {
  std::string story;                  // as given: a name, or a folder/name
  std::optional<std::string> letter;  // the first field; its first character counts
  std::optional<std::string> suffix;  // the second field
  bool force = false;                 // replace a descriptor that is there
};

struct NewStoryResult {
  bool written = false;
  std::string problem;                // why not: one line, naming the file
  std::vector<std::string> warnings;
  std::string firstPage;              // the first page's file name (CP437)
};

// Why the viewer could never open a story of this name (code page 437), or
// nothing when it can.
std::optional<std::string> storyNameProblem(const std::string& name);

// Writes the descriptor NAME. + byte FFh, the letter and the suffix on two
// CR LF lines, and reads it back as the viewer does.
NewStoryResult newStory(const NewStoryRequest& request);

}  // namespace gq::gql
