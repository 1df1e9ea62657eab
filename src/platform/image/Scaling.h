#pragma once
#include "platform/raster/Picture.h"

namespace gq::platform {

// Each pixel as a square of `scale` pixels; with `aspect`, the rows also
// stretched as the PC's 4:3 monitor showed the text mode's 400 scan lines
// (by 1.35 for 720 pixels a row, 1.2 for 640), each row repeated whole so
// that the picture keeps its sixteen colours.
Picture scaled(const Picture& picture, int scale, bool aspect, int screenWidth);

// The height a 400-line picture of `screenWidth` pixels a row takes at 4:3.
constexpr int aspectHeight(int height, int screenWidth) { return (height * screenWidth * 3 / 4 + 200) / 400; }

}  // namespace gq::platform
