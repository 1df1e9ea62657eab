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
#include "platform/posix/FolderWatch.h"

namespace gq::platform {

// A host entry that has a system name.
struct HostEntry {
  std::string hostName;
  std::string systemName;
  unsigned char type = 0;  // the d_type the folder gave, DT_UNKNOWN when none
};

// A folder's entries, sorted by system name and, within one system name,
// the host name wanted first (wantedBefore) first.
using FolderEntries = std::shared_ptr<const std::vector<HostEntry>>;

// The entries of the folders used last, each read once and kept (by device
// and inode) until the host tells of a change to it; where it cannot tell
// (no inotify), while the folder's modification time stays the same.
class FolderIndex {
 public:
  static constexpr std::size_t kFoldersKept = 4;

  // Once: a folder read is kept whatever happens to it (one look at a folder
  // for a run that only reads it). ByTimeStamp: changes are told by the
  // modification time alone, as where the host has no watches.
  enum class Reads { WhileUnchanged, ByTimeStamp, Once };
  explicit FolderIndex(Reads reads = Reads::WhileUnchanged);
  ~FolderIndex();
  FolderIndex(const FolderIndex&) = delete;
  FolderIndex& operator=(const FolderIndex&) = delete;

  // A folder descriptor held open for the index's life: its identity is
  // taken once, not at every lookup.
  void hold(int folderFd);

  // The entries of the folder that folderFd (opened for search) names; a
  // folder whose entries cannot be read fails with DeviceIO.
  HostResult<FolderEntries> entries(int folderFd);

  // The host entry of the system name `name` (letters in either case): the
  // first of its usual host forms that is there, else the one wanted first
  // of the folder's entries; FileNotFound when there is none. The type is
  // the entry's own (a link's is DT_LNK), DT_UNKNOWN when not known.
  struct Found {
    std::string hostName;
    unsigned char type = 0;
  };
  HostResult<Found> find(int folderFd, std::string_view name);

 private:
  struct Folder {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    FolderEntries entries;
    std::uint64_t lastUse = 0;
    int watch = -1;        // -1: changes are told by the time stamp
    bool changed = false;  // the watch told of a change
  };
  HostResult<FolderEntries> indexOf(int folderFd);
  bool stillValid(Folder& folder, int folderFd, struct stat& st, bool& statted);
  void takeChanges();
  void keep(Folder folder);
  void forget(std::vector<Folder>::iterator folder);

  Reads reads_;
  std::vector<Folder> folders_;
  std::uint64_t uses_ = 0;
  FolderWatch watch_;
  FolderWatch::Changes changes_;
  int heldFd_ = -1;
  dev_t heldDevice_ = 0;
  ino_t heldInode_ = 0;
};

}  // namespace gq::platform
