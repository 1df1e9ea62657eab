#include "platform/terminal/GlyphCodes.h"

#include <unordered_map>

#include "platform/Glyphs.h"

namespace gq::platform {

GlyphCodes::GlyphCodes(bool utf8) {
  std::unordered_map<std::uint32_t, std::uint8_t> firstWith;  // bytes -> the first code sent as them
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
    canonical_[code] = firstWith.try_emplace(key, code).first->second;
  }
}

}  // namespace gq::platform
