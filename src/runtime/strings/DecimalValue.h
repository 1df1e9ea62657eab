#pragma once
#include <cstdint>

namespace gq {

// A number m × 2^exponent with m's top bit set: the 64-bit significand of
// extended precision.
struct Extended {
  std::uint64_t significand = 0;
  int exponent = 0;
};

// digits × 10^exponent10 (digits nonzero, below 10^18) rounded once to a
// 64-bit significand, to nearest, ties to even. Exact integer arithmetic.
Extended scaleToExtended(std::uint64_t digits, int exponent10);

// An extended value rounded to the nearest double, ties to even, subnormals
// included; raises 6 when it rounds to infinity.
double roundToDouble(const Extended& value, bool negative);

// The value of a decimal number: digits × 10^exponent10, through extended
// precision. No nonzero digit gives +0.
double decimalToDouble(bool negative, std::uint64_t digits, int exponent10);

}  // namespace gq
