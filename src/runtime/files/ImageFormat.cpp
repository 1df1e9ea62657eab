/*
 * Converts the screen-image header to and from its seven bytes and joins header and data into a
 * whole file. Encoding and decoding must keep the same layout: the marker at byte 0, then the
 * segment, offset and length words at 1, 3 and 5.
 */
#include "runtime/files/ImageFormat.h"

namespace gq {
namespace {

// Storing byte by byte works at odd positions and on any host byte order: 0xB800 becomes 00 B8.
void putWord(std::uint8_t* at, std::uint16_t word) {
  at[0] = static_cast<std::uint8_t>(word & 0xFF);
  at[1] = static_cast<std::uint8_t>(word >> 8);
}

std::uint16_t word(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | (at[1] << 8)); }

}  // namespace

HeaderBytes encodeHeader(const ScreenImageHeader& header) {
  HeaderBytes bytes{};
  bytes[0] = header.imageMarker;
  putWord(&bytes[1], header.imageSegment);
  putWord(&bytes[3], header.imageOffset);
  putWord(&bytes[5], header.imageLength);
  return bytes;
}

ScreenImageHeader decodeHeader(std::span<const std::uint8_t, kImageHeaderSize> bytes) {
  return {bytes[0], word(&bytes[1]), word(&bytes[3]), word(&bytes[5])};
}

std::string encodeImage(const ScreenImageHeader& header, std::span<const std::uint8_t> data) {
  const HeaderBytes head = encodeHeader(header);
  std::string file(head.begin(), head.end());
  file.append(data.begin(), data.end());
  return file;
}

std::string encodeScreen(std::span<const std::uint8_t, kScreenBytes> cells) {
  return encodeImage(ScreenImageHeader{}, cells);
}

}  // namespace gq
