/*
 * Finds the pages of a story by trying the keys a reader could press, and records them in a
 * StoryWalk. walkStory reads the story's descriptor, then Walker goes breadth first from the first
 * page, trying nine digits on each page shown. Unless the caller gave the first key, lookForStrays
 * then compares the result with the folder's files to list those no path reaches. A StoryFolder
 * carries the viewer's services and a listing of names read once, so several walks can share it.
 */
#include "gql/StoryWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <map>

#include "gql/Cp437Text.h"
#include "platform/Ascii.h"
#include "platform/Glyphs.h"
#include "gql/ViewerServices.h"
#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/RuntimeError.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/files/DirectoryListing.h"
#include "viewer/StoryRules.h"

namespace gq::gql {
namespace {

// Names directly in this folder can be answered from the listing; sizeof kRoot - 1 is its length
// without the closing zero, 3.
constexpr char kRoot[] = "C:\\";

// The last component of a qualified name.
std::string lastComponent(const std::string& qualified) {
  // Without a separator, npos + 1 wraps to 0 and the whole name is returned.
  return qualified.substr(qualified.find_last_of("\\/") + 1);
}

// The walk of one story. Pages are known by their index in walk_.pages, because references into
// that vector do not outlive the next push_back.
class Walker {
 public:
  Walker(StoryFolder& folder, StoryWalk& walk) : folder_(folder), services_(folder.services()), walk_(walk) {}

  void run(const ByteString& firstKey) {
    const std::optional<std::string> file = qualified(firstKey);
    // The first page is added even when it is missing or refused, so pages[0] exists after a run,
    // and lookForStrays counts on it.
    walk_.pages.push_back(page(firstKey, file));
    if (file) opened_.emplace(*file, 0);
    std::deque<std::size_t> queue{0};
    while (!queue.empty()) {
      const std::size_t at = queue.front();
      queue.pop_front();
      // A page not shown offers no keys, and a repeat is not followed, so its branches stay empty.
      if (!walk_.pages[at].shown() || walk_.pages[at].sameAs) continue;
      for (int digit = 1; digit <= 9; ++digit) {
        const ByteString pressed(std::string(1, static_cast<char>('0' + digit)));
        // branch may grow walk_.pages, so its result is held in a local and the parent is looked
        // up again by index.
        const std::optional<std::size_t> child = branch(joinStrings(walk_.pages[at].key, branchOf(pressed)), at);
        walk_.pages[at].branches[static_cast<std::size_t>(digit - 1)] = child;
        if (child) queue.push_back(*child);
      }
    }
  }

 private:
  ByteString name(const ByteString& key) const { return pageFileName(key, walk_.pageSuffix); }

  // The file a key's page name opens; none when the loader refuses the name.
  std::optional<std::string> qualified(const ByteString& key, int* error = nullptr) const {
    // The loader refuses a name by throwing. The number is kept only for a caller that passes
    // error.
    try {
      return services_.runTime.images.qualifyImageName(name(key)).name;
    } catch (const RuntimeError& e) {
      if (error) *error = e.number();
      return std::nullopt;
    }
  }

  PageNode page(const ByteString& key, const std::optional<std::string>& file) {
    PageNode node;
    node.key = key;
    if (!file) {
      // Asked a second time just for the error number. Only the first page can come here refused,
      // as branch returns earlier.
      int error = 0;
      qualified(key, &error);
      node.look.error = error;
      node.fileName = name(key).str();
      node.look.faults.push_back("the viewer refuses the name");
      return node;
    }
    node.fileName = lastComponent(*file);
    noteForms(*file);
    // The listing already shows that no such file is there, so the page is marked missing without
    // going to the loader.
    if (!folder_.mayHold(*file)) {
      node.look.error = err::FileNotFound;  // what the loader finds
      return node;
    }
    node.look = examinePage(services_.runTime, name(key));
    return node;
  }

  // Several keys can open one file, so each system name is noted once.
  void noteForms(const std::string& qualified) {
    std::optional<NameForms> forms = folder_.formsOf(qualified);
    if (!forms) return;
    for (const NameForms& known : walk_.nameForms)
      if (known.systemName == forms->systemName) return;
    walk_.nameForms.push_back(std::move(*forms));
  }

