#include "platform/image/Scaling.h"

#include <cstring>

namespace gq::platform {

Picture scaled(const Picture& picture, int scale, bool aspect, int screenWidth, int screenHeight) {
  if (scale < 1) scale = 1;
  if (scale == 1 && !aspect) return picture;
  const int height = picture.height * scale;
  Picture out(picture.width * scale, aspect ? aspectHeight(height, screenWidth, screenHeight) : height);
  for (int y = 0; y < out.height; ++y) {
    const int from = static_cast<int>(static_cast<long long>(y) * picture.height / out.height);
    std::uint8_t* row = &out.pixels[static_cast<std::size_t>(y) * out.width];
    if (y > 0 && from == static_cast<int>(static_cast<long long>(y - 1) * picture.height / out.height)) {
      std::memcpy(row, row - out.width, static_cast<std::size_t>(out.width));
      continue;
    }
    for (int x = 0; x < picture.width; ++x) std::memset(row + x * scale, picture.at(x, from), scale);
  }
  return out;
}

}  // namespace gq::platform
