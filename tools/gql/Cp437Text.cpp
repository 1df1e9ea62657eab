#include "gql/Cp437Text.h"

#include <cstdint>

#include "app/Printable.h"
#include "platform/Glyphs.h"
#include "platform/Utf8.h"

namespace gq::gql {

void appendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | ch >> 6);
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | ch >> 12);
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ch >> 18);
    out += static_cast<char>(0x80 | (ch >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string glyphText(std::string_view cp437, bool utf8) {
  std::string out;
  for (char c : cp437) {
    const auto code = static_cast<std::uint8_t>(c);
    if (utf8) appendUtf8(out, platform::glyphOf(code));
    else out += platform::asciiGlyphOf(code);
  }
  return out;
}

std::optional<std::string> toCp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::optional<char32_t> ch = platform::decodeUtf8(utf8, i);
    if (!ch) return std::nullopt;
    if (*ch < 0x80) {
      out += static_cast<char>(*ch);
      continue;
    }
    const std::optional<std::uint8_t> code = platform::codeOfGlyph(*ch);
    if (!code) return std::nullopt;
    out += static_cast<char>(*code);
  }
  return out;
}

Cp437Decoding decodeToCp437(std::string_view utf8) {
  Cp437Decoding d;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<std::uint8_t>(utf8[i]);
    if (b < 0x80) {
      d.bytes += static_cast<char>(b);
      ++i;
      continue;
    }
    const std::optional<char32_t> ch = platform::decodeUtf8(utf8, i);
    const std::optional<std::uint8_t> code = ch ? platform::codeOfGlyph(*ch) : std::nullopt;
    if (!ch) ++d.broken;
    else if (!code) ++d.unknown;
    d.bytes += static_cast<char>(code.value_or('?'));
  }
  return d;
}

bool isUtf8Text(std::string_view bytes) {
  bool wide = false;
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<std::uint8_t>(bytes[i]) >= 0x80) wide = true;
    if (!platform::decodeUtf8(bytes, i)) return false;
  }
  return wide;
}

std::string printableText(std::string_view text) { return app::printable(text); }

}  // namespace gq::gql
