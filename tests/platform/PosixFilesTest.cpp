/*
 * Runs PosixFiles against a real temporary folder holding files, links, FIFOs, a socket and device
 * links, and checks what is listed, what opens and which failure comes back. Small helpers turn a
 * listing into one attribute, one failure or a list of names, and contentOf does the reading.
 * Other tests cover drives, free space and the mapping of errno values. The last one uses up the
 * descriptors of the whole process and has to give them back before it reports anything.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>

#include "HostContent.h"
#include "platform/posix/ErrnoFailures.h"
#include "platform/posix/PosixFiles.h"
#include "support/TempDir.h"

namespace gq::platform {
namespace {

namespace fs = std::filesystem;

// The attribute byte the listing gives a system name, or none when it is not listed.
std::optional<std::uint8_t> attributesIn(PosixFiles& files, std::string_view directory, std::string_view name) {
  HostResult<std::vector<DirectoryEntry>> listed = files.readDirectory(directory);
  // A folder that cannot be listed gives the same answer as a name that is not in it;
  // listingFailure tells the two apart.
  if (!std::holds_alternative<std::vector<DirectoryEntry>>(listed)) return std::nullopt;
  for (const DirectoryEntry& e : std::get<std::vector<DirectoryEntry>>(listed))
    if (e.name == name) return e.attributes;
  return std::nullopt;
}

// The failure of listing a directory; none when it is listed.
std::optional<FileFailure> listingFailure(PosixFiles& files, std::string_view directory) {
  HostResult<std::vector<DirectoryEntry>> listed = files.readDirectory(directory);
  if (auto* failure = std::get_if<FileFailure>(&listed)) return *failure;
  return std::nullopt;
}

// The names in the order of the listing, which callers compare too; a failed listing gives an
// empty vector.
std::vector<std::string> namesIn(PosixFiles& files, std::string_view directory) {
  std::vector<std::string> names;
  HostResult<std::vector<DirectoryEntry>> listed = files.readDirectory(directory);
  if (auto* entries = std::get_if<std::vector<DirectoryEntry>>(&listed))
    for (const DirectoryEntry& e : *entries) names.push_back(e.name);
  return names;
}

TEST(PosixFiles, LinkToAFolderIsListedAndEnteredAsThatFolder) {
  test::TempDir dir;
  dir.write("real/PAGE.GQL", "page");
  dir.write("real/deeper/Inner.gql", "inner");
  // The target is relative and is resolved from the folder that holds the link; the next link has
  // an absolute target, so both kinds are followed.
  fs::create_directory_symlink("real", dir.path() / "LINKDIR");
  fs::create_directory_symlink(dir.path() / "real", dir.path() / "abslink");
  PosixFiles files(dir.path().string());
  for (const char* link : {"LINKDIR", "ABSLINK"}) {
    SCOPED_TRACE(link);
    const std::string base = std::string("C:\\") + link;
    EXPECT_EQ(attributesIn(files, "C:\\", link), kDirectory);
    EXPECT_EQ(contentOf(files, base + "\\PAGE.GQL"), HostResult<std::string>("page"));
    EXPECT_EQ(contentOf(files, base + "\\DEEPER\\INNER.GQL"), HostResult<std::string>("inner"));
    // The listing through the link has to look like that of a real folder, with the two dot
    // entries first.
    EXPECT_EQ(namesIn(files, base + "\\"), (std::vector<std::string>{".", "..", "DEEPER", "PAGE.GQL"}));
    EXPECT_EQ(contentOf(files, base), HostResult<std::string>(FileFailure::AccessDenied));  // a folder, as a file
  }
}

TEST(PosixFiles, WhatIsNoFileIsNeverOpenedNorListed) {
  test::TempDir dir;
  dir.write("PLAIN.GQL", "plain");
  ASSERT_EQ(::mkfifo((dir.path() / "FIFO.GQL").c_str(), 0600), 0);
  fs::create_symlink("PLAIN.GQL", dir.path() / "TOFILE.GQL");
  fs::create_symlink("FIFO.GQL", dir.path() / "TOFIFO.GQL");
  // Reading this device has no end, so if it were opened as a file, contentOf would go on
  // gathering zeros.
  fs::create_symlink("/dev/zero", dir.path() / "ZERO.GQL");
  fs::create_symlink("/dev/null", dir.path() / "NULL.GQL");
  fs::create_symlink("NOWHERE", dir.path() / "DANGLING.GQL");
  // A link to itself, which the system cannot resolve.
  fs::create_symlink("LOOP.GQL", dir.path() / "LOOP.GQL");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (dir.path() / "SOCKET.GQL").string();
  // Strictly shorter, so that one zero of the cleared array is left to end the path; copy() does
  // not write one.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  PosixFiles files(dir.path().string());

  struct Case {
    const char* name;
    HostResult<std::string> content;
    std::optional<std::uint8_t> listedAs;  // none: not listed at all
  };
  // A link to a plain file behaves as that file. The others are still listed, marked with the
  // system attribute, but opening them reports a file that is not found.
  const Case cases[] = {
      {"PLAIN.GQL", "plain", kArchive},
      {"TOFILE.GQL", "plain", kArchive},
      {"FIFO.GQL", FileFailure::FileNotFound, kSystem},
      {"TOFIFO.GQL", FileFailure::FileNotFound, kSystem},
      {"ZERO.GQL", FileFailure::FileNotFound, kSystem},
      {"NULL.GQL", FileFailure::FileNotFound, kSystem},
      {"SOCKET.GQL", FileFailure::FileNotFound, kSystem},
      {"DANGLING.GQL", FileFailure::FileNotFound, kSystem},
      {"LOOP.GQL", FileFailure::FileNotFound, kSystem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(contentOf(files, std::string("C:\\") + c.name), c.content);
    EXPECT_EQ(attributesIn(files, "C:\\", c.name), c.listedAs);
  }
  ::close(sock);
}

// Opens of a FIFO, seen by a watch on it.
int opensSeen(int watch) {
  int opens = 0;
  // The buffer is read as inotify_event records, so it needs their alignment.
  alignas(inotify_event) char events[4096];
  // Reading takes the events off the queue, so a later call counts only newer ones. The watch must
  // be non-blocking: an empty queue then makes read() fail and ends the loop.
  for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
    for (char* at = events; at < events + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
      if (reinterpret_cast<inotify_event*>(at)->mask & IN_OPEN) ++opens;
  return opens;
}

TEST(PosixFiles, AFifoIsNotEvenOpenedOnTheWay) {
  test::TempDir dir;
  const fs::path fifo = dir.path() / "FIFO.GQL";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("FIFO.GQL", dir.path() / "TOFIFO.GQL");
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The watch is on the FIFO itself, so an open that comes through the link is counted as well.
  ASSERT_GE(::inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
  PosixFiles files(dir.path().string());
  EXPECT_EQ(contentOf(files, "C:\\FIFO.GQL"), HostResult<std::string>(FileFailure::FileNotFound));
  // The lower-case name also takes the lookup that ignores case, which must not open the FIFO
  // either.
  EXPECT_EQ(contentOf(files, "C:\\tofifo.gql"), HostResult<std::string>(FileFailure::FileNotFound));
  EXPECT_EQ(opensSeen(watch), 0);
  // Without O_NONBLOCK this open would wait for a writer.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // the watch does see an open
  ASSERT_GE(reader, 0);
  EXPECT_EQ(opensSeen(watch), 1);
  ::close(reader);
  ::close(watch);
}

TEST(PosixFiles, PathsThroughWhatIsNoFolder) {
  test::TempDir dir;
  dir.write("FILE.TXT", "x");
  fs::create_symlink("FILE.TXT", dir.path() / "TOFILE");
  fs::create_symlink("LOOP", dir.path() / "LOOP");
  ASSERT_EQ(::mkfifo((dir.path() / "FIFO").c_str(), 0600), 0);
  PosixFiles files(dir.path().string());
  // The step before X is in turn absent, a file, a link to a file, a link to itself and a FIFO;
  // what fails is the path, not the last name.
  for (const char* path : {"C:\\NODIR\\X", "C:\\FILE.TXT\\X", "C:\\TOFILE\\X", "C:\\LOOP\\X", "C:\\FIFO\\X"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(contentOf(files, path), HostResult<std::string>(FileFailure::PathNotFound));
    // Dropping the X leaves the folder with its backslash, so listing is tried on the same step.
    const std::string folder = std::string(path).substr(0, std::string(path).size() - 1);  // "...\"
    EXPECT_EQ(listingFailure(files, folder), FileFailure::PathNotFound);
  }
}

TEST(PosixFiles, ReadAndCloseReportTheirFailures) {
  test::TempDir dir;
  PosixFiles files(dir.path().string());
  // The descriptor is passed to PosixFiles directly as a handle. A folder can be opened but not
  // read, which makes the read fail without any damaged file.
  const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(folder, 0);
  std::uint8_t buffer[4];
  EXPECT_EQ(files.read(folder, buffer, sizeof buffer), HostResult<std::size_t>(FileFailure::AccessDenied));
  EXPECT_EQ(files.close(folder), std::nullopt);
  // Nothing is opened between the two closes, so the number has not been given out again and the
  // second close must fail.
  EXPECT_NE(files.close(folder), std::nullopt);  // closed already
}

TEST(PosixFiles, OtherDrivesAndFreeSpace) {
  test::TempDir dir;
  dir.write("X.TXT", "x");
  PosixFiles files(dir.path().string());
  // An empty string is the root of the drive, while no value means that there is no such drive;
  // the letter may be in either case.
  EXPECT_EQ(files.currentDirectory('c'), "");
  EXPECT_EQ(files.currentDirectory('D'), std::nullopt);
  EXPECT_EQ(contentOf(files, "D:\\X.TXT"), HostResult<std::string>(FileFailure::NoSuchDrive));
  EXPECT_EQ(listingFailure(files, "D:\\"), FileFailure::NoSuchDrive);
  EXPECT_GT(files.freeSpace('C'), 0u);

  // A root folder that does not exist makes drive C unusable: no current directory and zero bytes
  // free, since freeSpace has no failure to return.
  PosixFiles missing((dir.path() / "missing").string());
  EXPECT_EQ(missing.currentDirectory('C'), std::nullopt);
  EXPECT_EQ(missing.freeSpace('C'), 0u);
}

TEST(PosixFiles, EachErrnoHasItsFailure) {
  struct Case {
    int error;
    // The name goes into the trace because the numbers differ between systems.
    const char* name;
    FileFailure failure;
  };
  // Several errors share one failure: a full table of the process and one of the whole system both
  // mean too many files, and a name too long for the host is a file that is not found.
  const Case cases[] = {
      {ENOENT, "ENOENT", FileFailure::FileNotFound},   {ENOTDIR, "ENOTDIR", FileFailure::PathNotFound},
      {EACCES, "EACCES", FileFailure::AccessDenied},   {EPERM, "EPERM", FileFailure::AccessDenied},
      {EISDIR, "EISDIR", FileFailure::AccessDenied},   {EWOULDBLOCK, "EWOULDBLOCK", FileFailure::LockConflict},
      {EIO, "EIO", FileFailure::DeviceIO},             {EMFILE, "EMFILE", FileFailure::TooManyFiles},
      {ENFILE, "ENFILE", FileFailure::TooManyFiles},   {ENAMETOOLONG, "ENAMETOOLONG", FileFailure::FileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failureOfErrno(c.error), c.failure);
  }
}

// With every descriptor of the process in use, an open and a folder read
// fail as too many files, never as a file that is not there.
TEST(PosixFiles, NoDescriptorLeftIsTooManyFiles) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' run-time needs descriptors of its own and fails first";
#endif
  test::TempDir dir;
  dir.write("PAGE.GQL", "page");
  dir.write("sub/more.gql", "more");
  PosixFiles files(dir.path().string());
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit low = before;
  // Only the soft limit is lowered; the hard one stays, so the old value can be set again without
  // special rights.
  low.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> filler;
  // Copies descriptor 0 until the system refuses, which fills every number below the limit.
  for (int fd; (fd = ::dup(0)) >= 0;) filler.push_back(fd);
  // Saved at once, as later calls may change errno; the check below makes sure that the loop ended
  // for lack of descriptors and not for another reason.
  const int full = errno;
  // The results are only stored here. Checking them now could leave the test with the descriptors
  // still used up, and a failure report may need one itself.
  const HostResult<std::string> page = contentOf(files, "C:\\PAGE.GQL");
  const HostResult<std::string> more = contentOf(files, "C:\\SUB\\MORE.GQL");
  const std::optional<FileFailure> root = listingFailure(files, "C:\\");
  const std::optional<FileFailure> sub = listingFailure(files, "C:\\SUB");
  // The copies are closed and the limit restored before the first check of a result, so that a
  // failure here does not spoil the tests that follow.
  for (int fd : filler) ::close(fd);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
  EXPECT_EQ(full, EMFILE);
  EXPECT_EQ(page, HostResult<std::string>(FileFailure::TooManyFiles));
  EXPECT_EQ(more, HostResult<std::string>(FileFailure::TooManyFiles));
  EXPECT_EQ(root, FileFailure::TooManyFiles);
  EXPECT_EQ(sub, FileFailure::TooManyFiles);
  EXPECT_EQ(contentOf(files, "C:\\PAGE.GQL"), HostResult<std::string>("page"));  // and all is well again
}

}  // namespace
}  // namespace gq::platform
