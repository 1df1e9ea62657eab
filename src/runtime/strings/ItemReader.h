#pragma once
#include <cstddef>
#include <cstdint>
#include <variant>

#include "runtime/errors/RuntimeError.h"
#include "runtime/strings/ByteString.h"

namespace gq {

enum class ItemKind { Text, Integer16, Integer32, Single, Double };

using ItemValue = std::variant<ByteString, std::int16_t, std::int32_t, float, double>;

struct ParsedItem {
  ItemValue value;
  std::uint8_t separator = 0;  // 0: the end of the text
  std::size_t position = 0;    // just after the separator
};

// Reads one item of the given kind from text, starting at position; raises
// 6, 13 or 14.
ParsedItem parseItem(const ByteString& text, std::size_t position, ItemKind kind);

// The value of the number at the start of s, up to its first zero byte.
double numericValue(const ByteString& s);
// The same value, or the error it raises (13, 6) given back instead of
// thrown; a type suffix the number does not fit (a lone "%") throws nothing.
using NumericValue = std::variant<double, RuntimeError>;
NumericValue numericValueOf(const ByteString& s);

}  // namespace gq
