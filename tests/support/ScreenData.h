#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gq::test {

// The 4,000 data bytes of a full-screen image, drawn cell by cell.
struct ScreenData {
  explicit ScreenData(std::uint8_t ch = ' ', std::uint8_t attr = 0x07) : bytes(4000) {
    for (int i = 0; i < 2000; ++i) {
      bytes[i * 2] = ch;
      bytes[i * 2 + 1] = attr;
    }
  }
  void put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
    const std::size_t at = static_cast<std::size_t>((row - 1) * 80 + (column - 1)) * 2;
    bytes[at] = ch;
    bytes[at + 1] = attr;
  }
  void text(int row, int column, const std::string& s, std::uint8_t attr) {
    for (std::size_t i = 0; i < s.size(); ++i)
      put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(s[i]), attr);
  }
  std::uint8_t charAt(int row, int column) const { return bytes[static_cast<std::size_t>((row - 1) * 80 + column - 1) * 2]; }
  std::uint8_t attrAt(int row, int column) const { return bytes[static_cast<std::size_t>((row - 1) * 80 + column - 1) * 2 + 1]; }

  std::vector<std::uint8_t> bytes;
};

}  // namespace gq::test
