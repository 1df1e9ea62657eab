#include "platform/posix/FolderIndex.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <tuple>

#include "platform/Ascii.h"
#include "platform/posix/ErrnoFailures.h"
#include "platform/posix/HostNames.h"

namespace gq::platform {
namespace {

// A folder changed this recently may change again under the same time stamp
// (coarse clocks, file systems that keep two-second times): it is read again.
constexpr std::chrono::seconds kSettled{3};

std::chrono::nanoseconds sinceEpoch(const timespec& t) {
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Every entry of the folder that has a system name, in index order. The
// folder is opened for reading only now, relative to its search descriptor.
HostResult<std::vector<HostEntry>> readEntries(int folderFd) {
  const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failureOfErrno(errno);
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    const int error = errno;
    ::close(fd);
    return failureOfErrno(error);
  }
  std::vector<HostEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* d = ::readdir(dir);
    if (!d) break;
    const std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    if (std::optional<std::string> system = systemNameOf(name))
      entries.push_back({std::string(name), std::move(*system), d->d_type});
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) return FileFailure::DeviceIO;  // it opened, but its entries cannot be read
  std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) {
    return std::tie(a.systemName, a.hostName) < std::tie(b.systemName, b.hostName);
  });
  return entries;
}

struct BySystemName {
  bool operator()(const HostEntry& e, std::string_view name) const { return e.systemName < name; }
  bool operator()(std::string_view name, const HostEntry& e) const { return name < e.systemName; }
};

}  // namespace

HostResult<FolderEntries> FolderIndex::entries(int folderFd) {
  struct stat st {};
  if (::fstat(folderFd, &st) != 0) return failureOfErrno(errno);
  return entries(folderFd, st);
}

HostResult<FolderEntries> FolderIndex::entries(int folderFd, const struct stat& st) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  ++uses_;
  auto kept = std::find_if(folders_.begin(), folders_.end(),
                           [&](const Folder& f) { return f.device == st.st_dev && f.inode == st.st_ino; });
  if (kept != folders_.end()) {
    if (sameTime(kept->modified, st.st_mtim)) {
      kept->lastUse = uses_;
      return kept->entries;
    }
    folders_.erase(kept);
  }
  HostResult<std::vector<HostEntry>> read = readEntries(folderFd);
  if (auto* failure = std::get_if<FileFailure>(&read)) return *failure;
  FolderEntries entries = std::make_shared<const std::vector<HostEntry>>(std::move(std::get<std::vector<HostEntry>>(read)));
  if (reads_ == Reads::Once || sinceEpoch(st.st_mtim) + kSettled <= sinceEpoch(now))
    keep({st.st_dev, st.st_ino, st.st_mtim, entries, uses_});
  return entries;
}

void FolderIndex::keep(const Folder& folder) {
  if (folders_.size() < kFoldersKept) {
    folders_.push_back(folder);
    return;
  }
  *std::min_element(folders_.begin(), folders_.end(),
                    [](const Folder& a, const Folder& b) { return a.lastUse < b.lastUse; }) = folder;
}

HostResult<std::string> FolderIndex::find(int folderFd, std::string_view name) {
  std::string wanted(name);
  for (char& c : wanted) c = upperAscii(c);
  // A host name of exactly these bytes wins when it maps to that system name:
  // no need to read the folder.
  // A folder kept unchanged answers at once, with no look for the name.
  struct stat folder {};
  if (::fstat(folderFd, &folder) != 0) return failureOfErrno(errno);
  const bool known = std::any_of(folders_.begin(), folders_.end(), [&](const Folder& f) {
    return f.device == folder.st_dev && f.inode == folder.st_ino && sameTime(f.modified, folder.st_mtim);
  });
  struct stat st {};
  if (!known && systemNameOf(name) == wanted &&
      ::fstatat(folderFd, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    return std::string(name);
  HostResult<FolderEntries> read = entries(folderFd, folder);
  if (auto* failure = std::get_if<FileFailure>(&read)) return *failure;
  const std::vector<HostEntry>& all = *std::get<FolderEntries>(read);
  const auto [first, last] = std::equal_range(all.begin(), all.end(), wanted, BySystemName{});
  if (first == last) return FileFailure::FileNotFound;
  for (auto e = first; e != last; ++e)
    if (e->hostName == name) return e->hostName;
  return first->hostName;  // the lowest host name of that system name
}

}  // namespace gq::platform
