#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace gq::platform {

// A font that cannot be used, with a message that says why.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// 256 glyphs indexed by code page 437 code, 8 or 9 pixels wide and 8 to 32
// high: the character heights the text mode can show.
class Font {
 public:
  static constexpr int kSmallestHeight = 8;
  static constexpr int kLargestHeight = 32;

  Font(int width = 8, int height = 16)
      : width_(width), height_(height), rows_(static_cast<std::size_t>(256) * height) {}

  int width() const { return width_; }
  int height() const { return height_; }
  // The rows of a code's glyph, top first; bit 15 is the leftmost pixel.
  std::span<const std::uint16_t> glyph(std::uint8_t code) const {
    return {rows_.data() + static_cast<std::size_t>(code) * height_, static_cast<std::size_t>(height_)};
  }
  std::span<std::uint16_t> glyph(std::uint8_t code) {
    return {rows_.data() + static_cast<std::size_t>(code) * height_, static_cast<std::size_t>(height_)};
  }
  bool pixel(std::uint8_t code, int x, int y) const { return (glyph(code)[y] >> (15 - x)) & 1; }

 private:
  int width_;
  int height_;
  std::vector<std::uint16_t> rows_;
};

}  // namespace gq::platform
