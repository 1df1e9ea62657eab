#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

namespace gq::platform {

// The VGA-style 8x16 font in code page 437 order that Debian's console-data ships.
inline constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

// A font that cannot be used, with a message that says why.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// 256 glyphs of 8x16 pixels, indexed by code page 437 code.
class Font {
 public:
  static constexpr int kWidth = 8;
  static constexpr int kHeight = 16;

  // The rows of a code's glyph, top first; bit 7 is the leftmost pixel.
  std::span<const std::uint8_t, kHeight> glyph(std::uint8_t code) const {
    return std::span<const std::uint8_t, kHeight>(rows_.data() + code * kHeight, kHeight);
  }
  std::span<std::uint8_t, kHeight> glyph(std::uint8_t code) {
    return std::span<std::uint8_t, kHeight>(rows_.data() + code * kHeight, kHeight);
  }

 private:
  std::array<std::uint8_t, 256 * kHeight> rows_{};
};

// A PSF1 or PSF2 font, gzip-compressed or not. With a Unicode table each code
// takes the glyph of its code page 437 character (blank when the font lacks
// it); without, the glyph of its number. Refuses (FontError) a font without
// 256 glyphs or not 8x16.
Font loadPsfFont(const std::filesystem::path& file);
// The same from the file's (uncompressed) bytes; `name` is for the messages.
Font parsePsfFont(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace gq::platform
