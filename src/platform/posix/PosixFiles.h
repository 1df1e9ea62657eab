#pragma once
#include <string>

#include "platform/HostFiles.h"
#include "platform/posix/FolderIndex.h"
#include "platform/posix/HostNames.h"

namespace gq::platform {

// Drive C: is a host directory (the start directory), held open for search
// only; its current directory is its root. Host names take part when they map
// to valid 8.3 names.
class PosixFiles : public HostFiles {
 public:
  // Confined: no name leads out of the start directory, no other drive
  // exists and a link that leaves it is missing. Beneath resolves with
  // openat2 (the walk where it is lacking or refused); Walk opens one component
  // at a time and follows no link.
  enum class Confine { None, Beneath, Walk };

  explicit PosixFiles(std::string rootDirectory, FolderIndex::Reads reads = FolderIndex::Reads::WhileUnchanged,
                      Confine confine = Confine::None);
  ~PosixFiles() override;
  PosixFiles(const PosixFiles&) = delete;
  PosixFiles& operator=(const PosixFiles&) = delete;

  std::optional<std::string> currentDirectory(char drive) const override;
  bool confined() const override { return confine_ != Confine::None; }
  HostResult<FileHandle> openForReading(std::string_view qualifiedName, Sharing sharing) override;
  HostResult<std::size_t> read(FileHandle handle, std::uint8_t* into, std::size_t size) override;
  HostStatus close(FileHandle handle) override;
  bool isCharacterDevice(FileHandle handle) const override;
  HostResult<std::vector<DirectoryEntry>> readDirectory(std::string_view qualifiedDirectory) override;
  std::uint64_t freeSpace(char drive) const override;

  // Whether the start directory could be opened, and the errno when not.
  bool opened() const { return rootFd_ >= 0; }
  int openError() const { return openError_; }

 private:
  // The folder that the first `count` components name, opened for search;
  // none are the root's own descriptor, not to be closed.
  // `path` gets the folder's host path from the root.
  HostResult<int> openFolder(const std::vector<std::string>& components, std::size_t count, std::string& path);
  // Opens `host` in the folder dirFd whose host path from the root is `path`,
  // beneath the root when confined; -1 with errno when it cannot.
  int openEntry(int dirFd, const std::string& path, const std::string& host, int flags);
  // The entry's status as openEntry finds it (a link followed where allowed).
  bool statEntry(int dirFd, const std::string& path, const std::string& host, struct stat& st);
  std::uint8_t attributesOf(int dirFd, const std::string& path, const HostEntry& e);

  // What is known of a file openForReading opened, by its descriptor.
  struct OpenFile {
    bool open = false;
    std::uint64_t size = 0;      // at the time it was opened
    std::uint64_t position = 0;  // the bytes read since
  };
  OpenFile& opened(FileHandle handle);
  // What is known of a handle openForReading gave; none for any other.
  const OpenFile* known(FileHandle handle) const;

  Confine confine_;
  int rootFd_;
  int openError_ = 0;
  FolderIndex index_;
  std::vector<OpenFile> open_;
};

}  // namespace gq::platform
