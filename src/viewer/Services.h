#pragma once
#include "runtime/console/Console.h"
#include "runtime/errors/ProgramEnd.h"
#include "runtime/files/DirectoryListing.h"
#include "runtime/files/FileNames.h"
#include "runtime/files/ScreenImage.h"

namespace gq {

// The run-time services the viewer calls, made ready before it starts.
struct Services {
  Console& console;
  FileService& files;
  ScreenImageLoader& images;
  DirectoryLister& listing;
  EndSteps& endSteps;
};

}  // namespace gq