  // The page a key leads to from a page, if a file is there.
  std::optional<std::size_t> branch(const ByteString& key, std::size_t from) {
    const std::optional<std::string> file = qualified(key);
    if (!file) {
      // Noted on the parent, so that the map can tell a dead end of refused names from one without
      // files.
      walk_.pages[from].branchesRefused = true;
      return std::nullopt;
    }
    PageNode node = page(key, file);
    // Only a missing page is dropped. One that is there but cannot be shown still gets a node, so
    // the map can say why.
    if (node.look.missing()) return std::nullopt;
    if (auto seen = opened_.find(*file); seen != opened_.end()) node.sameAs = seen->second;
    walk_.pages.push_back(std::move(node));
    const std::size_t index = walk_.pages.size() - 1;
    // emplace keeps an index already there, so sameAs points at the first page to open the file
    // and never at another repeat.
    opened_.emplace(*file, index);
    return index;
  }

  StoryFolder& folder_;
  ViewerServices& services_;
  StoryWalk& walk_;
  // The qualified file name, with the index of the first page that opened it.
  std::map<std::string, std::size_t> opened_;
};

// The digits of a host file named like a page of the story: the page
// letter, digits, and the tail of the first page's file.
std::optional<std::string> digitsOf(const std::string& hostName, const std::string& letter, const std::string& tail) {
  const std::optional<std::string> cp437 = platform::cp437OfHostName(hostName);
  if (!cp437) return std::nullopt;
  const std::string name = platform::upperAscii(*cp437);
  // The size test comes first: it keeps letter and tail from overlapping and the lengths below
  // from wrapping. With letter "A" and tail ".BAS", "a12.bas" gives "12", "a.bas" gives no digits
  // and "ab.bas" is turned away.
  if (name.size() < letter.size() + tail.size() || name.compare(0, letter.size(), letter) != 0 ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
    return std::nullopt;
  std::string digits = name.substr(letter.size(), name.size() - letter.size() - tail.size());
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  return digits;
}

std::optional<std::size_t> pageWithKey(const StoryWalk& walk, const ByteString& key) {
  for (std::size_t i = 0; i < walk.pages.size(); ++i)
    if (walk.pages[i].key == key) return i;
  return std::nullopt;
}

// Why no path reaches a key: the first page on its way that is missing or not shown.
std::string whyUnreached(ViewerServices& services, const StoryWalk& walk, const ByteString& key) {
  // Tries each shorter key from the first letter on: for "A123" these are "A", "A1" and "A12", and
  // the first one at fault is reported.
  for (std::size_t length = 1; length < key.size(); ++length) {
    const ByteString before = leftPart(key, static_cast<int>(length));
    const std::optional<std::size_t> at = pageWithKey(walk, before);
    if (!at) {
      std::string file = pageFileName(before, walk.pageSuffix).str();
      try {
        // Gives the file name as the loader makes it; if the loader refuses, the plain page name
        // stays.
        file = lastComponent(services.runTime.images.qualifyImageName(ByteString(file)).name);
      } catch (const RuntimeError&) {
      }
      return "no path reaches it: " + platform::glyphText(file) + " is missing";
    }
    if (!walk.pages[*at].shown()) return "no path reaches it: " + platform::glyphText(walk.pages[*at].fileName) + " cannot be shown";
  }
  return "no path reaches it";
}

void lookForStrays(StoryFolder& folder, StoryWalk& walk) {
  ViewerServices& services = folder.services();
  const ByteString& firstKey = walk.pages[0].key;
  const std::string& firstFile = walk.pages[0].fileName;
  std::string qualified;
  try {
    qualified = services.runTime.images.qualifyImageName(pageFileName(firstKey, walk.pageSuffix)).name;
  } catch (const RuntimeError&) {
  }
  // The listing covers only the root folder. If the first page opens from elsewhere or has no
  // qualified name, the strays cannot be judged, and pagesLookedFor says so.
  if (qualified.empty() || qualified != kRoot + firstFile) {
    walk.pagesLookedFor = false;
    return;
  }
  // What follows the letter in the first page's file: the suffix as the
  // loader makes it (an extension cut to 3, .BAS added).
  const std::string letter = platform::upperAscii(firstKey.str());
  // The tail is cut off after the letter, so the file must begin with it.
  if (firstFile.compare(0, letter.size(), letter) != 0) {
    walk.pagesLookedFor = false;
    return;
  }
  const std::string tail = firstFile.substr(letter.size());
  for (const std::string& hostName : folder.namesLike(letter, tail)) {
    const std::optional<std::string> digits = digitsOf(hostName, letter, tail);
    if (!digits) continue;
    const ByteString key = joinStrings(firstKey, ByteString(*digits));
    if (digits->find('0') != std::string::npos) {
      walk.neverOpened.push_back({hostName, "no key makes a 0 (0 takes the default branch, 1)"});
      continue;
    }
    // The walk reached this page, shown or not, so it is no stray.
    if (pageWithKey(walk, key)) continue;
    const std::optional<std::string> system = platform::systemNameOf(hostName);
    bool refused = false;
    try {
      services.runTime.images.qualifyImageName(pageFileName(key, walk.pageSuffix));
    } catch (const RuntimeError&) {
      refused = true;
    }
    // Such a name cannot be opened whatever the branches are; the other files could be opened, but
    // no path leads to them.
    if (refused || !system)
      walk.neverOpened.push_back({hostName, "a key of " + std::to_string(key.size()) +
                                                " characters: the viewer can never open it (at most 8 fit before the dot)"});
    else
      walk.orphans.push_back({hostName, whyUnreached(services, walk, key)});
  }
}

}  // namespace

// A page is a dead end when none of its branches is shown, even if some have files. A branch to a
// repeated page counts as a way on if that page is shown.
bool StoryWalk::deadEnd(const PageNode& page) const {
  if (!page.shown() || page.sameAs) return false;
  for (const std::optional<std::size_t>& b : page.branches)
    if (b && pages[*b].shown()) return false;
  return true;
}

// Repeats are left out, so each file shown counts once.
std::size_t StoryWalk::shownCount() const {
  std::size_t n = 0;
  for (const PageNode& p : pages)
    if (p.shown() && !p.sameAs) ++n;
  return n;
}

namespace {

// The first character of an upper-case name and what follows the digits after it.
std::string shapeOf(const std::string& name) {
  // Names that differ only in the digits after the first character share a shape: "A.BAS" and
  // "A12.BAS" both give "A.BAS".
  if (name.empty()) return name;
  std::size_t at = 1;
  while (at < name.size() && name[at] >= '0' && name[at] <= '9') ++at;
  return name[0] + name.substr(at);
}

}  // namespace

StoryFolder::StoryFolder(const std::filesystem::path& folder)
    : path_(folder), services_(std::make_unique<ViewerServices>(folder, platform::FolderIndex::Reads::Once)) {}

StoryFolder::~StoryFolder() = default;

void StoryFolder::readNames() {
  // Set before the folder is opened, so a failed read is not tried again and the lists stay empty.
  namesRead_ = true;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  // A failed fdopendir leaves the descriptor with the caller; after success closedir closes it.
  if (!dir) {
    ::close(fd);
    return;
  }
  while (const dirent* d = ::readdir(dir)) {
    const std::string name = d->d_name;
    if (name == "." || name == "..") continue;
    // forms_ takes folders as well as files, while names_ takes regular files only.
    if (std::optional<std::string> system = platform::systemNameOf(name)) forms_[std::move(*system)].push_back(name);
    bool regular = d->d_type == DT_REG;
    // Some file systems give no type. The flag 0 makes fstatat follow links, and a broken link
    // fails and is left out.
    if (d->d_type == DT_UNKNOWN || d->d_type == DT_LNK) {  // a link counts as what it names
      struct stat st {};
      regular = ::fstatat(::dirfd(dir), d->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
    }
    if (regular) names_.push_back(name);
  }
  ::closedir(dir);
  for (auto& [system, hostNames] : forms_)
    std::sort(hostNames.begin(), hostNames.end(),
              [](const std::string& a, const std::string& b) { return platform::wantedBefore(a, b); });
  // readdir promises no order. Sorting before the grouping puts the names in each group in order
  // too.
  std::sort(names_.begin(), names_.end());
  for (const std::string& hostName : names_)
    if (const std::optional<std::string> cp437 = platform::cp437OfHostName(hostName))
      byShape_[shapeOf(platform::upperAscii(*cp437))].push_back(hostName);
}

const std::vector<std::string>& StoryFolder::namesLike(const std::string& letter, const std::string& tail) {
  if (!namesRead_) readNames();
  // Shapes are built on a single first character, so a longer letter gets the whole list. digitsOf
  // checks each name in either case.
  if (letter.size() != 1) return names_;
  // A reference is returned, so the empty answer must outlive the call.
  static const std::vector<std::string> none;
  const auto group = byShape_.find(shapeOf(letter + tail));
  return group == byShape_.end() ? none : group->second;
}

bool StoryFolder::mayHold(const std::string& qualified) {
  // True means the listing cannot rule the file out, as for "C:\SUB\A.BAS", and the loader has to
  // be asked.
  if (qualified.rfind(kRoot, 0) != 0 || qualified.find('\\', sizeof kRoot - 1) != std::string::npos) return true;
  if (!namesRead_) readNames();
  return forms_.count(platform::upperAscii(qualified.substr(sizeof kRoot - 1))) > 0;
}

std::optional<NameForms> StoryFolder::formsOf(const std::string& qualified) {
  if (qualified.rfind(kRoot, 0) != 0 || qualified.find_first_of("\\/", sizeof kRoot - 1) != std::string::npos)
    return std::nullopt;
  if (!namesRead_) readNames();
  const auto found = forms_.find(platform::upperAscii(qualified.substr(sizeof kRoot - 1)));
  // One host name alone is no conflict, so forms are given only where two or more share a system
  // name.
  if (found == forms_.end() || found->second.size() < 2) return std::nullopt;
  return NameForms{found->first, found->second};
}

StoryWalk walkStory(const std::filesystem::path& folder, const ByteString& storyName,
                    const std::optional<ByteString>& firstKey) {
  // This folder lasts for one walk; a caller with several stories passes its own, so that the
  // names are read once.
  StoryFolder shared(folder);
  return walkStory(shared, storyName, firstKey);
}

StoryWalk walkStory(StoryFolder& folder, const ByteString& storyName, const std::optional<ByteString>& firstKey) {
  StoryWalk walk;
  walk.storyName = storyName;
  ViewerServices& services = folder.services();
  try {
    // This only gathers name forms, so a refusal here does not end the walk.
    const QualifiedName descriptor =
        services.runTime.files.qualifyFileName(descriptorFileName(storyName), std::nullopt);
    if (std::optional<NameForms> forms = folder.formsOf(descriptor.name)) walk.nameForms.push_back(std::move(*forms));
  } catch (const RuntimeError&) {
  }
  try {
    readStoryDescriptor(services.runTime.channels, descriptorFileName(storyName), walk.letterField, walk.pageSuffix);
  } catch (const RuntimeError& error) {
    walk.descriptorError = error.number();
    services.runTime.channels.closeAllChannels();  // a failed read leaves it open for the next story
    return walk;
  }
  // A walk from a given key may cover just part of the story, so files it does not reach are not
  // called strays.
  if (firstKey) {
    Walker(folder, walk).run(*firstKey);
    return walk;
  }
  Walker(folder, walk).run(leftPart(walk.letterField, 1));
  lookForStrays(folder, walk);
  return walk;
}

std::vector<ByteString> storiesOf(const std::filesystem::path& folder) {
  StoryFolder shared(folder);
  return storiesOf(shared);
}

std::vector<ByteString> storiesOf(StoryFolder& folder) {
  std::vector<ByteString> stories;
  platform::HostResult<std::vector<platform::DirectoryEntry>> listed = folder.services().host.readDirectory(kRoot);
  if (auto* entries = std::get_if<std::vector<platform::DirectoryEntry>>(&listed)) {
    const std::string pattern = joinStrings("*.", repeatChar(1, 255)).str();
    // Folders are passed over, and a story's name is what stands before the first dot of its file.
    for (const platform::DirectoryEntry& entry : *entries)
      if (!(entry.attributes & platform::kDirectory) && matchesPattern(pattern, entry.name))
        stories.emplace_back(entry.name.substr(0, entry.name.find('.')));
  }
  // Two host files of one story (ADV and adv) are one descriptor to the viewer.
  stories.erase(std::unique(stories.begin(), stories.end()), stories.end());
  return stories;
}

}  // namespace gq::gql
