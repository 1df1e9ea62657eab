/*
 * Checks the byte layout of a screen image file: a seven-byte header of a marker and three
 * little-endian words, followed by the screen cells. It needs no files or services.
 */
#include <gtest/gtest.h>

#include <vector>

#include "runtime/files/ImageFormat.h"

namespace gq {
namespace {

TEST(ImageFormat, HeaderBytesAreMarkerThenLittleEndianWords) {
  const ScreenImageHeader header{0xFD, 0xB800, 0x0102, 4000};
  const HeaderBytes expected = {0xFD, 0x00, 0xB8, 0x02, 0x01, 0xA0, 0x0F};
  EXPECT_EQ(encodeHeader(header), expected);
  EXPECT_EQ(decodeHeader(expected), header);
  const HeaderBytes odd = {0x00, 0xFF, 0xFF, 0x34, 0x12, 0x00, 0x00};
  EXPECT_EQ(decodeHeader(odd), (ScreenImageHeader{0x00, 0xFFFF, 0x1234, 0}));
}

TEST(ImageFormat, FullScreenFileAndCellOffsets) {
  std::vector<std::uint8_t> cells(kScreenBytes, 0);
  // A cell is two bytes, the character and then its attribute. Row 25, column 80 starts at (24 *
  // 80 + 79) * 2 = 3998.
  cells[cellOffset(1, 1)] = 'A';
  cells[cellOffset(1, 80) + 1] = 0x1E;
  cells[cellOffset(25, 80)] = 'Z';
  EXPECT_EQ(cellOffset(1, 1), 0u);
  EXPECT_EQ(cellOffset(1, 80), 158u);
  EXPECT_EQ(cellOffset(2, 1), 160u);
  EXPECT_EQ(cellOffset(25, 80), 3998u);
  const std::string file = encodeScreen(std::span<const std::uint8_t, kScreenBytes>(cells));
  // 7 header bytes and 4000 bytes of cells.
  ASSERT_EQ(file.size(), 4007u);
  EXPECT_EQ(file.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7));
  EXPECT_EQ(file[7], 'A');
  EXPECT_EQ(static_cast<std::uint8_t>(file[7 + 159]), 0x1E);
  EXPECT_EQ(file[7 + 3998], 'Z');
}

}  // namespace
}  // namespace gq
