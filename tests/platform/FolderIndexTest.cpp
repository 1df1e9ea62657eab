#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "HostContent.h"
#include "platform/posix/PosixFiles.h"
#include "support/TempDir.h"

namespace gq::platform {
namespace {

namespace fs = std::filesystem;

// 2001-01-01, with nanoseconds: long settled.
constexpr timespec kLongAgo{978307200, 500};

void setModified(const fs::path& folder, timespec when) {
  const timespec times[2] = {{0, UTIME_OMIT}, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

// How often a folder's entries were read: opened for reading, as a watch on
// it sees it (opening it for search only is not seen).
class FolderReads {
 public:
  explicit FolderReads(const fs::path& folder) : watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(watch_, 0);
    EXPECT_GE(::inotify_add_watch(watch_, folder.c_str(), IN_OPEN | IN_ONLYDIR), 0);
  }
  ~FolderReads() { ::close(watch_); }
  FolderReads(const FolderReads&) = delete;
  FolderReads& operator=(const FolderReads&) = delete;

  int count() {
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = ::read(watch_, events, sizeof events)) > 0;) {
      for (char* at = events; at < events + n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(at);
        if ((e->mask & IN_OPEN) && e->len == 0) ++reads_;  // the folder itself, not a file in it
        at += sizeof(inotify_event) + e->len;
      }
    }
    return reads_;
  }

 private:
  int watch_;
  int reads_ = 0;
};

bool opens(PosixFiles& files, std::string_view name) {
  return std::holds_alternative<std::string>(contentOf(files, name));
}

TEST(FolderIndex, AFolderIsReadOnceForEveryLookupAndTheListing) {
  test::TempDir dir;
  for (int i = 0; i < 1000; ++i) dir.write("sub/f" + std::to_string(i) + ".gql", "x");
  dir.write("sub/page.gql", "page");
  setModified(dir.path() / "sub", kLongAgo);
  PosixFiles files(dir.path().string());
  FolderReads reads(dir.path() / "sub");
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(contentOf(files, "C:\\SUB\\PAGE.GQL"), HostResult<std::string>("page"));
    ASSERT_TRUE(opens(files, "C:\\SUB\\F" + std::to_string(i * 7) + ".GQL"));
  }
  ASSERT_FALSE(opens(files, "C:\\SUB\\MISSING.GQL"));
  EXPECT_EQ(reads.count(), 1);
  HostResult<std::vector<DirectoryEntry>> listed = files.readDirectory("C:\\SUB\\");
  ASSERT_TRUE(std::holds_alternative<std::vector<DirectoryEntry>>(listed));
  EXPECT_EQ(std::get<std::vector<DirectoryEntry>>(listed).size(), 1001u + 2u);
  EXPECT_EQ(reads.count(), 1);
}

TEST(FolderIndex, AnExactNameNeedsNoRead) {
  test::TempDir dir;
  dir.write("sub/PAGE.GQL", "page");
  dir.write("sub/STORY.\xFF", "story");
  dir.write("sub/Other.gql", "other");
  PosixFiles files(dir.path().string());
  FolderReads reads(dir.path() / "sub");
  EXPECT_EQ(contentOf(files, "C:\\SUB\\PAGE.GQL"), HostResult<std::string>("page"));
  EXPECT_EQ(contentOf(files, "C:\\SUB\\STORY.\xFF"), HostResult<std::string>("story"));
  EXPECT_EQ(reads.count(), 0);
  EXPECT_EQ(contentOf(files, "C:\\SUB\\OTHER.GQL"), HostResult<std::string>("other"));
  EXPECT_EQ(reads.count(), 1);
}

