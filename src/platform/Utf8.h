#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace gq::platform {

// The character whose UTF-8 form starts at text[at], advancing `at` past it;
// none (and `at` past one byte) when the bytes there are not valid UTF-8.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& at);

}  // namespace gq::platform
