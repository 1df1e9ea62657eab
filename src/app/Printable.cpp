#include "app/Printable.h"

namespace gq::app {

std::string printable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    char32_t ch = extra > 0 ? b & (0x3F >> extra) : b;
    for (int k = 1; valid && k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      valid = (cont & 0xC0) == 0x80;
      ch = ch << 6 | (cont & 0x3F);
    }
    constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    valid = valid && ch >= kLeast[extra < 0 ? 0 : extra] && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF);
    const bool control = ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0);
    if (!valid || control) {
      out += '?';
      ++i;
      continue;
    }
    out.append(text.substr(i, static_cast<std::size_t>(extra) + 1));
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace gq::app
