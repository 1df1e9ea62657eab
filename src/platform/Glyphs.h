#pragma once
#include <cstdint>
#include <optional>

namespace gq::platform {

// The Unicode glyph shown for a code page 437 byte (0 and 255 look blank).
char32_t glyphOf(std::uint8_t code);
// An ASCII look-alike, for terminals without UTF-8.
char asciiGlyphOf(std::uint8_t code);
// The code page 437 byte of a Unicode character, if it has one.
std::optional<std::uint8_t> codeOfGlyph(char32_t ch);

}  // namespace gq::platform
