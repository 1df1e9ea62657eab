/*
 * Writes a file by filling a temporary beside the target and renaming it into place. The
 * constructor refuses unsuitable targets, ignores SIGXFSZ and opens the temporary; write appends
 * to it, and commit flushes, closes and renames it. Errors from these steps go through fail, which
 * cleans up with discard before it throws. After a commit or a failure fd_ is -1, so a further
 * write or commit throws at once.
 */
#include "platform/posix/ReplacedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

namespace gq::platform {
namespace {

namespace fs = std::filesystem;

// Shared by all objects in the process and atomic, so two threads never draw the same number for a
// name.
std::atomic<unsigned> temporaries{0};

fs::path folderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string reason(int error) {
  std::string text = std::strerror(error);
  if (error == EFBIG) text += " (past the file-size limit)";
  return text;
}

}  // namespace

std::string unwritableTarget(const fs::path& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return "";
  if (S_ISREG(st.st_mode)) return "";
  if (!S_ISLNK(st.st_mode)) return "it is " + kindOf(st.st_mode);
  // stat follows the link where lstat did not, so st now describes what the link leads to.
  if (::stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";  // a link to a file, or to nothing
  return "it is a link to " + kindOf(st.st_mode);
}

ReplacedFile::ReplacedFile(fs::path target) : target_(std::move(target)) {
  if (const std::string why = unwritableTarget(target_); !why.empty())
    throw FileWriteError(target_, why);
  struct stat old {};
  // Stays false for a link or a missing target, so the new file then keeps the mode that open gave
  // it.
  const bool replacing = ::lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sizeSignalSaved_ = ::sigaction(SIGXFSZ, &ignore, &sizeSignal_) == 0;

  const fs::path folder = folderOf(target_);
  for (;;) {
    temporary_ = folder / (".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(temporaries++));
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd_ >= 0) break;
    // EEXIST means another file has this name, so the loop tries the next number.
    if (errno != EEXIST) {
      const int error = errno;
      // This object did not create the file, so the name is cleared before discard could unlink
      // it.
      temporary_.clear();
      fail("cannot make a file in " + folder.string(), error);
    }
  }
  // The umask cuts the mode given to open, so the old bits are set explicitly; 0777 leaves out the
  // set-user-ID, set-group-ID and sticky bits.
  if (replacing && ::fchmod(fd_, old.st_mode & 0777) != 0) fail("cannot give it the old file's mode", errno);
}

ReplacedFile::~ReplacedFile() { discard(); }

// Each step resets the field that guards it, so a second call, such as the destructor's after a
// failure, does nothing.
void ReplacedFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  if (sizeSignalSaved_) ::sigaction(SIGXFSZ, &sizeSignal_, nullptr);
  sizeSignalSaved_ = false;
}

// Cleans up itself because no destructor runs when the constructor throws. The error number
// arrives by value, so the calls in discard cannot change it.
void ReplacedFile::fail(const std::string& what, int error) {
  discard();
  failure_ = what + (what.empty() ? "" : ": ") + reason(error);
  throw FileWriteError(target_, failure_);
}

void ReplacedFile::failAgain() const {
  throw FileWriteError(target_, failure_.empty() ? "it is closed" : failure_);
}

void ReplacedFile::write(const std::uint8_t* bytes, std::size_t size) {
  if (fd_ < 0) failAgain();
  while (size > 0) {
    const ssize_t n = ::write(fd_, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes sets no errno, so it is reported as a full disk instead of looping
    // forever.
    if (n <= 0) fail("", n < 0 ? errno : ENOSPC);
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

void ReplacedFile::write(std::string_view bytes) {
  write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void ReplacedFile::commit() {
  if (fd_ < 0) failAgain();
  // The bytes must reach the disk before the rename, or a crash could leave the target's name on
  // an incomplete file.
  if (::fsync(fd_) != 0) fail("flushing it to the disk failed", errno);
  const int fd = fd_;
  // Cleared before the close, so that fail cannot close the same number twice.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) fail("closing it failed", errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail("cannot put it in place", errno);
  // The temporary name is gone after the rename, and clearing it keeps discard from unlinking
  // anything.
  temporary_.clear();
  // The rename itself on the disk; the file's bytes are there already.
  const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  // Only the saved SIGXFSZ action is left to restore here.
  discard();
}

void replaceFile(const fs::path& target, std::string_view bytes) {
  ReplacedFile file(target);
  file.write(bytes);
  file.commit();
}

}  // namespace gq::platform
