#pragma once
#include "platform/raster/Picture.h"

namespace gq::platform {

// Each pixel as a square of `scale` pixels; with `aspect`, the rows also
// stretched as the PC's 4:3 monitor showed the text mode's screen of
// `screenHeight` scan lines (400 of 720 pixels: by 1.35; of 640: 1.2), each
// row repeated whole so that the picture keeps its sixteen colours.
Picture scaled(const Picture& picture, int scale, bool aspect, int screenWidth, int screenHeight);

// The height `height` lines of a screen of `screenWidth` by `screenHeight` take at 4:3.
constexpr int aspectHeight(int height, int screenWidth, int screenHeight) {
  return (height * screenWidth * 3 / 4 + screenHeight / 2) / screenHeight;
}

}  // namespace gq::platform
