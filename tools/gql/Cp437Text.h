#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace gq::gql {

// UTF-8 text in code page 437: a character with no code, or a byte that is
// not UTF-8, becomes "?" and is counted.
struct Cp437Decoding {
  std::string bytes;
  int unknown = 0;  // characters with no code page 437 glyph
  int broken = 0;   // bytes that are not UTF-8
};
Cp437Decoding decodeToCp437(std::string_view utf8);
// Whether bytes are UTF-8 and more than ASCII.
bool isUtf8Text(std::string_view bytes);

// Text from a file or the command line for a message: what is no printable
// UTF-8 shows as "?".
std::string printableText(std::string_view text);

}  // namespace gq::gql
