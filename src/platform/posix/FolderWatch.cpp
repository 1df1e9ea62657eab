/*
 * Tells which watched folders changed, through one non-blocking inotify descriptor: watch adds a
 * folder, take drains the queued events into watch numbers. Without that descriptor, watch gives
 * -1 and take reports nothing.
 */
#include "platform/posix/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

namespace gq::platform {
namespace {

constexpr std::uint32_t kChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_ONLYDIR;

}  // namespace

FolderWatch::FolderWatch(bool wanted) : fd_(wanted ? ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC) : -1) {}

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

int FolderWatch::watch(int folderFd) {
  if (fd_ < 0) return -1;
  // The descriptor's own folder, whatever its path is now.
  const std::string self = "/proc/self/fd/" + std::to_string(folderFd);
  return ::inotify_add_watch(fd_, self.c_str(), kChanges);
}

void FolderWatch::unwatch(int watch) {
  // The removal itself queues an IN_IGNORED event, so a later take can still list this number.
  if (fd_ >= 0 && watch >= 0) ::inotify_rm_watch(fd_, watch);
}

void FolderWatch::take(Changes& changes) {
  changes.watches.clear();
  changes.all = false;
  if (fd_ < 0) return;
  alignas(inotify_event) char events[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, events, sizeof events);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (const char* at = events; at < events + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(at);
      // An overflow event has wd -1: it names no folder, so any may have changed.
      if (e->mask & IN_Q_OVERFLOW) changes.all = true;
      else changes.watches.push_back(e->wd);
      at += sizeof(inotify_event) + e->len;
    }
    // A record needs at most its 16-byte header and 256 bytes of name, so below 3824 bytes read
    // the next one would have fitted.
    if (static_cast<std::size_t>(n) < sizeof events - sizeof(inotify_event) - 256) return;  // nothing more waits
  }
}

}  // namespace gq::platform
