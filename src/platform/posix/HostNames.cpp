#include "platform/posix/HostNames.h"

#include "platform/Ascii.h"
#include "platform/DosNames.h"
#include "platform/Glyphs.h"

namespace gq::platform {

std::optional<std::string> systemNameOf(std::string_view hostName) {
  std::optional<std::string> name = cp437OfHostName(hostName);
  if (!name || name->empty()) return std::nullopt;
  const std::size_t dot = name->find('.');
  const std::size_t baseLength = dot == std::string::npos ? name->size() : dot;
  if (baseLength == 0 || baseLength > 8) return std::nullopt;
  if (dot != std::string::npos) {
    const std::size_t extLength = name->size() - dot - 1;
    if (extLength == 0 || extLength > 3 || name->find('.', dot + 1) != std::string::npos) return std::nullopt;
  }
  for (std::size_t i = 0; i < name->size(); ++i) {
    const char c = (*name)[i];
    if (i == dot) continue;
    if (notInNames(c) || kWildcards.find(c) != std::string_view::npos ||
        kFolderSeparators.find(c) != std::string_view::npos || c == '.')
      return std::nullopt;
  }
  return upperAscii(*name);
}

}  // namespace gq::platform
