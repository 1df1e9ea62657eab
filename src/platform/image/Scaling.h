#pragma once
#include <cstdint>

#include "platform/raster/Picture.h"

namespace gq::platform {

// Each pixel as a square of `scale` pixels; with `aspect`, the rows also
// stretched as the PC's 4:3 monitor showed the text mode's 400 scan lines
// (by 1.35 for 720 pixels a row, 1.2 for 640), each row repeated whole so
// that the picture keeps its sixteen colours.
Picture scaled(const Picture& picture, int scale, bool aspect, int screenWidth);

// The height a 400-line picture of `screenWidth` pixels a row takes at 4:3.
constexpr long long aspectHeight(long long height, int screenWidth) { return (height * screenWidth * 3 / 4 + 200) / 400; }

// The same scaling a row at a time, for pictures too large to hold whole.
struct RowScaling {
  RowScaling(int width, int height, int scale, bool aspect, int screenWidth);

  // The source row that output row y repeats.
  int sourceRow(long long y) const { return static_cast<int>(y * height / outHeight); }
  // The first output row that repeats source row `from` or one below it.
  long long firstRowFrom(int from) const;
  // A source row of `width` pixels as an output row of `outWidth`.
  void widen(const std::uint8_t* source, std::uint8_t* out) const;

  int width, height, scale;
  long long outWidth, outHeight;
};

}  // namespace gq::platform
