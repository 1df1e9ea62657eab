#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostFiles.h"

namespace gq::platform {

// A host entry that has a system name.
struct HostEntry {
  std::string hostName;
  std::string systemName;
  unsigned char type = 0;  // the d_type the folder gave, DT_UNKNOWN when none
};

// A folder's entries, sorted by system name and then by host name.
using FolderEntries = std::shared_ptr<const std::vector<HostEntry>>;

// The entries of the folders used last, each read once and kept (by device
// and inode) while the folder's modification time stays the same.
class FolderIndex {
 public:
  static constexpr std::size_t kFoldersKept = 4;

  // Once: a folder read is kept even when it changed a moment ago (one
  // look at a folder for a run that only reads it).
  enum class Reads { WhileUnchanged, Once };
  explicit FolderIndex(Reads reads = Reads::WhileUnchanged) : reads_(reads) {}

  // The entries of the folder that folderFd (opened for search) names; a
  // folder whose entries cannot be read fails with DeviceIO.
  HostResult<FolderEntries> entries(int folderFd);

  // The host name of the entry whose system name is `name`: the host name of
  // exactly these bytes first, else the lowest one that matches without
  // regard to case; FileNotFound when there is none.
  HostResult<std::string> find(int folderFd, std::string_view name);

 private:
  struct Folder {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    FolderEntries entries;
    std::uint64_t lastUse = 0;
  };
  HostResult<FolderEntries> entries(int folderFd, const struct stat& folder);
  void keep(const Folder& folder);

  Reads reads_;
  std::vector<Folder> folders_;
  std::uint64_t uses_ = 0;
};

}  // namespace gq::platform
