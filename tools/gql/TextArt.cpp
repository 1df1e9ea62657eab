/*
 * Turns text into canvas cells by trimming it, decoding it to code page 437 when it is set or
 * detected as UTF-8, and laying it out byte by byte.
 */
#include "gql/TextArt.h"

#include <optional>
#include <string>

#include "gql/Cp437Text.h"

namespace gq::gql {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

void noteDecoding(const Cp437Decoding& decoding, Notes& notes) {
  if (decoding.unknown)
    notes.add(std::to_string(decoding.unknown) + (decoding.unknown == 1 ? " character has" : " characters have") +
              " no code page 437 glyph: shown as ?");
  if (decoding.broken)
    notes.add(std::to_string(decoding.broken) + (decoding.broken == 1 ? " byte is" : " bytes are") +
              " not UTF-8: shown as ?");
}

void drawText(std::string_view text, const TextSettings& settings, Canvas& canvas, Notes& notes) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  // Cut before the encoding is detected, so bytes after 1Ah neither sway that test nor count in
  // the notes.
  if (const std::size_t end = text.find('\x1A'); end != std::string_view::npos && !settings.endByteIsArt)
    text = text.substr(0, end);
  // Outside the branch because text becomes a view of it and is read until the end.
  std::string decoded;
  if (settings.encoding == TextEncoding::Utf8 || (settings.encoding == TextEncoding::Detect && isUtf8Text(text))) {
    const Cp437Decoding d = decodeToCp437(text);
    noteDecoding(d, notes);
    decoded = d.bytes;
    text = decoded;
  }
  int row = 1, column = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b == '\r' || b == '\n') {
      if (b == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++row;
      column = 1;
    } else if (b == '\t') {
      // Columns start at 1, so the stops are 9, 17, 25: column 8 gives 7 / 8 * 8 + 9 = 9, and
      // column 9 gives 17.
      column = (column - 1) / 8 * 8 + 9;
    } else {
      canvas.put(row, column++, {b, settings.attr, settings.brightBackground});
    }
  }
}

}  // namespace gq::gql
