#pragma once
#include <filesystem>

#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"

namespace gq::gql {

// The viewer's run-time services over a story folder (drive C:), with no
// display and no keyboard: the files, channels and image loader as the
// viewer has them.
struct ViewerServices {
  explicit ViewerServices(const std::filesystem::path& folder,
                          platform::FolderIndex::Reads reads = platform::FolderIndex::Reads::WhileUnchanged)
      : host(folder.string(), reads) {}
  ViewerServices(const ViewerServices&) = delete;
  ViewerServices& operator=(const ViewerServices&) = delete;

  platform::HeadlessTerminal terminal;
  platform::MemoryStreams streams;
  platform::PosixFiles host;
  RunTime runTime{terminal, streams, host};
};

}  // namespace gq::gql
