#include "gql/TextArt.h"

#include <optional>
#include <string>

#include "platform/Glyphs.h"
#include "platform/Utf8.h"

namespace gq::gql {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isUtf8(std::string_view text) {
  bool wide = false;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<std::uint8_t>(text[i]) >= 0x80) wide = true;
    if (!platform::decodeUtf8(text, i)) return false;
  }
  return wide;
}

}  // namespace

void drawText(std::string_view text, const TextSettings& settings, Canvas& canvas, Notes& notes) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  if (const std::size_t end = text.find('\x1A'); end != std::string_view::npos) text = text.substr(0, end);
  const bool utf8 = settings.encoding == TextEncoding::Utf8 ||
                    (settings.encoding == TextEncoding::Detect && isUtf8(text));
  int row = 1, column = 1, unknown = 0, broken = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b == '\r' || b == '\n') {
      i += (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      ++row;
      column = 1;
      continue;
    }
    if (b == '\t') {
      ++i;
      column = (column - 1) / 8 * 8 + 9;
      continue;
    }
    std::uint8_t code = b;
    if (utf8 && b >= 0x80) {
      const std::optional<char32_t> ch = platform::decodeUtf8(text, i);
      const std::optional<std::uint8_t> mapped = ch ? platform::codeOfGlyph(*ch) : std::nullopt;
      if (!ch) ++broken;
      else if (!mapped) ++unknown;
      code = mapped.value_or('?');
    } else {
      ++i;
    }
    canvas.put(row, column++, {code, settings.attr, settings.brightBackground});
  }
  if (unknown)
    notes.add(std::to_string(unknown) + (unknown == 1 ? " character has" : " characters have") +
              " no code page 437 glyph: shown as ?");
  if (broken) notes.add(std::to_string(broken) + (broken == 1 ? " byte is" : " bytes are") + " not UTF-8: shown as ?");
}

}  // namespace gq::gql
