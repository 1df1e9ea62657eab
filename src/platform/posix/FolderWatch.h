#pragma once
#include <vector>

namespace gq::platform {

// What the host tells of changes to folders (inotify): a watch on each folder
// of interest, and the watches whose folders changed, taken without blocking.
class FolderWatch {
 public:
  // Not wanted: no watches, available() is false.
  explicit FolderWatch(bool wanted = true);
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  bool available() const { return fd_ >= 0; }
  // A watch on the folder folderFd names (opened for search will do), or -1.
  int watch(int folderFd);
  void unwatch(int watch);

  // The watches whose folders gained, lost or renamed an entry, or changed
  // an attribute, since the last call; `all` when events were lost.
  struct Changes {
    std::vector<int> watches;
    bool all = false;
  };
  // Fills `changes` (emptied first); a watch the host ended counts as changed.
  void take(Changes& changes);

 private:
  int fd_;
};

}  // namespace gq::platform
