#pragma once
#include <string>
#include <vector>

#include "runtime/RunTime.h"
#include "runtime/strings/ByteString.h"

namespace gq::gql {

// What the viewer makes of a page file.
struct PageLook {
  int error = 0;                    // the loader's error number; 0 when it shows the page
  std::vector<std::string> faults;   // what it shows wrongly, or why it cannot show it
  std::vector<std::string> remarks;  // what is odd but changes nothing on the screen
  bool shown() const { return error == 0; }
  // No file of that name (53, 76): a key that leads nowhere.
  bool missing() const;
};

// Loads a page as the viewer does, into the colour display at offset 0, and
// reads its header for what the viewer would show wrongly.
PageLook examinePage(RunTime& runTime, const ByteString& name);

// "error 54, Bad file mode": the viewer's number and message.
std::string viewerError(int number);

// A page file's bytes as the loader reads them, by its name on drive C:;
// RuntimeError when it cannot be read.
std::string pageFileBytes(RunTime& runTime, const ByteString& name);

}  // namespace gq::gql
