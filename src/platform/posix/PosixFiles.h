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
  explicit PosixFiles(std::string rootDirectory, FolderIndex::Reads reads = FolderIndex::Reads::WhileUnchanged);
  ~PosixFiles() override;
  PosixFiles(const PosixFiles&) = delete;
  PosixFiles& operator=(const PosixFiles&) = delete;

  std::optional<std::string> currentDirectory(char drive) const override;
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
  HostResult<int> openFolder(const std::vector<std::string>& components, std::size_t count);

  int rootFd_;
  int openError_ = 0;
  FolderIndex index_;
};

}  // namespace gq::platform
