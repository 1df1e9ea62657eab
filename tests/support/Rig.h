#pragma once
#include <string>

#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/RunTime.h"
#include "support/TempDir.h"

namespace gq::test {

// The run-time services on the headless platform, drive C: a temporary directory.
struct Rig {
  explicit Rig(bool outputConsole = true, bool inputConsole = true)
      : streams(makeStreams(outputConsole, inputConsole)), host(dir.path().string()) {}

  static platform::MemoryStreams makeStreams(bool outputConsole, bool inputConsole) {
    platform::MemoryStreams s;
    s.outputConsole = outputConsole;
    s.inputConsole = inputConsole;
    return s;
  }

  // The text of a row as it stands in display memory (characters only).
  std::string row(int r) const {
    std::string text;
    for (int c = 1; c <= 80; ++c) text += static_cast<char>(memory.charAt(r, c));
    return text;
  }
  // The text of a row without the blanks at its end.
  std::string trimmedRow(int r) const {
    std::string text = row(r);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  TempDir dir;
  platform::HeadlessTerminal terminal;
  platform::MemoryStreams streams;
  platform::PosixFiles host;
  RunTime runTime{terminal, streams, host};
  DisplayMemory& memory = runTime.memory;
  TextConsole& console = runTime.console;
  Keyboard& keyboard = runTime.keyboard;
  SystemOutput& systemOutput = runTime.systemOutput;
  FileService& files = runTime.files;
  ScreenImageLoader& images = runTime.images;
  DirectoryLister& listing = runTime.listing;
  ChannelService& channels = runTime.channels;
  EndSteps& endSteps = runTime.endSteps;
  Services& services = runTime.services;
};

}  // namespace gq::test
