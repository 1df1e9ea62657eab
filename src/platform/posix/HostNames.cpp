#include "platform/posix/HostNames.h"

#include <cstdint>

#include "platform/Ascii.h"
#include "platform/Glyphs.h"

namespace gq::platform {
namespace {

constexpr std::string_view kForbidden = "\"+,:;<=>[]|*?\\/";

// Decodes UTF-8 into code page 437; none when valid UTF-8 holds a character
// without a code, the raw bytes when it is not UTF-8 at all.
std::optional<std::string> toCodePage(std::string_view host) {
  std::string out;
  for (std::size_t i = 0; i < host.size();) {
    const auto b = static_cast<unsigned char>(host[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + extra >= host.size())) return std::string(host);
    char32_t ch = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(host[i + k]);
      if ((cont & 0xC0) != 0x80) return std::string(host);
      ch = (ch << 6) | (cont & 0x3F);
    }
    i += extra + 1;
    if (ch < 0x80) {
      out += static_cast<char>(ch);
      continue;
    }
    std::optional<std::uint8_t> code = codeOfGlyph(ch);
    if (!code) return std::nullopt;
    out += static_cast<char>(*code);
  }
  return out;
}

}  // namespace

std::optional<std::string> systemNameOf(std::string_view hostName) {
  std::optional<std::string> name = toCodePage(hostName);
  if (!name || name->empty()) return std::nullopt;
  const std::size_t dot = name->find('.');
  const std::size_t baseLength = dot == std::string::npos ? name->size() : dot;
  if (baseLength == 0 || baseLength > 8) return std::nullopt;
  if (dot != std::string::npos) {
    const std::size_t extLength = name->size() - dot - 1;
    if (extLength == 0 || extLength > 3 || name->find('.', dot + 1) != std::string::npos) return std::nullopt;
  }
  for (std::size_t i = 0; i < name->size(); ++i) {
    const auto c = static_cast<unsigned char>((*name)[i]);
    if (i == dot) continue;
    if (c < 32 || kForbidden.find(static_cast<char>(c)) != std::string_view::npos || c == '.')
      return std::nullopt;
  }
  for (char& c : *name) c = upperAscii(c);
  return name;
}

}  // namespace gq::platform
