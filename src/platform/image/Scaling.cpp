/*
 * Enlarges pictures by whole pixels and, for the 4:3 shape, repeats some rows more often than
 * others. Both the whole-picture and the row-at-a-time use rest on the same mapping from output
 * row to source row.
 */
#include "platform/image/Scaling.h"

#include <cstring>

namespace gq::platform {

RowScaling::RowScaling(int w, int h, int s, bool aspect, int screenWidth, int screenHeight)
    : width(w), height(h), scale(s < 1 ? 1 : s) {
  // Widened before multiplying, so a large picture does not overflow an int.
  outWidth = static_cast<long long>(width) * scale;
  const long long tall = static_cast<long long>(height) * scale;
  outHeight = aspect ? aspectHeight(tall, screenWidth, screenHeight) : tall;
}

// With 400 rows stretched to 540, source row 1 gives (540 + 399) / 400 = 2; output row 1 still
// maps to source row 0. The loops correct any rounding.
long long RowScaling::firstRowFrom(int from) const {
  // The least y with y * height / outHeight >= from.
  long long y = (static_cast<long long>(from) * outHeight + height - 1) / height;
  while (y > 0 && sourceRow(y - 1) >= from) --y;
  while (y < outHeight && sourceRow(y) < from) ++y;
  return y;
}

void RowScaling::widen(const std::uint8_t* source, std::uint8_t* out) const {
  if (scale == 1) {
    std::memcpy(out, source, static_cast<std::size_t>(width));
    return;
  }
  for (int x = 0; x < width; ++x) std::memset(out + static_cast<std::size_t>(x) * scale, source[x], static_cast<std::size_t>(scale));
}

Picture scaled(const Picture& picture, int scale, bool aspect, int screenWidth, int screenHeight) {
  if (scale < 1) scale = 1;
  if (scale == 1 && !aspect) return picture;
  const RowScaling rows(picture.width, picture.height, scale, aspect, screenWidth, screenHeight);
  Picture out(static_cast<int>(rows.outWidth), static_cast<int>(rows.outHeight));
  for (int y = 0; y < out.height; ++y) {
    std::uint8_t* row = &out.pixels[static_cast<std::size_t>(y) * out.width];
    const int from = rows.sourceRow(y);
    // Repeats of a source row are adjacent, so the finished row above is copied.
    if (y > 0 && from == rows.sourceRow(y - 1)) {
      std::memcpy(row, row - out.width, static_cast<std::size_t>(out.width));
      continue;
    }
    rows.widen(&picture.pixels[static_cast<std::size_t>(from) * picture.width], row);
  }
  return out;
}

}  // namespace gq::platform
