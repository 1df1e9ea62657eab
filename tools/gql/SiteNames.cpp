/*
 * Makes a file name byte by byte, so "A-1" becomes "a_2d1".
 */
#include "gql/SiteNames.h"

namespace gq::gql {

std::string siteName(std::string_view cp437) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name;
  for (const char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 'A' && byte <= 'Z') name += static_cast<char>(byte + 32);
    else if ((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) name += c;
    else name += {'_', kHex[byte >> 4], kHex[byte & 15]};
  }
  // A lone "_" matches no other name: an underscore itself becomes "_5f".
  return name.empty() ? "_" : name;
}

}  // namespace gq::gql
