#pragma once
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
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

// A name of the story the folder holds in more than one host form: the
// viewer lists and opens the first.
struct NameForms {
  std::string systemName;              // CP437, as the loader opens it
  std::vector<std::string> hostNames;  // the one the viewer takes first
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
  std::vector<NameForms> nameForms;    // the descriptor's and the pages' names held in two forms or more
  bool pagesLookedFor = true;          // false when the pages lie outside the story folder

  bool readable() const { return !descriptorError && !pages.empty() && pages[0].shown(); }
  bool deadEnd(const PageNode& page) const;
  std::size_t shownCount() const;
};

struct ViewerServices;

// A story folder looked at once for any number of walks: the viewer's
// services over it, its folder index kept for the object's life, and its
// regular files' host names read once.
class StoryFolder {
 public:
  explicit StoryFolder(const std::filesystem::path& folder);
  ~StoryFolder();
  StoryFolder(const StoryFolder&) = delete;
  StoryFolder& operator=(const StoryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  ViewerServices& services() { return *services_; }

  // The host names (sorted) that may be the letter, digits and the tail:
  // a superset, the caller checks each.
  const std::vector<std::string>& namesLike(const std::string& letter, const std::string& tail);

  // False when a qualified name of the root can be no entry of the folder
  // (the loader would find no file), so it needs no look.
  bool mayHold(const std::string& qualified);

  // The host names of the root entry a qualified name opens, the one the
  // viewer takes first; none when the folder holds it in fewer than two forms.
  std::optional<NameForms> formsOf(const std::string& qualified);

 private:
  void readNames();

  std::filesystem::path path_;
  std::unique_ptr<ViewerServices> services_;
  bool namesRead_ = false;
  std::vector<std::string> names_;                              // every regular file, sorted
  std::map<std::string, std::vector<std::string>> byShape_;     // by first character and what follows its digits
  std::map<std::string, std::vector<std::string>> forms_;       // every entry's host names by system name
};

// Reads the story named as the prompt would (folder: drive C:). With a first
// key, the pages reached from that key instead of the story's first page,
// and no look for files the walk leaves out.
StoryWalk walkStory(StoryFolder& folder, const ByteString& storyName,
                    const std::optional<ByteString>& firstKey = std::nullopt);
StoryWalk walkStory(const std::filesystem::path& folder, const ByteString& storyName,
                    const std::optional<ByteString>& firstKey = std::nullopt);

// The names of the stories of a folder, as the menu lists them.
std::vector<ByteString> storiesOf(StoryFolder& folder);
std::vector<ByteString> storiesOf(const std::filesystem::path& folder);

}  // namespace gq::gql
