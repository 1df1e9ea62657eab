/*
 * Converts between UTF-8 bytes and code points. Decoding walks a text through the caller's
 * position, which moves on even when the bytes are bad, so a loop over a damaged text still ends;
 * encoding replaces what has no UTF-8 form.
 */
#include "platform/Utf8.h"

namespace gq::platform {

int utf8Length(unsigned char lead) {
  return lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
}

// `at` must be below the text's size, since the lead byte is read unchecked.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const int extra = utf8Length(lead) - 1;
  if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) {
    ++at;
    return std::nullopt;
  }
  // The shift leaves the lead byte's own bits: for E2 82 AC, extra is 2 and the mask 0Fh, giving
  // 2, then 82h, then 20ACh.
  char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto cont = static_cast<unsigned char>(text[at + static_cast<std::size_t>(k)]);
    if ((cont & 0xC0) != 0x80) {
      ++at;
      return std::nullopt;
    }
    ch = ch << 6 | (cont & 0x3F);
  }
  // Indexed by the number of continuation bytes: C0 80 decodes to 0, below 80h, and is refused as
  // overlong.
  constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  if (ch < kLeast[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
    ++at;
    return std::nullopt;
  }
  at += static_cast<std::size_t>(extra) + 1;
  return ch;
}

bool isUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();)
    if (!decodeUtf8(text, at)) return false;
  return true;
}

void appendUtf8(std::string& out, char32_t ch) {
  if (ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) ch = 0xFFFD;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
    return;
  }
  const int extra = ch < 0x800 ? 1 : ch < 0x10000 ? 2 : 3;
  constexpr unsigned kLead[4] = {0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(kLead[extra] | ch >> (6 * extra));
  for (int k = extra - 1; k >= 0; --k) out += static_cast<char>(0x80 | (ch >> (6 * k) & 0x3F));
}

std::string encodeUtf8(char32_t ch) {
  std::string out;
  appendUtf8(out, ch);
  return out;
}

}  // namespace gq::platform
