#pragma once
#include <string>

#include "platform/headless/HeadlessTerminal.h"
#include "platform/posix/PosixFiles.h"
#include "runtime/console/Console.h"
#include "runtime/files/FileNames.h"
#include "runtime/files/ScreenImage.h"
#include "support/TempDir.h"
#include "viewer/Services.h"

namespace gq::test {

// The run-time services on the headless platform, drive C: a temporary directory.
struct Rig {
  explicit Rig(bool outputConsole = true, bool inputConsole = true)
      : streams(makeStreams(outputConsole, inputConsole)),
        host(dir.path().string()),
        console(memory, terminal, streams),
        files(host),
        images(files, memory),
        listing(console, files) {}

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
  DisplayMemory memory;
  Console console;
  FileService files;
  ScreenImageLoader images;
  DirectoryLister listing;
  EndSteps endSteps;
  Services services{console, files, images, listing, endSteps};
};

}  // namespace gq::test
