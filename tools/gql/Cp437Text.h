#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace gq::gql {

void appendUtf8(std::string& out, char32_t ch);

// Code page 437 bytes as the viewer draws them: UTF-8 glyphs, or ASCII
// look-alikes for a terminal without UTF-8. Never a control code.
std::string glyphText(std::string_view cp437, bool utf8 = true);

// A host text (a command-line argument, a file name) in code page 437: UTF-8
// through the glyph table; none when a character has no code.
std::optional<std::string> toCp437(std::string_view utf8);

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
