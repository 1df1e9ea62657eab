#include "platform/terminal/Utf8Bytes.h"

#include "platform/Utf8.h"

namespace gq::platform {

std::optional<char32_t> Utf8Bytes::add(std::uint8_t byte) {
  // A lead byte starts again whatever was incomplete.
  if ((byte & 0xC0) != 0x80) bytes_.clear();
  bytes_ += static_cast<char>(byte);
  // A byte that starts no character is decoded at once: it is none.
  const auto length = static_cast<std::size_t>(utf8Length(static_cast<unsigned char>(bytes_[0])));
  if (bytes_.size() < length) return std::nullopt;
  std::size_t at = 0;
  const std::optional<char32_t> ch = decodeUtf8(bytes_, at);
  bytes_.clear();
  return ch;
}

}  // namespace gq::platform
