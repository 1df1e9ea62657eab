#include "platform/terminal/FormattedCapability.h"

#include "platform/terminal/Capabilities.h"

namespace gq::platform {

std::string_view FormattedCapability::of(int first, int second) {
  if (capability_.empty() || first < 0 || second < 0) return {};
  const auto f = static_cast<std::size_t>(first), s = static_cast<std::size_t>(second);
  if (f >= formatted_.size()) formatted_.resize(f + 1);
  std::vector<std::optional<std::string>>& row = formatted_[f];
  if (s >= row.size()) row.resize(s + 1);
  if (!row[s]) row[s] = formatCapability(capability_, first, second);
  return *row[s];
}

}  // namespace gq::platform
