#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gq::platform {

// The Unicode glyph shown for a code page 437 byte (0 and 255 look blank).
char32_t glyphOf(std::uint8_t code);
// An ASCII look-alike, for terminals without UTF-8.
char asciiGlyphOf(std::uint8_t code);
// The code page 437 byte of a Unicode character, if it has one.
std::optional<std::uint8_t> codeOfGlyph(char32_t ch);

// UTF-8 text in code page 437: ASCII as it is, other characters through the
// glyph table; none when one has no code or the bytes are not UTF-8.
std::optional<std::string> cp437OfUtf8(std::string_view utf8);
// A host name in code page 437: the part before its first dot and the rest
// each as cp437OfUtf8 where that part is UTF-8, else as the bytes it holds
// (so "CAFÉ." in UTF-8 and the byte FFh is CAFÉ with the extension FFh).
std::optional<std::string> cp437OfHostName(std::string_view host);
// Code page 437 bytes as they are drawn: each code's glyph in UTF-8, or its
// ASCII look-alike. Never a control code.
std::string glyphText(std::string_view cp437, bool utf8 = true);

}  // namespace gq::platform
