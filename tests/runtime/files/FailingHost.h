/*
 * Provides a real file host over a temporary folder whose answers can be replaced by chosen
 * failures, and a set of run-time services running on it. A test sets a failure member, calls a
 * service and checks the error it raises. Operations without a failure set go through to the real
 * files, and the set of open handles shows whether a service released what it opened.
 */
#pragma once
#include <optional>
#include <set>
#include <string>

#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"
#include "support/TempDir.h"

namespace gq::test {

// The host files of a temporary folder, with failures put into its answers.
class FailingHost : public platform::PosixFiles {
 public:
  using FileFailure = platform::FileFailure;
  explicit FailingHost(const std::string& root) : PosixFiles(root) {}

  // An empty optional lets the real answer through. A failure that is set stays in force for later
  // calls, so a test can open a file first and set the read failure afterwards.
  std::optional<FileFailure> openFailure, readFailure, closeFailure, listFailure;
  int readsBeforeFailure = 0;  // reads that succeed before readFailure
  bool characterDevice = false;
  std::set<platform::FileHandle> open;  // the handles not closed yet

  platform::HostResult<platform::FileHandle> openForReading(std::string_view name, platform::Sharing sharing) override {
    if (openFailure) return *openFailure;
    platform::HostResult<platform::FileHandle> opened = PosixFiles::openForReading(name, sharing);
    if (auto* handle = std::get_if<platform::FileHandle>(&opened)) open.insert(*handle);
    return opened;
  }
  platform::HostResult<std::size_t> read(platform::FileHandle handle, std::uint8_t* into, std::size_t size) override {
    // Reads are counted only while readFailure is set. With readsBeforeFailure at 1, the first
    // read from then on succeeds and the second fails.
    if (readFailure && reads_++ >= readsBeforeFailure) return *readFailure;
    return PosixFiles::read(handle, into, size);
  }
  platform::HostStatus close(platform::FileHandle handle) override {
    open.erase(handle);
    // The real close runs even when a failure is reported, so no host handle is left behind.
    platform::HostStatus closed = PosixFiles::close(handle);
    return closeFailure ? closeFailure : closed;
  }
  bool isCharacterDevice(platform::FileHandle handle) const override {
    return characterDevice || PosixFiles::isCharacterDevice(handle);
  }
  platform::HostResult<std::vector<platform::DirectoryEntry>> readDirectory(std::string_view directory) override {
    if (listFailure) return *listFailure;
    return PosixFiles::readDirectory(directory);
  }

 private:
  int reads_ = 0;
};

// The run-time services over a FailingHost.
struct FailingRig {
  // Members are built in this order: the host needs the folder's path, and the run time needs the
  // terminal, streams and host before it.
  TempDir dir;
  FailingHost host{dir.path().string()};
  platform::HeadlessTerminal terminal;
  platform::MemoryStreams streams;
  RunTime runTime{terminal, streams, host};
};

}  // namespace gq::test
