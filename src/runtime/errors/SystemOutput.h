#pragma once
#include <cstdint>
#include <string_view>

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
  // Waits for one key and takes it; the end of input ends the program.
  virtual void takeAnyKey() = 0;

  void writeSystemText(std::string_view text) {
    for (char c : text) writeSystemChar(static_cast<std::uint8_t>(c));
  }
};

}  // namespace gq
