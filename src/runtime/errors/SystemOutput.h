#pragma once
#include <cstdint>

namespace gq {

// The system's own character output and keyboard, as the reports use them:
// characters land at the cursor keeping each cell's colours, and a line end
// scrolls the whole screen at the last row; redirected, they go to standard output.
class SystemOutput {
 public:
  virtual ~SystemOutput() = default;
  virtual void writeSystemChar(std::uint8_t c) = 0;
  virtual void systemLineEnd() = 0;
  virtual bool streamsAreConsole() const = 0;
  virtual void shortPause() = 0;
  virtual void discardTypeAhead() = 0;
  virtual void waitForAnyKey() = 0;
};

}  // namespace gq
