#pragma once
#include <string>

#include "platform/HostFiles.h"

namespace gq::platform {

// Drive C: is a host directory (the start directory), held open for search
// only; its current directory is its root. Host names take part when they map
// to valid 8.3 names.
class PosixFiles : public HostFiles {
 public:
  explicit PosixFiles(std::string rootDirectory);
  ~PosixFiles() override;

  std::optional<std::string> currentDirectory(char drive) const override;
  HostResult<FileHandle> openForReading(std::string_view qualifiedName, Sharing sharing) override;
  HostResult<std::size_t> read(FileHandle handle, std::uint8_t* into, std::size_t size) override;
  HostStatus close(FileHandle handle) override;
  bool isCharacterDevice(FileHandle handle) const override;
  HostResult<std::vector<DirectoryEntry>> listDirectory(std::string_view qualifiedDirectory) override;
  std::uint64_t freeSpace(char drive) const override;

 private:
  int rootFd_;
};

// The 8.3 system name of a host name, or none when it has no valid one.
std::optional<std::string> systemNameOf(std::string_view hostName);

}  // namespace gq::platform
