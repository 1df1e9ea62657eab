#pragma once
#include <signal.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/ByteSink.h"

namespace gq::platform {

// A file that could not be written; the message names it and says what failed.
class FileWriteError : public std::runtime_error {
 public:
  FileWriteError(const std::filesystem::path& target, const std::string& reason)
      : std::runtime_error("cannot write " + target.string() + ": " + reason), reason_(reason) {}
  // What failed, without the file's name.
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// A file written whole or not at all. The bytes go to a new temporary file
// beside the target (made with O_EXCL | O_NOFOLLOW, never through a link);
// commit flushes it to the disk and renames it over the target. Until then
// the target is untouched; a failure, or an end without commit, removes the
// temporary. The new file takes the permission bits of the regular file it
// replaces, or 0666 less the umask. A target that is a folder, a FIFO, a
// device or a socket (or a link to one) is refused before anything is made;
// a link to a file is replaced, not followed. SIGXFSZ is ignored while the
// file is open, so that a file-size limit fails a write with EFBIG.
class ReplacedFile : public ByteSink {
 public:
  explicit ReplacedFile(std::filesystem::path target);
  ~ReplacedFile() override;
  ReplacedFile(const ReplacedFile&) = delete;
  ReplacedFile& operator=(const ReplacedFile&) = delete;

  void write(const std::uint8_t* bytes, std::size_t size) override;
  void write(std::string_view bytes);
  void commit();

  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temporary_; }

 private:
  [[noreturn]] void fail(const std::string& what, int error);
  // A write or commit after a failure: the same failure.
  [[noreturn]] void failAgain() const;
  void discard();

  std::filesystem::path target_, temporary_;
  std::string failure_;
  int fd_ = -1;
  bool sizeSignalSaved_ = false;
  struct sigaction sizeSignal_ {};
};

// Why `target` cannot be replaced by a file (a folder, a FIFO, a device...),
// or "" when it can.
std::string unwritableTarget(const std::filesystem::path& target);

// The whole of `bytes` as the file `target`, by a ReplacedFile.
void replaceFile(const std::filesystem::path& target, std::string_view bytes);

}  // namespace gq::platform
