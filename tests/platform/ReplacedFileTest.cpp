/*
 * Checks in real temporary directories that a file is replaced whole or left as it was.
 * ReplacedFile is driven step by step (construct, write, then commit or destruction without it)
 * and replaceFile in one call. Both are judged by the target's bytes and by the number of
 * directory entries, where a leftover temporary shows as one too many. The SIGXFSZ handler is
 * state of the whole process and has to come back afterwards.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/posix/ReplacedFile.h"
#include "support/TempDir.h"

namespace gq::platform {
namespace {

namespace fs = std::filesystem;
using test::fileBytes;

// Counts direct children without descending; a symbolic link is one entry wherever it points.
std::size_t entries(const fs::path& folder) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

void (*sizeSignalHandler())(int) {
  struct sigaction now {};
  // A null new action makes sigaction report the current handler without changing it.
  sigaction(SIGXFSZ, nullptr, &now);
  return now.sa_handler;
}

TEST(ReplacedFile, TheTargetIsUntouchedUntilCommitAndNothingStaysWithout) {
  test::TempDir dir;
  const fs::path target = dir.write("page.gql", "old");
  const auto before = sizeSignalHandler();
  {
    ReplacedFile file(target);
    file.write("new bytes");
    EXPECT_EQ(file.temporary().parent_path(), target.parent_path());
    EXPECT_EQ(fileBytes(file.temporary()), "new bytes");
    EXPECT_EQ(fileBytes(target), "old");
    EXPECT_EQ(sizeSignalHandler(), SIG_IGN);
  }
  EXPECT_EQ(fileBytes(target), "old");
  EXPECT_EQ(entries(dir.path()), 1u);
  EXPECT_EQ(sizeSignalHandler(), before);

  // This object lives to the end of the test, so the checks below show that commit itself removes
  // the temporary and restores the handler, not the destructor.
  ReplacedFile file(target);
  file.write("new bytes");
  file.commit();
  EXPECT_EQ(fileBytes(target), "new bytes");
  EXPECT_EQ(entries(dir.path()), 1u);
  EXPECT_EQ(sizeSignalHandler(), before);
}

TEST(ReplacedFile, NothingIsWrittenThroughALink) {
  test::TempDir dir, elsewhere;
  const fs::path outside = elsewhere.write("precious", "keep");
  const fs::path target = dir.path() / "a.png";
  fs::create_symlink(outside, target);
  // Links where the temporaries would be made: each is passed over, never followed.
  for (int i = 0; i < 100; ++i)
    fs::create_symlink(outside, dir.path() / (".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(i)));
  replaceFile(target, "picture");
  EXPECT_FALSE(fs::is_symlink(target));
  EXPECT_EQ(fileBytes(target), "picture");
  EXPECT_EQ(fileBytes(outside), "keep");
  // The 100 planted links and the replaced target; a temporary left behind would make 102.
  EXPECT_EQ(entries(dir.path()), 101u);
}

TEST(ReplacedFile, WhatIsNoFileIsRefusedBeforeAnythingIsMade) {
  test::TempDir dir;
  dir.mkdir("folder");
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  fs::create_directory_symlink(dir.path() / "folder", dir.path() / "to-folder");
  const struct {
    std::string name, reason;
  } cases[] = {
      {"folder", "it is a folder"},
      {"fifo", "it is a FIFO"},
      {"to-folder", "it is a link to a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unwritableTarget(dir.path() / c.name), c.reason);
    try {
      replaceFile(dir.path() / c.name, "bytes");
      ADD_FAILURE() << "written";
    } catch (const FileWriteError& e) {
      EXPECT_EQ(e.reason(), c.reason);
      EXPECT_EQ(std::string(e.what()), "cannot write " + (dir.path() / c.name).string() + ": " + c.reason);
    }
    EXPECT_EQ(entries(dir.path()), 3u);
    EXPECT_EQ(entries(dir.path() / "folder"), 0u);
  }
  // A name that does not exist yet can be written, which the empty reason says.
  EXPECT_EQ(unwritableTarget(dir.path() / "none"), "");
}

}  // namespace
}  // namespace gq::platform
