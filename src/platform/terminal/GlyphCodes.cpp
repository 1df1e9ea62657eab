#include "platform/terminal/GlyphCodes.h"

#include "platform/Glyphs.h"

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
    auto put = [&](unsigned byte) { out.bytes[out.length++] = static_cast<char>(byte); };
    if (g < 0x80) {
      put(g);
    } else if (g < 0x800) {
      put(0xC0 | g >> 6);
      put(0x80 | (g & 0x3F));
    } else {
      put(0xE0 | g >> 12);
      put(0x80 | ((g >> 6) & 0x3F));
      put(0x80 | (g & 0x3F));
    }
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
