#pragma once
#include <cstdint>
#include <vector>

namespace gq::platform {

// Pixels as colour numbers 0..15 of the CGA palette, row by row.
struct Picture {
  Picture() = default;
  Picture(int w, int h, std::uint8_t colour = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, colour) {}

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Picture&) const = default;

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

}  // namespace gq::platform
