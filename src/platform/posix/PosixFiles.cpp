/*
 * Serves drive C: from one host directory, whose descriptor is held for the object's life. A
 * qualified name is split into components; openFolder finds each in the folder index and opens it
 * in turn, and the last one is then opened and checked, or its folder listed. openEntry applies
 * the confinement, which may drop from Beneath to Walk, at construction or on a later open, but
 * never rises again. A handle is the host's descriptor itself and also the place of its record in
 * a table that read, close and isCharacterDevice consult.
 */
#include "platform/posix/PosixFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <linux/openat2.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/Ascii.h"
#include "platform/posix/ErrnoFailures.h"

namespace gq::platform {
namespace {

struct ParsedName {
  char drive = 0;
  std::vector<std::string> components;
};

// "C:\GAMES\PLAY." gives drive C and the components GAMES and PLAY. Empty components vanish, so
// "C:\" has none, which stands for the root. Without a colon in second place the drive stays 0,
// which the callers turn down like any drive but C.
ParsedName parse(std::string_view qualified) {
  ParsedName parsed;
  if (qualified.size() >= 2 && qualified[1] == ':') {
    parsed.drive = upperAscii(qualified[0]);
    qualified.remove_prefix(2);
  }
  std::string part;
  auto endComponent = [&] {
    if (part.size() > 1 && part.back() == '.') part.pop_back();  // "NAME." has no extension
    if (!part.empty()) parsed.components.push_back(part);
    part.clear();
  };
  for (char c : qualified) {
    if (c == '\\' || c == '/') endComponent();
    else part += c;
  }
  endComponent();
  return parsed;
}

// Owns one descriptor. A negative one means none, so the result of a failed open can go in
// unchecked and be tested with get.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  // The new descriptor must not be the one already held, which is closed first.
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// A folder that openFolder gave: closed at the end unless it is the root.
class Folder {
 public:
  Folder(int fd, int rootFd) : fd_(fd), owned_(fd != rootFd) {}
  ~Folder() {
    if (owned_) ::close(fd_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
  bool owned_;
};

std::string joined(const std::string& path, const std::string& host) {
  return path.empty() ? host : path + "/" + host;
}

int openBeneath(int rootFd, const std::string& path, int flags) {
  // All zero but for the fields set here: openat2 refuses a mode when nothing is to be created.
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  // A path that would leave the root, by "..", an absolute link or otherwise, fails with EXDEV.
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(::syscall(SYS_openat2, rootFd, path.c_str(), &how, sizeof how));
}

}  // namespace

PosixFiles::PosixFiles(std::string rootDirectory, FolderIndex::Reads reads, Confine confine)
    : confine_(confine), rootFd_(::open(rootDirectory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), index_(reads) {
  if (rootFd_ < 0) {
    // The object still exists without a root: openError tells why, and names on any drive then
    // give NoSuchDrive.
    openError_ = errno;
    return;
  }
  index_.hold(rootFd_);
  // openat2 refused outright (a kernel without it, a seccomp filter's EPERM):
  // the walk, which needs only openat.
  if (confine_ == Confine::Beneath) {
    const int probe = openBeneath(rootFd_, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (probe >= 0) ::close(probe);
    else confine_ = Confine::Walk;
  }
}

PosixFiles::~PosixFiles() {
  if (rootFd_ >= 0) ::close(rootFd_);
}

std::optional<std::string> PosixFiles::currentDirectory(char drive) const {
  if (rootFd_ < 0) return std::nullopt;
  if (upperAscii(drive) != 'C' && confine_ == Confine::None) return std::nullopt;  // confined: found missing later
  return std::string();
}

int PosixFiles::openEntry(int dirFd, const std::string& path, const std::string& host, int flags) {
  if (confine_ == Confine::None) return ::openat(dirFd, host.c_str(), flags);
  if (confine_ == Confine::Beneath) {
    // Resolved from the root, not from dirFd, so that a link may climb out of its own folder while
    // it stays inside: A/LINK to "../B" works, but beneath A alone it would be refused.
    const int fd = openBeneath(rootFd_, joined(path, host), flags);
    if (fd >= 0 || errno != ENOSYS) return fd;
    confine_ = Confine::Walk;  // a kernel without openat2
  }
  return ::openat(dirFd, host.c_str(), flags | O_NOFOLLOW);
}

bool PosixFiles::statEntry(int dirFd, const std::string& path, const std::string& host, struct stat& st) {
  if (confine_ == Confine::None) return ::fstatat(dirFd, host.c_str(), &st, 0) == 0;
  // O_PATH needs no read permission on the entry and does not wait on a FIFO. In the walk it opens
  // a link itself, so the status is the link's, neither file nor folder.
  Fd entry(openEntry(dirFd, path, host, O_PATH | O_CLOEXEC));
  return entry.get() >= 0 && ::fstat(entry.get(), &st) == 0;
}

// The attribute byte of an entry; the folder's own type saves a stat.
std::uint8_t PosixFiles::attributesOf(int dirFd, const std::string& path, const HostEntry& e) {
  // A regular file needs its permission bits, a link its target's type, and an unknown type
  // everything.
  const bool needStat = e.type == DT_UNKNOWN || e.type == DT_LNK || e.type == DT_REG;
  struct stat st {};
  if (needStat) {
    if (!statEntry(dirFd, path, e.hostName, st)) return kSystem;
  } else {
    // S_IFIFO stands for any other special type; they all end as kSystem.
    st.st_mode = e.type == DT_DIR ? S_IFDIR : S_IFIFO;
  }
  if (S_ISDIR(st.st_mode)) return kDirectory;
  // Read-only means that nobody has a write bit: 0444 & 0222 is 0, while 0644 leaves 0200.
  if (S_ISREG(st.st_mode)) return kArchive | ((st.st_mode & 0222) == 0 ? kReadOnly : 0);
  return kSystem;
}

// A link to a folder works as the folder (confined: while it stays inside).
HostResult<int> PosixFiles::openFolder(const std::vector<std::string>& components, std::size_t count,
                                       std::string& path) {
  path.clear();
  if (count == 0) return rootFd_;
  // A second descriptor of the root, so that reset can close it at the first step without closing
  // rootFd_.
  Fd dir(::openat(rootFd_, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return failureOfErrno(errno);
  for (std::size_t i = 0; i < count; ++i) {
    HostResult<FolderIndex::Found> found = index_.find(dir.get(), components[i]);
    // A component missing on the way is a missing path; FileNotFound is kept for the last name.
    if (auto* failure = std::get_if<FileFailure>(&found))
      return *failure == FileFailure::FileNotFound ? FileFailure::PathNotFound : *failure;
    const std::string& host = std::get<FolderIndex::Found>(found).hostName;
    const int next = openEntry(dir.get(), path, host, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (next < 0)
      return errno == ENOTDIR || errno == ENOENT || errno == ELOOP || errno == EXDEV ? FileFailure::PathNotFound
                                                                                    : failureOfErrno(errno);
    dir.reset(next);
    path = joined(path, host);
  }
  return dir.release();
}

HostResult<FileHandle> PosixFiles::openForReading(std::string_view qualifiedName, Sharing sharing) {
  ParsedName parsed = parse(qualifiedName);
  if (parsed.drive != 'C' && rootFd_ >= 0 && confine_ != Confine::None)
    return parsed.components.size() > 1 ? FileFailure::PathNotFound : FileFailure::FileNotFound;
  if (parsed.drive != 'C' || rootFd_ < 0) return FileFailure::NoSuchDrive;
  if (parsed.components.empty()) return FileFailure::AccessDenied;  // the root directory itself
  std::string path;
  // All but the last component; the list is not empty here.
  HostResult<int> dirResult = openFolder(parsed.components, parsed.components.size() - 1, path);
  if (auto* failure = std::get_if<FileFailure>(&dirResult)) return *failure;
  Folder dir(std::get<int>(dirResult), rootFd_);
  HostResult<FolderIndex::Found> found = index_.find(dir.get(), parsed.components.back());
  if (auto* failure = std::get_if<FileFailure>(&found)) return *failure;
  const auto& [host, type] = std::get<FolderIndex::Found>(found);
  // A system entry is never opened: the entry's type, from the lookup where
  // it tells (a link is followed first).
  struct stat st {};
  if (type == DT_DIR) return FileFailure::AccessDenied;
  if (type != DT_REG) {
    if (!statEntry(dir.get(), path, host, st))
      return errno == EXDEV ? FileFailure::FileNotFound : failureOfErrno(errno);
    if (S_ISDIR(st.st_mode)) return FileFailure::AccessDenied;
    if (!S_ISREG(st.st_mode)) return FileFailure::FileNotFound;
  }
  // The entry may have changed since the lookup: O_NONBLOCK keeps a FIFO from waiting for a
  // writer, and the checks are made again on the descriptor itself, which also gives the size to
  // record.
  Fd file(openEntry(dir.get(), path, host, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return failureOfErrno(errno);
  if (::fstat(file.get(), &st) != 0) return failureOfErrno(errno);
  if (S_ISDIR(st.st_mode)) return FileFailure::AccessDenied;
  if (!S_ISREG(st.st_mode)) return FileFailure::FileNotFound;
  if (sharing == Sharing::DenyWrite && ::flock(file.get(), LOCK_SH | LOCK_NB) != 0)
    return errno == EWOULDBLOCK ? FileFailure::LockConflict : failureOfErrno(errno);
  // Recorded before release, so that if the table cannot grow, the descriptor is still closed by
  // its owner.
  opened(file.get()) = {true, static_cast<std::uint64_t>(st.st_size), 0};
  return file.release();
}

// Grows the table to reach the handle: 7 makes it 8 long, the gaps not open. The handle must not
// be negative, and the reference lasts only until the table grows again.
PosixFiles::OpenFile& PosixFiles::opened(FileHandle handle) {
  const auto at = static_cast<std::size_t>(handle);
  if (at >= open_.size()) open_.resize(at + 1);
  return open_[at];
}

const PosixFiles::OpenFile* PosixFiles::known(FileHandle handle) const {
  if (handle < 0 || static_cast<std::size_t>(handle) >= open_.size()) return nullptr;
  const OpenFile& file = open_[static_cast<std::size_t>(handle)];
  return file.open ? &file : nullptr;
}

// A read that ends where the file ended when it was opened needs no second
// read to see the end.
HostResult<std::size_t> PosixFiles::read(FileHandle handle, std::uint8_t* into, std::size_t size) {
  // Other handles have no record and are read until the buffer is full or a read returns nothing.
  OpenFile* file = known(handle) ? &opened(handle) : nullptr;
  std::size_t total = 0;
  while (total < size) {
    ssize_t n = ::read(handle, into + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failureOfErrno(errno);
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
    if (file) file->position += static_cast<std::uint64_t>(n);
    // With 100 bytes in the file and 512 asked for, the first read brings position to 100 and the
    // loop ends. The size does not bar later reads: the next call still asks the host once, and so
    // sees bytes added since.
    if (file && file->position >= file->size) break;
  }
  return total;
}

HostStatus PosixFiles::close(FileHandle handle) {
  // Cleared before the descriptor is given up, since the host may hand out the same number again.
  if (known(handle)) opened(handle) = {};
  // The descriptor is released even when close is interrupted.
  if (::close(handle) != 0 && errno != EINTR) return failureOfErrno(errno);
  return std::nullopt;
}

bool PosixFiles::isCharacterDevice(FileHandle handle) const {
  // What openForReading opened is a regular file.
  if (known(handle)) return false;
  struct stat st {};
  return ::fstat(handle, &st) == 0 && S_ISCHR(st.st_mode);
}

HostResult<std::vector<DirectoryEntry>> PosixFiles::readDirectory(std::string_view qualifiedDirectory) {
  ParsedName parsed = parse(qualifiedDirectory);
  if (parsed.drive != 'C' && rootFd_ >= 0 && confine_ != Confine::None) return FileFailure::PathNotFound;
  if (parsed.drive != 'C' || rootFd_ < 0) return FileFailure::NoSuchDrive;
  std::string path;
  HostResult<int> dirResult = openFolder(parsed.components, parsed.components.size(), path);
  if (auto* failure = std::get_if<FileFailure>(&dirResult)) return *failure;
  Folder dir(std::get<int>(dirResult), rootFd_);
  HostResult<FolderEntries> read = index_.entries(dir.get());
  if (auto* failure = std::get_if<FileFailure>(&read)) return *failure;
  // The loop below compares a name only with the last entry added, so it relies on host names of
  // one system name standing side by side, the wanted one first.
  const std::vector<HostEntry>& hostEntries = *std::get<FolderEntries>(read);
  std::vector<DirectoryEntry> entries;
  entries.reserve(hostEntries.size() + 2);
  // The root has no "." and "..".
  if (!parsed.components.empty()) {
    entries.push_back({".", kDirectory});
    entries.push_back({"..", kDirectory});
  }
  // One entry a system name: the host name wanted first, which the name opens.
  for (const HostEntry& e : hostEntries)
    if (entries.empty() || entries.back().name != e.systemName)
      entries.push_back({e.systemName, attributesOf(dir.get(), path, e)});
  return entries;
}

std::uint64_t PosixFiles::freeSpace(char) const {
  struct statvfs vfs {};
  if (rootFd_ < 0 || ::fstatvfs(rootFd_, &vfs) != 0) return 0;
  // The blocks open to unprivileged users, widened before multiplying: 1000 blocks of 4096 bytes
  // give 4096000.
  return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace gq::platform
