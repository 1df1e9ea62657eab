#pragma once
#include <cstdint>
#include <exception>

#include "platform/ByteSink.h"
#include "platform/raster/Picture.h"

namespace gq::platform {

// ImageError unless libpng writes a picture of this size.
void checkPngSize(long long width, long long height);

// A PNG with the CGA palette through libpng, given row by row (one colour
// number a pixel) to a sink; ImageError on failure, or the sink's own error.
class PngWriter {
 public:
  PngWriter(ByteSink& sink, int width, int height);
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  void row(const std::uint8_t* pixels);
  // After the last row.
  void finish();

  struct State;

 private:
  [[noreturn]] void fail();

  State* state_;
  int rowsLeft_;
};

// A whole picture as a PNG.
void writePng(ByteSink& sink, const Picture& picture);

}  // namespace gq::platform
