#include "platform/posix/PosixFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Ascii.h"
#include "platform/Glyphs.h"

namespace gq::platform {
namespace {

constexpr std::string_view kForbidden = "\"+,:;<=>[]|*?\\/";

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upperAscii(c);
  return out;
}

// Decodes UTF-8 into code page 437; none when valid UTF-8 holds a character
// without a code, the raw bytes when it is not UTF-8 at all.
std::optional<std::string> toCodePage(std::string_view host) {
  std::string out;
  for (std::size_t i = 0; i < host.size();) {
    const auto b = static_cast<unsigned char>(host[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + extra >= host.size())) return std::string(host);
    char32_t ch = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(host[i + k]);
      if ((cont & 0xC0) != 0x80) return std::string(host);
      ch = (ch << 6) | (cont & 0x3F);
    }
    i += extra + 1;
    if (ch < 0x80) {
      out += static_cast<char>(ch);
      continue;
    }
    std::optional<std::uint8_t> code = codeOfGlyph(ch);
    if (!code) return std::nullopt;
    out += static_cast<char>(*code);
  }
  return out;
}

// The errno of a failed call as a failure kind.
FileFailure failureOf(int error) {
  switch (error) {
    case ENOENT: return FileFailure::FileNotFound;
    case ENOTDIR: return FileFailure::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return FileFailure::AccessDenied;
    case EWOULDBLOCK: return FileFailure::LockConflict;
    case EIO: return FileFailure::DeviceIO;
    default: return FileFailure::FileNotFound;
  }
}

struct HostEntry {
  std::string hostName;
  std::string systemName;
  unsigned char type = DT_UNKNOWN;
};

// Every host entry of a directory that has a system name, read once. A
// folder that opens but whose entries cannot be read is a device failure.
HostResult<std::vector<HostEntry>> readEntries(int dirFd) {
  const int fd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failureOf(errno);
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    const int error = errno;
    ::close(fd);
    return failureOf(error);
  }
  std::vector<HostEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* d = ::readdir(dir);
    if (!d) break;
    std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    if (std::optional<std::string> system = systemNameOf(name))
      entries.push_back({std::string(name), std::move(*system), d->d_type});
  }
  const int error = errno;
  ::closedir(dir);
  if (error != 0) return FileFailure::DeviceIO;
  return entries;
}

