// Preloaded into a program under test: writes to regular files below
// GQ_FAULT_DIR fail with GQ_FAULT_ERRNO (ENOSPC, EIO or EFBIG) once
// GQ_FAULT_AT bytes are written there in all, the write that crosses the
// mark cut short at it; with GQ_FAULT_CALL=fsync, the writes go through and
// fsync and fdatasync fail instead.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

struct Settings {
  std::string folder;
  long long at = 0;
  int error = ENOSPC;
  bool onFsync = false;
};

const Settings& settings() {
  static const Settings s = [] {
    Settings out;
    if (const char* folder = getenv("GQ_FAULT_DIR")) {
      char resolved[PATH_MAX];
      out.folder = realpath(folder, resolved) ? resolved : folder;
      out.folder += '/';
    }
    if (const char* at = getenv("GQ_FAULT_AT")) out.at = atoll(at);
    if (const char* name = getenv("GQ_FAULT_ERRNO")) {
      if (strcmp(name, "EIO") == 0) out.error = EIO;
      if (strcmp(name, "EFBIG") == 0) out.error = EFBIG;
    }
    if (const char* call = getenv("GQ_FAULT_CALL")) out.onFsync = strcmp(call, "fsync") == 0;
    return out;
  }();
  return s;
}

long long writtenThere = 0;

bool watched(int fd) {
  const Settings& s = settings();
  struct stat st {};
  if (s.folder.size() < 2 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  char link[64], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return strncmp(path, s.folder.c_str(), s.folder.size()) == 0;
}

// How many of `size` bytes may go to fd: all of them unless it is watched;
// -1 (errno set) when none may.
long long allowed(int fd, size_t size) {
  const Settings& s = settings();
  if (s.onFsync || !watched(fd)) return static_cast<long long>(size);
  const long long room = s.at - writtenThere;
  if (room <= 0) {
    errno = s.error;
    return -1;
  }
  return room < static_cast<long long>(size) ? room : static_cast<long long>(size);
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t size) {
  static auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  const long long n = allowed(fd, size);
  if (n < 0) return -1;
  const ssize_t done = real(fd, bytes, static_cast<size_t>(n));
  if (done > 0 && watched(fd)) writtenThere += done;
  return done;
}

ssize_t pwrite(int fd, const void* bytes, size_t size, off_t offset) {
  static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  const long long n = allowed(fd, size);
  if (n < 0) return -1;
  const ssize_t done = real(fd, bytes, static_cast<size_t>(n), offset);
  if (done > 0 && watched(fd)) writtenThere += done;
  return done;
}

ssize_t pwrite64(int fd, const void* bytes, size_t size, off_t offset) { return pwrite(fd, bytes, size, offset); }

ssize_t writev(int fd, const struct iovec* parts, int count) {
  ssize_t total = 0;
  for (int i = 0; i < count; ++i) {
    const ssize_t done = write(fd, parts[i].iov_base, parts[i].iov_len);
    if (done < 0) return total > 0 ? total : -1;
    total += done;
    if (static_cast<size_t>(done) < parts[i].iov_len) break;
  }
  return total;
}

int fsync(int fd) {
  static auto real = next<int (*)(int)>("fsync");
  if (settings().onFsync && watched(fd)) {
    errno = settings().error;
    return -1;
  }
  return real(fd);
}

int fdatasync(int fd) {
  static auto real = next<int (*)(int)>("fdatasync");
  if (settings().onFsync && watched(fd)) {
    errno = settings().error;
    return -1;
  }
  return real(fd);
}

}  // extern "C"
