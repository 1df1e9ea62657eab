#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/Cells.h"

namespace gq {

// The screen-image file: a 7-byte header, then a copy of display memory.
inline constexpr std::size_t kImageHeaderSize = 7;
inline constexpr std::uint8_t kImageMarker = 0xFD;
inline constexpr std::uint16_t kColourTextSegment = 0xB800;
// The data of a full screen: the 80x25 cells, character then attribute.
inline constexpr std::size_t kScreenBytes = platform::kVisibleBytes;
using platform::cellOffset;

// The header's fields; words are little-endian in the file.
struct ScreenImageHeader {
  std::uint8_t imageMarker = kImageMarker;
  std::uint16_t imageSegment = kColourTextSegment;
  std::uint16_t imageOffset = 0;
  std::uint16_t imageLength = kScreenBytes;
  bool operator==(const ScreenImageHeader&) const = default;
};

using HeaderBytes = std::array<std::uint8_t, kImageHeaderSize>;

HeaderBytes encodeHeader(const ScreenImageHeader& header);
ScreenImageHeader decodeHeader(std::span<const std::uint8_t, kImageHeaderSize> bytes);

// A whole image file: the header, then the data as given.
std::string encodeImage(const ScreenImageHeader& header, std::span<const std::uint8_t> data);
// The file of a full screen saved from the colour text display at offset 0.
std::string encodeScreen(std::span<const std::uint8_t, kScreenBytes> cells);

}  // namespace gq
