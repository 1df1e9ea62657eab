#pragma once
#include "runtime/console/OutputSink.h"

namespace gq {

class Console;

// Text output into the console's display cells at the logical cursor.
class DisplaySink : public OutputSink {
 public:
  explicit DisplaySink(Console& console) : console_(console) {}

  void putChar(std::uint8_t c) override;
  void putGlyph(std::uint8_t c) override;
  void newLine() override;
  void writeSystemChar(std::uint8_t c) override;
  void systemLineEnd() override;
  int column() const override;
  // One that fits the line and holds no control code is written as one run of cells.
  void putRun(const ByteString& s) override;

 private:
  Console& console_;
};

}  // namespace gq
