#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/files/ImageFormat.h"

namespace gq::test {

// The 4,000 data bytes of a full-screen image, drawn cell by cell.
struct ScreenData {
  explicit ScreenData(std::uint8_t ch = ' ', std::uint8_t attr = 0x07) : bytes(kScreenBytes) {
    for (std::size_t i = 0; i < kScreenBytes; i += 2) {
      bytes[i] = ch;
      bytes[i + 1] = attr;
    }
  }
  void put(int row, int column, std::uint8_t ch, std::uint8_t attr) {
    bytes[cellOffset(row, column)] = ch;
    bytes[cellOffset(row, column) + 1] = attr;
  }
  void text(int row, int column, const std::string& s, std::uint8_t attr) {
    for (std::size_t i = 0; i < s.size(); ++i)
      put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(s[i]), attr);
  }
  std::uint8_t charAt(int row, int column) const { return bytes[cellOffset(row, column)]; }
  std::uint8_t attrAt(int row, int column) const { return bytes[cellOffset(row, column) + 1]; }

  std::vector<std::uint8_t> bytes;
};

// A page that says its name in its first row.
inline ScreenData pageNamed(const std::string& name, std::uint8_t ch = ' ', std::uint8_t attr = 0x07) {
  ScreenData page(ch, attr);
  page.text(1, 1, name, 0x1E);
  return page;
}

// A page whose every cell changes colour from the last: a redraw is large.
inline ScreenData everyCellInColour() {
  ScreenData page('#', 0x1E);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      page.put(row, column, static_cast<std::uint8_t>('A' + (row + column) % 26),
               static_cast<std::uint8_t>(1 + (row * 7 + column) % 127));
  page.text(1, 1, "PAGE", 0x0F);
  return page;
}

}  // namespace gq::test
