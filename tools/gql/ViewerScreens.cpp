/*
 * Runs the real viewer against a scripted terminal and takes its screens from the waits for a key.
 * The terminal stores a copy of the display at each wait, while the file layer passes calls on to
 * the story folder and answers only the free space itself. Once the run has ended, the first two
 * copies become the result.
 */
#include "gql/ViewerScreens.h"

#include <limits>
#include <vector>

#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"
#include "viewer/Viewer.h"

namespace gq::gql {
namespace {

// A headless display that keeps the screen shown at each wait for a key.
class RecordingTerminal : public platform::HeadlessTerminal {
 public:
  void waitForKey(std::optional<int> orReadable) override {
    // Stored before the base class handles the wait, so the copy is what was displayed when the
    // wait began.
    screensAtWaits.push_back(shown);
    HeadlessTerminal::waitForKey(orReadable);
  }
  std::vector<ScreenCells> screensAtWaits;
};

// The story folder as drive C:, with a free space that does not change.
class FixedSpaceFiles : public platform::HostFiles {
 public:
  explicit FixedSpaceFiles(const std::filesystem::path& folder) : files_(folder.string()) {}
  std::optional<std::string> currentDirectory(char drive) const override { return files_.currentDirectory(drive); }
  platform::HostResult<platform::FileHandle> openForReading(std::string_view name, platform::Sharing sharing) override {
    return files_.openForReading(name, sharing);
  }
  platform::HostResult<std::size_t> read(platform::FileHandle handle, std::uint8_t* into, std::size_t size) override {
    return files_.read(handle, into, size);
  }
  platform::HostStatus close(platform::FileHandle handle) override { return files_.close(handle); }
  bool isCharacterDevice(platform::FileHandle handle) const override { return files_.isCharacterDevice(handle); }
  platform::HostResult<std::vector<platform::DirectoryEntry>> listDirectory(std::string_view directory) override {
    return files_.listDirectory(directory);
  }
  std::uint64_t freeSpace(char) const override { return std::numeric_limits<std::int32_t>::max(); }

 private:
  platform::PosixFiles files_;
};

}  // namespace

ViewerScreens viewerScreens(const std::filesystem::path& folder) {
  RecordingTerminal terminal;
  terminal.typingSpeed = true;
  terminal.type(" ");
  platform::MemoryStreams streams;
  FixedSpaceFiles host(folder);
  ViewerScreens screens;
  {
    // The run time and the viewer end with this block, before the terminal, streams and files they
    // work on, which are declared outside it.
    RunTime runTime(terminal, streams, host);
    Viewer viewer(runTime.services);
    viewer.run();
    // A failed start gives neither screen, even if a wait was recorded.
    if (viewer.startUpFailure()) return screens;
  }
  // Screens are told apart by the order of the waits alone; a run with a single wait leaves the
  // menu unset.
  if (!terminal.screensAtWaits.empty()) screens.intro = terminal.screensAtWaits[0];
  if (terminal.screensAtWaits.size() > 1) screens.menu = terminal.screensAtWaits[1];
  return screens;
}

}  // namespace gq::gql
