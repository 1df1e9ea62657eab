#pragma once
#include <cstdint>

#include "runtime/strings/ByteString.h"

namespace gq {

// Where the console's text output lands: the display, or standard output
// when that is redirected. Chosen once, when the console is made.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // A character of text; on the display some control codes act.
  virtual void putChar(std::uint8_t c) = 0;
  // A character shown as its glyph, whatever its code.
  virtual void putGlyph(std::uint8_t c) = 0;
  virtual void newLine() = 0;
  // The system's own output: the cells keep their colours, and a line end
  // on the last row scrolls the whole screen.
  virtual void writeSystemChar(std::uint8_t c) = 0;
  virtual void systemLineEnd() = 0;
  // The column where the next character goes; 81 while a wrap is pending.
  virtual int column() const = 0;
  // Characters through putChar, without a line end.
  virtual void putRun(const ByteString& s) {
    for (std::size_t i = 0; i < s.size(); ++i) putChar(s[i]);
  }
};

}  // namespace gq
