/*
 * Grows the stem by a 1 for each later page and puts the suffix back: from ABCDEFG.GQL a count of
 * 2 gives ABCDEFG1.GQL as well, while 3 needs nine characters and gives nothing.
 */
#include "gql/PageChain.h"

namespace gq::gql {

std::optional<std::vector<std::string>> pageChain(const std::string& first, std::size_t count) {
  const std::size_t slash = first.find_last_of('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = first.find('.', nameStart);
  if (dot == std::string::npos) dot = first.size();
  std::vector<std::string> names;
  std::string stem = first.substr(0, dot);
  const std::string suffix = first.substr(dot);
  for (std::size_t i = 0; i < count; ++i, stem += '1') {
    if (stem.size() - nameStart > 8) return std::nullopt;
    names.push_back(stem + suffix);
  }
  return names;
}

}  // namespace gq::gql
