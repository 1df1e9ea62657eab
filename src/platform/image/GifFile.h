#pragma once
#include <cstdint>
#include <exception>
#include <span>

#include "platform/ByteSink.h"
#include "platform/raster/Picture.h"

struct GifFileType;

namespace gq::platform {

// The GIF's limit each way: its sizes are 16-bit numbers.
inline constexpr long long kGifLargest = 65535;

// ImageError unless a GIF holds a picture of this size.
void checkGifSize(long long width, long long height);

// A rectangle of a picture.
struct Box {
  int left = 0, top = 0, width = 0, height = 0;
};

// A GIF with the CGA palette through giflib, to a sink: frames, each a box
// given row by row (one colour number a pixel). More than one frame loops
// for ever. ImageError on failure, or the sink's own error.
class GifWriter {
 public:
  GifWriter(ByteSink& sink, int width, int height, bool animated);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // centiseconds: how long the frame is shown, when animated.
  void frame(const Box& box, int centiseconds);
  void row(const std::uint8_t* pixels);
  void finish();

 private:
  static int put(GifFileType* gif, const std::uint8_t* bytes, int size) noexcept;
  void check(int result);
  [[noreturn]] void fail(int error);

  GifFileType* gif_ = nullptr;
  ByteSink& sink_;
  std::exception_ptr sinkError_;
  bool animated_;
  int width_, height_;
  int rowsLeft_ = 0;
};

// The smallest box holding every pixel where the pictures differ (one pixel
// when none does).
Box changedBox(const Picture& before, const Picture& after);

// The frames (all of one size) as a GIF; later frames carry only what changed.
void writeGif(ByteSink& sink, std::span<const Picture> frames, int centiseconds);

}  // namespace gq::platform
