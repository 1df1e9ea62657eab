#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gq::platform {

// The character whose UTF-8 form starts at text[at], advancing `at` past it;
// none (and `at` past one byte) when the bytes there are not valid UTF-8:
// a stray or missing continuation byte, an overlong form, a surrogate or a
// code point above U+10FFFF.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at);
// The length of the UTF-8 form a byte starts, 1 to 4; 0 for a byte that
// starts none (a continuation byte, or F8h to FFh).
int utf8Length(unsigned char lead);
// Whether all of the bytes are valid UTF-8.
bool isUtf8(std::string_view text);

// The UTF-8 form of a character; U+FFFD for a surrogate or a code point
// above U+10FFFF, which have none.
void appendUtf8(std::string& out, char32_t ch);
std::string encodeUtf8(char32_t ch);

}  // namespace gq::platform
