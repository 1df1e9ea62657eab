/*
 * Sends each character to standard output and keeps a 1-based column alongside, since a byte
 * stream has no cursor to ask.
 */
#include "runtime/console/StreamSink.h"

namespace gq {

void StreamSink::write(std::uint8_t c) {
  if (c == 13 || c == 10) {
    const std::uint8_t pair[2] = {13, 10};
    streams_.writeOut(pair);
    column_ = 1;
    return;
  }
  streams_.writeOut(std::span<const std::uint8_t>(&c, 1));
  if (c == 9)
    column_ = ((column_ - 1) / 8 + 1) * 8 + 1;
  else if (c == 11 || c == 12)
    column_ = 1;
  else
    ++column_;
}

}  // namespace gq