// By the time stamp alone (no watches): a new time, to the nanosecond, is a
// change. Names in mixed case are no usual form: they need the index.
TEST(FolderIndex, ByTheTimeStampAChangedFolderIsReadAgain) {
  test::TempDir dir;
  const fs::path sub = dir.mkdir("sub");
  setModified(sub, kLongAgo);
  PosixFiles files(dir.path().string(), FolderIndex::Reads::ByTimeStamp);
  FolderReads reads(sub);
  EXPECT_FALSE(opens(files, "C:\\SUB\\LATE.GQL"));
  EXPECT_EQ(reads.count(), 1);

  // Only the nanoseconds differ.
  dir.write("sub/Late.gql", "late");
  setModified(sub, {kLongAgo.tv_sec, kLongAgo.tv_nsec + 1});
  EXPECT_EQ(contentOf(files, "C:\\SUB\\LATE.GQL"), HostResult<std::string>("late"));
  EXPECT_TRUE(opens(files, "C:\\SUB\\LATE.GQL"));
  EXPECT_EQ(reads.count(), 2);

  // Only the seconds differ.
  dir.write("sub/Later.gql", "later");
  setModified(sub, {kLongAgo.tv_sec + 1, kLongAgo.tv_nsec + 1});
  EXPECT_EQ(contentOf(files, "C:\\SUB\\LATER.GQL"), HostResult<std::string>("later"));
  EXPECT_EQ(reads.count(), 3);

  // As the host leaves it after a new file.
  dir.write("sub/Newest.gql", "newest");
  EXPECT_EQ(contentOf(files, "C:\\SUB\\NEWEST.GQL"), HostResult<std::string>("newest"));
  EXPECT_EQ(reads.count(), 4);
}

TEST(FolderIndex, ByTheTimeStampAFolderChangedAMomentAgoIsReadForEachLookup) {
  test::TempDir dir;
  dir.write("sub/Page.gql", "page");  // the folder's time is now
  PosixFiles files(dir.path().string(), FolderIndex::Reads::ByTimeStamp);
  FolderReads reads(dir.path() / "sub");
  EXPECT_TRUE(opens(files, "C:\\SUB\\PAGE.GQL"));
  EXPECT_TRUE(opens(files, "C:\\SUB\\PAGE.GQL"));
  EXPECT_EQ(reads.count(), 2);
  setModified(dir.path() / "sub", kLongAgo);
  EXPECT_TRUE(opens(files, "C:\\SUB\\PAGE.GQL"));
  EXPECT_TRUE(opens(files, "C:\\SUB\\PAGE.GQL"));
  EXPECT_EQ(reads.count(), 3);
}

// Watched, a folder of any time stamp (now, or one to come) is read once and
// kept; an entry added, renamed or removed is seen at the next lookup.
TEST(FolderIndex, AWatchedFolderIsKeptWhateverItsTimeAndChangesAreSeenAtOnce) {
  for (timespec when : {timespec{0, UTIME_NOW}, timespec{std::time(nullptr) + 86400, 0}}) {
    SCOPED_TRACE(when.tv_sec);
    test::TempDir dir;
    const fs::path sub = dir.mkdir("sub");
    dir.write("sub/Page.gql", "page");
    setModified(sub, when);
    PosixFiles files(dir.path().string());
    FolderReads reads(sub);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(opens(files, "C:\\SUB\\PAGE.GQL"));
    EXPECT_FALSE(opens(files, "C:\\SUB\\NEW.GQL"));
    EXPECT_EQ(reads.count(), 1);

    dir.write("sub/New.gql", "new");
    setModified(sub, when);
    EXPECT_EQ(contentOf(files, "C:\\SUB\\NEW.GQL"), HostResult<std::string>("new"));
    fs::rename(sub / "New.gql", sub / "Moved.gql");
    setModified(sub, when);
    EXPECT_FALSE(opens(files, "C:\\SUB\\NEW.GQL"));
    EXPECT_EQ(contentOf(files, "C:\\SUB\\MOVED.GQL"), HostResult<std::string>("new"));
    fs::remove(sub / "Page.gql");
    setModified(sub, when);
    EXPECT_FALSE(opens(files, "C:\\SUB\\PAGE.GQL"));
    EXPECT_EQ(reads.count(), 4);  // once for each change
    EXPECT_TRUE(opens(files, "C:\\SUB\\MOVED.GQL"));
    EXPECT_EQ(reads.count(), 4);
  }
}

