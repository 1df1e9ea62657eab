#include "app/Printable.h"

#include "platform/Utf8.h"

namespace gq::app {

std::string printable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const std::optional<char32_t> ch = platform::decodeUtf8(text, i);
    // Control characters, and the marks that reorder text as it is shown.
    const bool control = ch && (*ch < 0x20 || *ch == 0x7F || (*ch >= 0x80 && *ch < 0xA0) || *ch == 0x200E ||
                                *ch == 0x200F || (*ch >= 0x202A && *ch <= 0x202E) || (*ch >= 0x2066 && *ch <= 0x2069));
    if (!ch || control) out += '?';
    else out.append(text.substr(start, i - start));
  }
  return out;
}

}  // namespace gq::app
