#include "runtime/strings/DecimalValue.h"

#include <cmath>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/RuntimeError.h"
#include "runtime/strings/BigUnsigned.h"

namespace gq {
namespace {

__extension__ typedef unsigned __int128 u128;

int bitLength(u128 v) {
  int n = 0;
  for (; v; v >>= 1) ++n;
  return n;
}

// Rounds (significand, exponent) up by one unit when asked, keeping the top bit.
Extended roundedUp(std::uint64_t significand, int exponent, bool up) {
  if (!up) return {significand, exponent};
  if (++significand == 0) return {std::uint64_t{1} << 63, exponent + 1};
  return {significand, exponent};
}

// An exact integer v with 1..128 bits, as an extended value.
Extended fromExact(u128 v) {
  const int length = bitLength(v);
  if (length <= 64) return {static_cast<std::uint64_t>(v) << (64 - length), length - 64};
  const int drop = length - 64;
  const auto significand = static_cast<std::uint64_t>(v >> drop);
  const u128 rest = v & ((u128{1} << drop) - 1);
  const u128 half = u128{1} << (drop - 1);
  return roundedUp(significand, drop, rest > half || (rest == half && (significand & 1)));
}

Extended scaleUp(std::uint64_t digits, int exponent10) {
  // Small cases are exact in 128 bits.
  if (exponent10 <= 19) {
    u128 v = digits;
    for (int i = 0; i < exponent10; ++i) v *= 10;
    return fromExact(v);
  }
  BigUnsigned n(digits);
  n.multiply(BigUnsigned::powerOfTen(exponent10));
  const int length = n.bitLength();
  const int drop = length - 64;
  const std::uint64_t significand = n.bitsFrom(drop);
  const bool half = n.bit(drop - 1);
  const bool sticky = n.anyBelow(drop - 1);
  return roundedUp(significand, drop, half && (sticky || (significand & 1)));
}

// The quotient and remainder of digits × 2^k by a power of ten, the quotient
// lying in (2^63, 2^65).
struct Division {
  u128 quotient;
  BigUnsigned remainder;
};

Division divideByPowerOfTen(std::uint64_t digits, int k, const BigUnsigned& divisor) {
  const int a = bitLength(digits), p = divisor.bitLength();
  if (p <= 64) {  // small powers: all of it fits in 128 bits
    const u128 numerator = u128{digits} << k;
    const u128 d = divisor.bitsFrom(0);
    return {numerator / d, BigUnsigned(static_cast<std::uint64_t>(numerator % d))};
  }
  // Estimated from the divisor's top 64 bits the quotient is never too small
  // and at most a few units too large.
  u128 quotient = (u128{digits} << (128 - a)) / divisor.bitsFrom(p - 64);
  BigUnsigned numerator(digits);
  numerator.shiftLeft(k);
  BigUnsigned product = divisor;
  product.multiply(BigUnsigned::fromParts(static_cast<std::uint64_t>(quotient >> 64),
                                          static_cast<std::uint64_t>(quotient)));
  while (product.compare(numerator) > 0) {
    --quotient;
    product.subtract(divisor);
  }
  numerator.subtract(product);
  return {quotient, numerator};
}

Extended scaleDown(std::uint64_t digits, int power) {
  const BigUnsigned divisor = BigUnsigned::powerOfTen(power);
  const int k = 64 + divisor.bitLength() - bitLength(digits);
  const auto [quotient, remainder] = divideByPowerOfTen(digits, k, divisor);
  if (quotient >> 64) {
    const auto significand = static_cast<std::uint64_t>(quotient >> 1);
    const bool half = quotient & 1;
    return roundedUp(significand, 1 - k, half && (!remainder.isZero() || (significand & 1)));
  }
  const auto significand = static_cast<std::uint64_t>(quotient);
  BigUnsigned twice = remainder;
  twice.shiftLeft(1);
  const int against = twice.compare(divisor);
  return roundedUp(significand, -k, against > 0 || (against == 0 && (significand & 1)));
}

}  // namespace

Extended scaleToExtended(std::uint64_t digits, int exponent10) {
  return exponent10 >= 0 ? scaleUp(digits, exponent10) : scaleDown(digits, -exponent10);
}

double roundToDouble(const Extended& value, bool negative) {
  const int top = value.exponent + 63;
  if (top > 1023) throw RuntimeError(err::Overflow);
  // Bits below 2^-1074, or below the 53 a normal double keeps, are dropped.
  const int drop = std::max(11, -1074 - value.exponent);
  double magnitude = 0;
  if (drop <= 64) {
    const u128 v = value.significand;
    std::uint64_t kept = static_cast<std::uint64_t>(v >> drop);
    const u128 rest = v & ((u128{1} << drop) - 1);
    const u128 half = u128{1} << (drop - 1);
    if (rest > half || (rest == half && (kept & 1))) ++kept;
    magnitude = std::ldexp(static_cast<double>(kept), value.exponent + drop);
    if (std::isinf(magnitude)) throw RuntimeError(err::Overflow);
  }
  return negative ? -magnitude : magnitude;
}

double decimalToDouble(bool negative, std::uint64_t digits, int exponent10) {
  if (digits == 0) return 0.0;
  return roundToDouble(scaleToExtended(digits, exponent10), negative);
}

}  // namespace gq
