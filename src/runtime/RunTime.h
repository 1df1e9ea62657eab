#pragma once
#include "platform/HostFiles.h"
#include "platform/Terminal.h"
#include "runtime/console/ConsoleSystemOutput.h"
#include "runtime/console/DisplayMemory.h"
#include "runtime/console/Keyboard.h"
#include "runtime/console/TextConsole.h"
#include "runtime/errors/ProgramEnd.h"
#include "runtime/errors/SystemOutput.h"
#include "runtime/files/Channels.h"
#include "runtime/files/DirectoryListing.h"
#include "runtime/files/FileNames.h"
#include "runtime/files/ScreenImage.h"

namespace gq {

// The run-time services the viewer calls, made ready before it starts.
struct Services {
  TextConsole& console;
  Keyboard& keyboard;
  SystemOutput& systemOutput;
  FileService& files;
  ScreenImageLoader& images;
  DirectoryLister& listing;
  ChannelService& channels;
  EndSteps& endSteps;
};

// The one place the run-time services are built, over a display, the standard
// streams and the host's files: for the program, the tests, the benchmarks and
// the tools alike.
class RunTime {
 public:
  RunTime(platform::Terminal& terminal, platform::Streams& streams, platform::HostFiles& host);
  RunTime(const RunTime&) = delete;
  RunTime& operator=(const RunTime&) = delete;

  DisplayMemory memory;
  TextConsole console;
  Keyboard keyboard;
  ConsoleSystemOutput systemOutput;
  FileService files;
  ScreenImageLoader images;
  DirectoryLister listing;
  ChannelService channels;
  EndSteps endSteps;
  Services services{console, keyboard, systemOutput, files, images, listing, channels, endSteps};
};

}  // namespace gq
