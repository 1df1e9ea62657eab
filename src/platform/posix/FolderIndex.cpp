#include "platform/posix/FolderIndex.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/Ascii.h"
#include "platform/posix/ErrnoFailures.h"
#include "platform/posix/HostNames.h"

namespace gq::platform {
namespace {

// A folder changed this recently may change again under the same time stamp
// (coarse clocks, file systems that keep two-second times): by the time
// stamp alone, it is read again.
constexpr std::chrono::seconds kSettled{3};

std::chrono::nanoseconds sinceEpoch(const timespec& t) {
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool settled(const timespec& modified) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return sinceEpoch(modified) + kSettled <= sinceEpoch(now);
}

unsigned char typeOf(mode_t mode) {
  if (S_ISREG(mode)) return DT_REG;
  if (S_ISDIR(mode)) return DT_DIR;
  if (S_ISLNK(mode)) return DT_LNK;
  return DT_UNKNOWN;
}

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
    if (a.systemName != b.systemName) return a.systemName < b.systemName;
    return wantedBefore(a.hostName, b.hostName);
  });
  return entries;
}

struct BySystemName {
  bool operator()(const HostEntry& e, std::string_view name) const { return e.systemName < name; }
  bool operator()(std::string_view name, const HostEntry& e) const { return name < e.systemName; }
};

}  // namespace

FolderIndex::FolderIndex(Reads reads) : reads_(reads), watch_(reads == Reads::WhileUnchanged) {}

FolderIndex::~FolderIndex() {
  for (const Folder& f : folders_) watch_.unwatch(f.watch);
}

void FolderIndex::hold(int folderFd) {
  struct stat st {};
  if (::fstat(folderFd, &st) != 0) return;
  heldFd_ = folderFd;
  heldDevice_ = st.st_dev;
  heldInode_ = st.st_ino;
}

HostResult<FolderEntries> FolderIndex::entries(int folderFd) { return indexOf(folderFd); }

// The watches' news: the folders they name are read again at their next use.
void FolderIndex::takeChanges() {
  if (!watch_.available()) return;
  watch_.take(changes_);
  for (Folder& f : folders_) {
    if (f.watch < 0) continue;
    if (changes_.all || std::find(changes_.watches.begin(), changes_.watches.end(), f.watch) != changes_.watches.end())
      f.changed = true;
  }
}

bool FolderIndex::stillValid(Folder& folder, int folderFd, struct stat& st, bool& statted) {
  if (reads_ == Reads::Once) return true;
  if (folder.watch >= 0) {
    takeChanges();
    return !folder.changed;
  }
  if (!statted && ::fstat(folderFd, &st) != 0) return false;
  statted = true;
  return sameTime(folder.modified, st.st_mtim);
}

HostResult<FolderEntries> FolderIndex::indexOf(int folderFd) {
  ++uses_;
  struct stat st {};
  bool statted = false;
  if (folderFd == heldFd_) {
    st.st_dev = heldDevice_;
    st.st_ino = heldInode_;
  } else {
    if (::fstat(folderFd, &st) != 0) return failureOfErrno(errno);
    statted = true;
  }
  auto kept = std::find_if(folders_.begin(), folders_.end(),
                           [&](const Folder& f) { return f.device == st.st_dev && f.inode == st.st_ino; });
  int watch = -1;
  if (kept != folders_.end()) {
    if (stillValid(*kept, folderFd, st, statted)) {
      kept->lastUse = uses_;
      return kept->entries;
    }
    forget(kept);
  }
  // Watched before it is read: a change while it is read is seen next time.
  if (watch_.available()) watch = watch_.watch(folderFd);
  if (watch < 0 && !statted && ::fstat(folderFd, &st) != 0) return failureOfErrno(errno);
  HostResult<std::vector<HostEntry>> read = readEntries(folderFd);
  if (auto* failure = std::get_if<FileFailure>(&read)) {
    watch_.unwatch(watch);
    return *failure;
  }
  FolderEntries entries =
      std::make_shared<const std::vector<HostEntry>>(std::move(std::get<std::vector<HostEntry>>(read)));
  if (reads_ == Reads::Once || watch >= 0 || settled(st.st_mtim))
    keep({st.st_dev, st.st_ino, st.st_mtim, entries, uses_, watch, false});
  return entries;
}

void FolderIndex::forget(std::vector<Folder>::iterator folder) {
  watch_.unwatch(folder->watch);
  folders_.erase(folder);
}

void FolderIndex::keep(Folder folder) {
  if (folders_.size() >= kFoldersKept)
    forget(std::min_element(folders_.begin(), folders_.end(),
                            [](const Folder& a, const Folder& b) { return a.lastUse < b.lastUse; }));
  folders_.push_back(std::move(folder));
}

HostResult<FolderIndex::Found> FolderIndex::find(int folderFd, std::string_view name) {
  const std::string wanted = upperAscii(std::string(name));
  // The usual forms, in the order they are wanted: the first one there is
  // the name's entry, whatever else the folder holds; no need to read it.
  for (const std::string& form : usualHostForms(wanted)) {
    struct stat st {};
    if (::fstatat(folderFd, form.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return Found{form, typeOf(st.st_mode)};
    if (errno != ENOENT) break;
  }
  HostResult<FolderEntries> read = indexOf(folderFd);
  if (auto* failure = std::get_if<FileFailure>(&read)) return *failure;
  const std::vector<HostEntry>& all = *std::get<FolderEntries>(read);
  const auto first = std::lower_bound(all.begin(), all.end(), wanted, BySystemName{});
  if (first == all.end() || first->systemName != wanted) return FileFailure::FileNotFound;
  return Found{first->hostName, first->type};
}

}  // namespace gq::platform
