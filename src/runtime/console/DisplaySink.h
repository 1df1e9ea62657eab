#pragma once
#include "platform/Terminal.h"
#include "runtime/console/OutputSink.h"
#include "runtime/console/ScreenCells.h"

namespace gq {

// Text output into the display cells at the logical cursor.
class DisplaySink : public OutputSink {
 public:
  DisplaySink(ScreenCells& cells, platform::Terminal& terminal) : cells_(cells), terminal_(terminal) {}

  void putChar(std::uint8_t c) override;
  void putGlyph(std::uint8_t c) override;
  void newLine() override;
  void writeSystemChar(std::uint8_t c) override;
  void systemLineEnd() override;
  int column() const override;
  // One that fits the line and holds no control code is written as one run of cells.
  void putRun(const ByteString& s) override;

 private:
  ScreenCells& cells_;
  platform::Terminal& terminal_;
};

}  // namespace gq
