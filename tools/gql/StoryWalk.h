#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gql/PageFile.h"
#include "runtime/strings/ByteString.h"

namespace gq::gql {

// A page the keys reach: shown, or a file the viewer cannot show.
struct PageNode {
  ByteString key;
  std::string fileName;  // the file the loader opens (CP437), as the menu would write it
  PageLook look;
  std::optional<std::size_t> sameAs;  // the page whose file this key opens again
  std::array<std::optional<std::size_t>, 9> branches{};  // the pages keys 1..9 lead to
  bool branchesRefused = false;  // its keys make names the viewer refuses (nine characters)

  bool shown() const { return look.shown(); }
};

// A file of the story's naming the walk did not reach.
struct StrayFile {
  std::string hostName;
  std::string why;
};

// A story as the viewer reads it: its descriptor, and every page the keys
// 1 to 9 reach from its first page.
struct StoryWalk {
  ByteString storyName;                // as typed at the prompt (CP437)
  std::optional<int> descriptorError;  // the viewer refuses the descriptor
  ByteString letterField, pageSuffix;  // the descriptor's two fields
  std::vector<PageNode> pages;         // pages[0] is the first page (there when the descriptor is read)
  std::vector<StrayFile> orphans;      // no path reaches them
  std::vector<StrayFile> neverOpened;  // of the story's naming, but no name the viewer can open
  bool pagesLookedFor = true;          // false when the pages lie outside the story folder

  bool readable() const { return !descriptorError && !pages.empty() && pages[0].shown(); }
  bool deadEnd(const PageNode& page) const;
  std::size_t shownCount() const;
};

// Reads the story named as the prompt would (folder: drive C:). With a first
// key, the pages reached from that key instead of the story's first page,
// and no look for files the walk leaves out.
StoryWalk walkStory(const std::filesystem::path& folder, const ByteString& storyName,
                    const std::optional<ByteString>& firstKey = std::nullopt);

// The names of the stories of a folder, as the menu lists them.
std::vector<ByteString> storiesOf(const std::filesystem::path& folder);

}  // namespace gq::gql
