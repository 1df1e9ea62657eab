#pragma once
#include "platform/Terminal.h"
#include "runtime/console/OutputSink.h"

namespace gq {

// Text output as bytes on standard output: every character as its byte,
// 13 and 10 each as the pair 13, 10; the columns are counted for the fits rule.
class StreamSink : public OutputSink {
 public:
  explicit StreamSink(platform::Streams& streams) : streams_(streams) {}

  void putChar(std::uint8_t c) override { write(c); }
  void putGlyph(std::uint8_t c) override { write(c); }
  void newLine() override { write(13); }
  void writeSystemChar(std::uint8_t c) override { write(c); }
  void systemLineEnd() override { write(13); }
  int column() const override { return column_; }

 private:
  void write(std::uint8_t c);

  platform::Streams& streams_;
  int column_ = 1;
};

}  // namespace gq
