// Checks the decimal reader against the C library's correctly rounded strtod
// and an exact model of rounding once to a 64-bit significand, built on GMP.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/strings/ItemReader.h"
#include "support/Errors.h"

namespace gq::test {
namespace {

mpz_class powerOf(unsigned base, unsigned long n) {
  mpz_class p;
  mpz_ui_pow_ui(p.get_mpz_t(), base, n);
  return p;
}

std::size_t bits(const mpz_class& v) { return mpz_sizeinbase(v.get_mpz_t(), 2); }

// digits × 10^exponent rounded to a 64-bit significand, ties to even, written
// out as an exact decimal text.
std::string roundedTo64Bits(const mpz_class& digits, long exponent, bool& exact) {
  mpz_class num = digits, den = 1;
  if (exponent >= 0) num *= powerOf(10, static_cast<unsigned long>(exponent));
  else den = powerOf(10, static_cast<unsigned long>(-exponent));
  long k = 63 - (static_cast<long>(bits(num)) - static_cast<long>(bits(den)));
  mpz_class q, r;
  const mpz_class low = powerOf(2, 63), high = powerOf(2, 64);
  for (;;) {
    mpz_class n = num, d = den;
    if (k >= 0) n <<= static_cast<mp_bitcnt_t>(k);
    else d <<= static_cast<mp_bitcnt_t>(-k);
    mpz_tdiv_qr(q.get_mpz_t(), r.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
    if (q >= high) { --k; continue; }
    if (q < low) { ++k; continue; }
    const int against = cmp(2 * r, d);
    exact = r == 0;
    if (against > 0 || (against == 0 && mpz_odd_p(q.get_mpz_t()))) ++q;
    break;
  }
  // The value is q × 2^-k.
  if (k <= 0) return mpz_class(q << static_cast<mp_bitcnt_t>(-k)).get_str();
  return mpz_class(q * powerOf(5, static_cast<unsigned long>(k))).get_str() + "e-" + std::to_string(k);
}

struct Generated {
  std::string text;
  mpz_class digits;
  long exponent;
};

// A decimal of 1 to 18 significant digits, written in one of several forms.
Generated generate(std::mt19937_64& random) {
  std::uniform_int_distribution<int> length(1, 18), digit(0, 9), form(0, 3);
  std::uniform_int_distribution<long> exponent(-345, 310);
  std::string d(1, static_cast<char>('1' + digit(random) % 9));
  for (int n = length(random); static_cast<int>(d.size()) < n;) d += static_cast<char>('0' + digit(random));
  long e = exponent(random);
  if (random() % 4 == 0) e = std::uniform_int_distribution<long>(-30, 30)(random);
  if (random() % 8 == 0) e = std::uniform_int_distribution<long>(-345, -300)(random);
  if (random() % 8 == 0) e = std::uniform_int_distribution<long>(280, 310)(random);
  std::string text;
  switch (form(random)) {
    case 0: text = d + "E" + std::to_string(e); break;
    case 1: {  // a point inside the digits
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, d.size())(random);
      text = d.substr(0, at) + "." + d.substr(at) + "e" + std::to_string(e + static_cast<long>(d.size() - at));
      break;
    }
    case 2: text = "0.000" + d + "D" + std::to_string(e + 3 + static_cast<long>(d.size())); break;
    default: text = "-" + d + "E" + std::to_string(e); break;
  }
  return {text, mpz_class(d), e};
}

TEST(DecimalDifferential, AgreesWithCorrectRoundingExceptWhereSixtyFourBitsDecide) {
  std::mt19937_64 random(20261223);
  int doubleRounded = 0;
  std::vector<std::string> examples;
  for (int n = 0; n < 60000; ++n) {
    const Generated g = generate(random);
    const bool negative = g.text[0] == '-';
    bool exact = false;
    const std::string via64 = roundedTo64Bits(g.digits, g.exponent, exact);
    double expected = std::strtod(via64.c_str(), nullptr);
    if (negative) expected = -expected;
    std::string forC = g.text;  // the C library knows no D exponent
    std::replace(forC.begin(), forC.end(), 'D', 'E');
    const double direct = std::strtod(forC.c_str(), nullptr);

    double ours = 0;
    const int error = errorOf([&] { ours = numericValue(ByteString(g.text)); });
    if (std::isinf(expected)) {
      ASSERT_EQ(error, err::Overflow) << g.text;
      continue;
    }
    ASSERT_EQ(error, 0) << g.text;
    ASSERT_EQ(ours, expected) << g.text;
    ASSERT_EQ(std::signbit(ours), std::signbit(expected)) << g.text;
    if (ours != direct) {
      // Only a value that 64 bits do not hold exactly can round twice.
      ASSERT_FALSE(exact) << g.text;
      ++doubleRounded;
      if (examples.size() < 5) examples.push_back(g.text);
    }
  }
  EXPECT_GT(doubleRounded, 0);
  for (const std::string& text : examples) std::printf("double-rounding case: %s\n", text.c_str());
}

}  // namespace
}  // namespace gq::test
