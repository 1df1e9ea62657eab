/*
 * Converts UTF-8 to code page 437 with a count of what is lost, and tells real UTF-8 from plain
 * ASCII.
 */
#include "gql/Cp437Text.h"

#include <cstdint>

#include "app/Printable.h"
#include "platform/Glyphs.h"
#include "platform/Utf8.h"

namespace gq::gql {

Cp437Decoding decodeToCp437(std::string_view utf8) {
  Cp437Decoding d;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<std::uint8_t>(utf8[i]);
    if (b < 0x80) {
      d.bytes += static_cast<char>(b);
      ++i;
      continue;
    }
    // This branch has no step of its own: decodeUtf8 has to move i on, over a broken byte too, or
    // the loop would not end.
    const std::optional<char32_t> ch = platform::decodeUtf8(utf8, i);
    const std::optional<std::uint8_t> code = ch ? platform::codeOfGlyph(*ch) : std::nullopt;
    if (!ch) ++d.broken;
    else if (!code) ++d.unknown;
    d.bytes += static_cast<char>(code.value_or('?'));
  }
  return d;
}

bool isUtf8Text(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<std::uint8_t>(c) >= 0x80) return platform::isUtf8(bytes);
  return false;
}

std::string printableText(std::string_view text) { return app::printable(text); }

}  // namespace gq::gql
