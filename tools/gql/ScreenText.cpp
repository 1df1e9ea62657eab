#include "gql/ScreenText.h"

#include "gql/Cp437Text.h"
#include "platform/Glyphs.h"

namespace gq::gql {
namespace {

// B0h-DFh: the shades, box lines and half blocks; FEh the small square.
bool isDrawing(std::uint8_t code) { return (code >= 0xB0 && code <= 0xDF) || code == 0xFE; }

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string rowText(const ScreenCells& cells, int row) {
  std::string line;
  for (int column = 1; column <= platform::kColumns; ++column) {
    const std::uint8_t code = cells[platform::cellOffset(row, column)];
    const std::uint8_t attribute = cells[platform::cellOffset(row, column) + 1];
    const bool unseen = (attribute & 0x0F) == ((attribute >> 4) & 0x07);  // glyph in its background's colour
    const char32_t glyph = isDrawing(code) || unseen ? U' ' : platform::glyphOf(code);
    appendUtf8(line, glyph == U'\u00A0' ? U' ' : glyph);
  }
  return trimmed(line);
}

std::string screenText(const ScreenCells& cells) {
  std::string text;
  std::size_t kept = 0;  // the text up to the last row that holds any
  for (int row = 1; row <= platform::kRows; ++row) {
    if (row > 1) text += '\n';
    text += rowText(cells, row);
    if (!text.empty() && text.back() != '\n') kept = text.size();
  }
  text.resize(kept);
  return text;
}

}  // namespace gq::gql
