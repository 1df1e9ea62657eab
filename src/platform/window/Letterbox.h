#pragma once

namespace gq::platform {

struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Placement&) const = default;
};

// Where a picture goes in an area: the largest whole multiple of its size
// that fits, centred, the rest black; in an area smaller than the picture,
// shrunk to fit with its shape kept.
constexpr Placement letterbox(int areaWidth, int areaHeight, int width, int height) {
  int w = width, h = height;
  const int scale = areaWidth / width < areaHeight / height ? areaWidth / width : areaHeight / height;
  if (scale >= 1) {
    w = width * scale;
    h = height * scale;
  } else if (static_cast<long long>(areaWidth) * height < static_cast<long long>(areaHeight) * width) {
    w = areaWidth;
    h = static_cast<int>(static_cast<long long>(areaWidth) * height / width);
  } else {
    h = areaHeight;
    w = static_cast<int>(static_cast<long long>(areaHeight) * width / height);
  }
  return {(areaWidth - w) / 2, (areaHeight - h) / 2, w, h};
}

}  // namespace gq::platform