bool plainAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The host name of the entry whose system name is the component: an exact
// byte match first, else one that matches without regard to case.
HostResult<std::string> findEntry(int dirFd, std::string_view component) {
  const std::string wanted = upperCase(component);
  struct stat st {};
  if (plainAscii(component) && systemNameOf(component) == wanted &&
      ::fstatat(dirFd, std::string(component).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    return std::string(component);
  HostResult<std::vector<HostEntry>> entries = readEntries(dirFd);
  if (auto* failure = std::get_if<FileFailure>(&entries)) return *failure;
  std::optional<std::string> found;
  for (const HostEntry& e : std::get<std::vector<HostEntry>>(entries)) {
    if (e.systemName != wanted) continue;
    if (e.hostName == component) return e.hostName;
    if (!found || e.hostName < *found) found = e.hostName;
  }
  if (!found) return FileFailure::FileNotFound;
  return *found;
}

struct ParsedName {
  char drive = 0;
  std::vector<std::string> components;
};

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
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Opens the folder that the first `count` components name, for search only;
// a link to a folder works as the folder.
HostResult<int> openDirectory(int rootFd, const std::vector<std::string>& components, std::size_t count) {
  Fd dir(::openat(rootFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return failureOf(errno);
  for (std::size_t i = 0; i < count; ++i) {
    HostResult<std::string> found = findEntry(dir.get(), components[i]);
    if (auto* failure = std::get_if<FileFailure>(&found))
      return *failure == FileFailure::FileNotFound ? FileFailure::PathNotFound : *failure;
    const std::string& host = std::get<std::string>(found);
    const int next = ::openat(dir.get(), host.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (next < 0)
      return errno == ENOTDIR || errno == ENOENT || errno == ELOOP ? FileFailure::PathNotFound : failureOf(errno);
    dir.reset(next);
  }
  return dir.release();
}

// The attribute byte of an entry; the directory's own type saves a stat.
std::uint8_t attributesOf(int dirFd, const HostEntry& e) {
  const bool needStat = e.type == DT_UNKNOWN || e.type == DT_LNK || e.type == DT_REG;
  struct stat st {};
  if (needStat) {
    if (::fstatat(dirFd, e.hostName.c_str(), &st, 0) != 0) return kSystem;
  } else {
    st.st_mode = e.type == DT_DIR ? S_IFDIR : S_IFIFO;
  }
  if (S_ISDIR(st.st_mode)) return kDirectory;
  if (S_ISREG(st.st_mode)) return kArchive | ((st.st_mode & 0222) == 0 ? kReadOnly : 0);
  return kSystem;
}

}  // namespace

std::optional<std::string> systemNameOf(std::string_view hostName) {
  std::optional<std::string> name = toCodePage(hostName);
  if (!name || name->empty()) return std::nullopt;
  const std::size_t dot = name->find('.');
  const std::size_t baseLength = dot == std::string::npos ? name->size() : dot;
  if (baseLength == 0 || baseLength > 8) return std::nullopt;
  if (dot != std::string::npos) {
    const std::size_t extLength = name->size() - dot - 1;
    if (extLength == 0 || extLength > 3 || name->find('.', dot + 1) != std::string::npos) return std::nullopt;
  }
  for (std::size_t i = 0; i < name->size(); ++i) {
    const auto c = static_cast<unsigned char>((*name)[i]);
    if (i == dot) continue;
    if (c < 32 || kForbidden.find(static_cast<char>(c)) != std::string_view::npos || c == '.')
      return std::nullopt;
  }
  return upperCase(*name);
}

PosixFiles::PosixFiles(std::string rootDirectory)
    : rootFd_(::open(rootDirectory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

PosixFiles::~PosixFiles() {
  if (rootFd_ >= 0) ::close(rootFd_);
}

std::optional<std::string> PosixFiles::currentDirectory(char drive) const {
  if (upperAscii(drive) != 'C' || rootFd_ < 0) return std::nullopt;
  return std::string();
}

HostResult<FileHandle> PosixFiles::openForReading(std::string_view qualifiedName, Sharing sharing) {
  ParsedName parsed = parse(qualifiedName);
  if (parsed.drive != 'C' || rootFd_ < 0) return FileFailure::NoSuchDrive;
  if (parsed.components.empty()) return FileFailure::AccessDenied;  // the root directory itself
  HostResult<int> dirResult = openDirectory(rootFd_, parsed.components, parsed.components.size() - 1);
  if (auto* failure = std::get_if<FileFailure>(&dirResult)) return *failure;
  Fd dir(std::get<int>(dirResult));
  HostResult<std::string> found = findEntry(dir.get(), parsed.components.back());
  if (auto* failure = std::get_if<FileFailure>(&found)) return *failure;
  const std::string& host = std::get<std::string>(found);
  struct stat st {};
  if (::fstatat(dir.get(), host.c_str(), &st, 0) != 0) return failureOf(errno);
  if (S_ISDIR(st.st_mode)) return FileFailure::AccessDenied;
  if (!S_ISREG(st.st_mode)) return FileFailure::FileNotFound;  // a system entry is never opened
  Fd file(::openat(dir.get(), host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return failureOf(errno);
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return FileFailure::FileNotFound;
  if (sharing == Sharing::DenyWrite && ::flock(file.get(), LOCK_SH | LOCK_NB) != 0)
    return errno == EWOULDBLOCK ? FileFailure::LockConflict : failureOf(errno);
  return file.release();
}

HostResult<std::size_t> PosixFiles::read(FileHandle handle, std::uint8_t* into, std::size_t size) {
  std::size_t total = 0;
  while (total < size) {
    ssize_t n = ::read(handle, into + total, size - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failureOf(errno);
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  return total;
}

HostStatus PosixFiles::close(FileHandle handle) {
  // The descriptor is released even when close is interrupted.
  if (::close(handle) != 0 && errno != EINTR) return failureOf(errno);
  return std::nullopt;
}

bool PosixFiles::isCharacterDevice(FileHandle handle) const {
  struct stat st {};
  return ::fstat(handle, &st) == 0 && S_ISCHR(st.st_mode);
}

HostResult<std::vector<DirectoryEntry>> PosixFiles::listDirectory(std::string_view qualifiedDirectory) {
  ParsedName parsed = parse(qualifiedDirectory);
  if (parsed.drive != 'C' || rootFd_ < 0) return FileFailure::NoSuchDrive;
  HostResult<int> dirResult = openDirectory(rootFd_, parsed.components, parsed.components.size());
  if (auto* failure = std::get_if<FileFailure>(&dirResult)) return *failure;
  Fd dir(std::get<int>(dirResult));
  HostResult<std::vector<HostEntry>> read = readEntries(dir.get());
  if (auto* failure = std::get_if<FileFailure>(&read)) return *failure;
  std::vector<HostEntry>& hostEntries = std::get<std::vector<HostEntry>>(read);
  std::vector<DirectoryEntry> entries;
  entries.reserve(hostEntries.size() + 2);
  if (!parsed.components.empty()) {
    entries.push_back({".", kDirectory});
    entries.push_back({"..", kDirectory});
  }
  std::sort(hostEntries.begin(), hostEntries.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.systemName < b.systemName; });
  for (const HostEntry& e : hostEntries) {
    entries.push_back({e.systemName, attributesOf(dir.get(), e)});
  }
  return entries;
}

std::uint64_t PosixFiles::freeSpace(char) const {
  struct statvfs vfs {};
  if (rootFd_ < 0 || ::fstatvfs(rootFd_, &vfs) != 0) return 0;
  return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace gq::platform
