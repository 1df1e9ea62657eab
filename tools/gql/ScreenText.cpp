#include "gql/ScreenText.h"

#include <algorithm>

#include "platform/Glyphs.h"
#include "platform/Utf8.h"

namespace gq::gql {
namespace {

// B0h-DFh: the shades, box lines and half blocks; FEh the small square.
bool isDrawing(std::uint8_t code) { return (code >= 0xB0 && code <= 0xDF) || code == 0xFE; }

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Letters and digits of code page 437: ASCII's and the accented letters.
bool isWordCode(std::uint8_t code) {
  return (code >= '0' && code <= '9') || ((code | 0x20) >= 'a' && (code | 0x20) <= 'z') || (code >= 0x80 && code <= 0xA5);
}

}  // namespace

std::string rowText(const ScreenCells& cells, int row) {
  std::string line;
  int run = 0, longest = 0;  // letters and digits in a row
  for (int column = 1; column <= platform::kColumns; ++column) {
    const std::uint8_t code = cells[platform::cellOffset(row, column)];
    const std::uint8_t attribute = cells[platform::cellOffset(row, column) + 1];
    const bool unseen = (attribute & 0x0F) == ((attribute >> 4) & 0x07);  // glyph in its background's colour
    const char32_t glyph = isDrawing(code) || unseen ? U' ' : platform::glyphOf(code);
    platform::appendUtf8(line, glyph == U'\u00A0' ? U' ' : glyph);
    run = !unseen && isWordCode(code) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest >= 2 ? trimmed(line) : std::string();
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