// More changes than the host's queue holds: the news of a second folder's
// change is lost with the rest, and every kept folder is read again.
TEST(FolderIndex, AWatchQueueThatOverflowedMakesEveryFolderReadAgain) {
  std::ifstream limit("/proc/sys/fs/inotify/max_queued_events");
  long queued = 0;
  if (!(limit >> queued) || queued > 100000) GTEST_SKIP() << "the host's queue of watch events is too long to fill";
  test::TempDir dir;
  const fs::path busy = dir.mkdir("busy"), quiet = dir.mkdir("quiet");
  dir.write("quiet/Page.gql", "page");
  PosixFiles files(dir.path().string());
  EXPECT_TRUE(opens(files, "C:\\QUIET\\PAGE.GQL"));
  EXPECT_FALSE(opens(files, "C:\\BUSY\\PAGE.GQL"));
  for (long i = 0; i <= queued; ++i) {
    const int fd = ::open((busy / ("f" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  dir.write("quiet/Late.gql", "late");
  EXPECT_EQ(contentOf(files, "C:\\QUIET\\LATE.GQL"), HostResult<std::string>("late"));
}

// Reads once: a run that only reads (gql check) reads each folder once, even
// one changed a moment ago; the start folder itself as well.
TEST(FolderIndex, ReadOnceAFolderIsKeptHoweverNewItIs) {
  for (const char* folder : {"sub", ""}) {
    SCOPED_TRACE(folder);
    test::TempDir dir;
    const std::string prefix = *folder ? std::string(folder) + "/" : "";
    const std::string name = *folder ? "C:\\SUB\\PAGE.GQL" : "C:\\PAGE.GQL";
    dir.write(prefix + "page.gql", "page");
    PosixFiles files(dir.path().string(), FolderIndex::Reads::Once);
    FolderReads reads(dir.path() / folder);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(opens(files, name));
    EXPECT_FALSE(opens(files, *folder ? "C:\\SUB\\NONE.GQL" : "C:\\NONE.GQL"));
    EXPECT_EQ(reads.count(), 1);
  }
}

TEST(FolderIndex, FoldersOfTheSameTimeAreToldApart) {
  test::TempDir dir;
  dir.write("a/one.gql", "one");
  dir.write("b/two.gql", "two");
  setModified(dir.path() / "a", kLongAgo);
  setModified(dir.path() / "b", kLongAgo);
  PosixFiles files(dir.path().string());
  EXPECT_TRUE(opens(files, "C:\\A\\ONE.GQL"));
  EXPECT_FALSE(opens(files, "C:\\B\\ONE.GQL"));
  EXPECT_TRUE(opens(files, "C:\\B\\TWO.GQL"));
  EXPECT_FALSE(opens(files, "C:\\A\\TWO.GQL"));
}

TEST(FolderIndex, OnlyAFewFoldersAreKept) {
  test::TempDir dir;
  const int folders = static_cast<int>(FolderIndex::kFoldersKept) + 1;
  for (int i = 0; i < folders; ++i) {
    dir.write("F" + std::to_string(i) + "/Page.gql", "page");
    setModified(dir.path() / ("F" + std::to_string(i)), kLongAgo);
  }
  PosixFiles files(dir.path().string());
  FolderReads first(dir.path() / "F0");
  FolderReads last(dir.path() / ("F" + std::to_string(folders - 1)));
  auto lookUpIn = [&](int folder) { return opens(files, "C:\\F" + std::to_string(folder) + "\\PAGE.GQL"); };
  EXPECT_TRUE(lookUpIn(0));
  EXPECT_TRUE(lookUpIn(0));
  EXPECT_EQ(first.count(), 1);
  for (int i = 1; i < folders; ++i) EXPECT_TRUE(lookUpIn(i));  // the first is the one used longest ago
  EXPECT_TRUE(lookUpIn(0));
  EXPECT_EQ(first.count(), 2);
  EXPECT_TRUE(lookUpIn(folders - 1));
  EXPECT_EQ(last.count(), 1);
}

// Of the host names of one system name, the usual forms first (upper case,
// then lower case; the code page's bytes, UTF-8, then the two mixed), then
// the lowest in byte order: the same one however the name is typed.
TEST(FolderIndex, TheUsualFormsFirstThenTheLowestHostName) {
  struct Case {
    std::vector<std::string> hostNames;  // each file holds its own name
    std::string wanted;
    std::string opens;  // empty: no such file
  };
  const Case cases[] = {
      {{"STORY", "story"}, "STORY", "STORY"},
      {{"STORY", "story"}, "story", "STORY"},
      {{"Story", "sTORY", "story"}, "STORY", "story"},
      {{"Story", "sTORY"}, "story", "Story"},
      {{"dup.\xFF", "DUP.\xFF"}, "DUP.\xFF", "DUP.\xFF"},
      {{"cave.\xFF", "CAVE.\xC2\xA0"}, "CAVE.\xFF", "CAVE.\xC2\xA0"},
      {{"Y.\xFF", "Y.\xC2\xA0"}, "Y.\xFF", "Y.\xFF"},
      {{"CAF\xC3\x89.\xFF", "CAF\xC3\x89.\xC2\xA0"}, "CAF\x90.\xFF", "CAF\xC3\x89.\xC2\xA0"},
      {{"CAF\xC3\x89.\xFF", "caf\xC3\x89.\xC2\xA0"}, "caf\x90.\xFF", "CAF\xC3\x89.\xFF"},
      {{"Caf\xC3\x89.\xFF", "cAF\xC3\x89.\xFF"}, "CAF\x90.\xFF", "Caf\xC3\x89.\xFF"},
      {{"caf\xC3\xA9"}, "CAF\x82", "caf\xC3\xA9"},  // e acute is code 130
      {{"CAF\xC3\xA9"}, "CAF\xC3\xA9", ""},         // these bytes name CAF + 130, not these codes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted + " among " + c.hostNames.front() + "...");
    test::TempDir dir;
    for (const std::string& name : c.hostNames) dir.write(name, name);
    for (timespec when : {timespec{0, UTIME_NOW}, kLongAgo}) {  // read each time, and kept
      setModified(dir.path(), when);
      for (FolderIndex::Reads reads : {FolderIndex::Reads::WhileUnchanged, FolderIndex::Reads::ByTimeStamp}) {
        PosixFiles files(dir.path().string(), reads);
        const HostResult<std::string> expected =
            c.opens.empty() ? HostResult<std::string>(FileFailure::FileNotFound) : HostResult<std::string>(c.opens);
        EXPECT_EQ(contentOf(files, "C:\\" + c.wanted), expected);
        EXPECT_EQ(contentOf(files, "C:\\" + c.wanted), expected);
      }
    }
  }
}

// The usual forms looked up by name, and the folder's index, agree on every
// name: what the first finds is the one the index has first.
TEST(FolderIndex, TheNameLookedUpAndTheIndexGiveTheSameEntry) {
  const std::vector<std::string> folders[] = {
      {"STORY", "story", "Story"},
      {"story", "Story"},
      {"Story", "sTORY"},
      {"dup.\xFF", "DUP.\xFF", "Dup.\xC2\xA0"},
      {"y.\xC2\xA0", "Y.\xFF", "y.\xFF"},
      {"CAF\xC3\x89.\xFF", "caf\xC3\x89.\xFF", "CAF\x90.\xC2\xA0"},
      {"a1.gql", "A1.GQL", "a1.GQL", "A1.gql"},
      {"A1.gql", "a1.GQL"},
  };
  for (const std::vector<std::string>& names : folders) {
    SCOPED_TRACE(names.front() + "...");
    test::TempDir dir;
    for (const std::string& name : names) dir.write(name, name);
    const int fd = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    FolderIndex index;
    HostResult<FolderEntries> read = index.entries(fd);
    ASSERT_TRUE(std::holds_alternative<FolderEntries>(read));
    const std::vector<HostEntry>& all = *std::get<FolderEntries>(read);
    ASSERT_EQ(all.size(), names.size());
    for (const HostEntry& e : all) {
      const HostEntry& first = *std::find_if(all.begin(), all.end(),
                                             [&](const HostEntry& o) { return o.systemName == e.systemName; });
      std::string lower = e.systemName;
      for (char& ch : lower) ch = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch;
      for (const std::string& typed : {e.systemName, lower}) {
        HostResult<FolderIndex::Found> found = index.find(fd, typed);
        ASSERT_TRUE(std::holds_alternative<FolderIndex::Found>(found)) << typed;
        EXPECT_EQ(std::get<FolderIndex::Found>(found).hostName, first.hostName) << typed;
      }
    }
    ::close(fd);
  }
}

}  // namespace
}  // namespace gq::platform
