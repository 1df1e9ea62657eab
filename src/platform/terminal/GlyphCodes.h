#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace gq::platform {

// The bytes the terminal is sent for each code page 437 code: the glyph in
// UTF-8, or its ASCII look-alike without a UTF-8 locale.
class GlyphCodes {
 public:
  explicit GlyphCodes(bool utf8);

  std::string_view bytes(std::uint8_t code) const {
    return {codes_[code].bytes.data(), codes_[code].length};
  }
  // Writes the bytes of a code at `to`, which has room for four; their number.
  std::size_t write(std::uint8_t code, char* to) const {
    std::memcpy(to, codes_[code].bytes.data(), 4);
    return codes_[code].length;
  }
  // The lowest code sent as the same bytes (0 and 32 are both a blank): cells
  // that look the same compare equal.
  std::uint8_t canonical(std::uint8_t code) const { return canonical_[code]; }
  // Whether the code shows as a plain blank, which erasing can draw.
  bool blank(std::uint8_t code) const { return blank_[code]; }

 private:
  struct Code {
    std::array<char, 4> bytes{};
    std::uint8_t length = 0;
  };
  std::array<Code, 256> codes_;
  std::array<std::uint8_t, 256> canonical_{};
  std::array<bool, 256> blank_{};
};

}  // namespace gq::platform
