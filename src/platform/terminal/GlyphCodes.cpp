#include "platform/terminal/GlyphCodes.h"

#include "platform/Glyphs.h"
#include "platform/Utf8.h"

namespace gq::platform {

GlyphCodes::GlyphCodes(bool utf8) {
  // The first code sent as some bytes, by those bytes: an open table.
  struct Slot {
    std::uint32_t key = 0;  // the bytes shifted up, a 1 below them: never 0
    std::uint8_t code = 0;
  };
  std::array<Slot, 1024> firstWith{};
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    Code& out = codes_[code];
    const char32_t g = utf8 ? glyphOf(code) : static_cast<char32_t>(asciiGlyphOf(code));
    const std::string bytes = encodeUtf8(g);
    for (char b : bytes) out.bytes[out.length++] = b;
    std::uint32_t key = 0;
    for (std::uint8_t i = 0; i < out.length; ++i) key = key << 8 | static_cast<std::uint8_t>(out.bytes[i]);
    key = key << 1 | 1;
    std::size_t slot = (key * 2654435761u) >> 22;
    while (firstWith[slot].key != 0 && firstWith[slot].key != key) slot = (slot + 1) % firstWith.size();
    if (firstWith[slot].key == 0) firstWith[slot] = {key, code};
    canonical_[code] = firstWith[slot].code;
  }
  for (std::size_t c = 0; c < blank_.size(); ++c) blank_[c] = canonical_[c] == canonical_[' '];
}

}  // namespace gq::platform
