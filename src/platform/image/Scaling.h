#pragma once
#include <cstdint>

#include "platform/raster/Picture.h"

namespace gq::platform {

// Each pixel as a square of `scale` pixels; with `aspect`, the rows also
// stretched as the PC's 4:3 monitor showed the text mode's screen of
// `screenHeight` scan lines (400 of 720 pixels: by 1.35; of 640: 1.2), each
// row repeated whole so that the picture keeps its sixteen colours.
Picture scaled(const Picture& picture, int scale, bool aspect, int screenWidth, int screenHeight);

// The height `height` lines of a screen of `screenWidth` by `screenHeight` take at 4:3.
constexpr long long aspectHeight(long long height, int screenWidth, int screenHeight) {
  return (height * screenWidth * 3 / 4 + screenHeight / 2) / screenHeight;
}

// The same scaling a row at a time, for pictures too large to hold whole.
struct RowScaling {
  RowScaling(int width, int height, int scale, bool aspect, int screenWidth, int screenHeight);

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
