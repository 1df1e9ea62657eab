/*
 * Holds an integer as 32-bit limbs, least significant first, with a count of the limbs in use.
 * Changes are made in place and end in trim, which keeps the top used limb nonzero and gives zero
 * a count of 0; bitLength, compare and isZero depend on that. Products must fit in the 48 limbs.
 */
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace gq {

// A fixed-size unsigned integer of up to 1,536 bits, enough for an 18-digit
// number scaled by any power of ten the decimal reader lets through.
class BigUnsigned {
 public:
  static constexpr std::size_t kLimbs = 48;

  BigUnsigned() = default;
  explicit BigUnsigned(std::uint64_t v) {
    limbs_[0] = static_cast<std::uint32_t>(v);
    limbs_[1] = static_cast<std::uint32_t>(v >> 32);
    used_ = limbs_[1] ? 2 : limbs_[0] ? 1 : 0;
  }

  static BigUnsigned fromParts(std::uint64_t high, std::uint64_t low) {
    BigUnsigned v(low);
    v.limbs_[2] = static_cast<std::uint32_t>(high);
    v.limbs_[3] = static_cast<std::uint32_t>(high >> 32);
    // Claims all four limbs first; trim then lowers the count past the zero ones.
    v.used_ = 4;
    v.trim();
    return v;
  }

  static BigUnsigned powerOfTen(int n) {
    BigUnsigned p(1);
    // 10^9 is the largest power of ten that fits a 32-bit factor. For n = 20 two rounds leave n =
    // 2, and the table supplies the last 100. n must not be negative.
    for (; n >= 9; n -= 9) p.multiply(1000000000u);
    static constexpr std::uint32_t kSmall[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    p.multiply(kSmall[n]);
    return p;
  }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used_; ++i) {
      const std::uint64_t v = static_cast<std::uint64_t>(limbs_[i]) * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry) limbs_[used_++] = static_cast<std::uint32_t>(carry);
    trim();
  }

  void multiply(const BigUnsigned& other) {
    std::array<std::uint32_t, kLimbs> out{};
    for (std::size_t i = 0; i < used_; ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < other.used_; ++j) {
        // Cannot overflow: the largest case, (2^32 - 1)^2 + 2 * (2^32 - 1), is exactly 2^64 - 1.
        const std::uint64_t v = static_cast<std::uint64_t>(limbs_[i]) * other.limbs_[j] + out[i + j] + carry;
        out[i + j] = static_cast<std::uint32_t>(v);
        carry = v >> 32;
      }
      // Earlier rows reach only the limb below this one, so the carry is stored, not added.
      if (carry) out[i + other.used_] = static_cast<std::uint32_t>(carry);
    }
    limbs_ = out;
    used_ = used_ + other.used_;
    trim();
  }

  void shiftLeft(int bits) {
    if (used_ == 0) return;
    const std::size_t words = static_cast<std::size_t>(bits) / 32;
    const int rest = bits % 32;
    std::size_t top = std::min(used_ + words + 1, kLimbs);
    // Runs from the top down because each limb is built from limbs at or below it, which must
    // still hold their old values.
    for (std::size_t i = top; i-- > 0;) {
      std::uint64_t v = 0;
      if (i >= words && i - words < used_) v = static_cast<std::uint64_t>(limbs_[i - words]) << rest;
      // A shift by 32 would be undefined when rest is 0, hence the test.
      if (rest && i >= words + 1 && i - words - 1 < used_) v |= limbs_[i - words - 1] >> (32 - rest);
      limbs_[i] = static_cast<std::uint32_t>(v);
    }
    used_ = top;
    trim();
  }

  int bitLength() const {
    if (used_ == 0) return 0;
    // The count is nonzero here and the top limb too, as __builtin_clz requires. Limbs {0, 1} give
    // 32 + 1 = 33 bits.
    return static_cast<int>(32 * (used_ - 1)) + (32 - __builtin_clz(limbs_[used_ - 1]));
  }
  bool bit(int n) const {
    const auto word = static_cast<std::size_t>(n / 32);
    return word < used_ && (limbs_[word] >> (n % 32)) & 1;
  }
  // Whether any bit below n is set.
  bool anyBelow(int n) const {
    const auto words = static_cast<std::size_t>(n / 32);
    for (std::size_t i = 0; i < words && i < used_; ++i)
      if (limbs_[i]) return true;
    const int rest = n % 32;
    return rest && words < used_ && (limbs_[words] & ((std::uint32_t{1} << rest) - 1));
  }
  // The 64 bits from bit n upward.
  std::uint64_t bitsFrom(int n) const {
    const auto word = static_cast<std::size_t>(n / 32);
    const int rest = n % 32;
    auto limb = [&](std::size_t i) -> std::uint64_t { return i < used_ ? limbs_[i] : 0; };
    const std::uint64_t low = limb(word) | limb(word + 1) << 32;
    if (rest == 0) return low;
    // With rest nonzero the 64 bits span three limbs; limbs past the used ones read as 0.
    return low >> rest | limb(word + 2) << (64 - rest);
  }

  int compare(const BigUnsigned& other) const {
    // With no leading zero limbs, the longer number is the larger.
    if (used_ != other.used_) return used_ < other.used_ ? -1 : 1;
    for (std::size_t i = used_; i-- > 0;)
      if (limbs_[i] != other.limbs_[i]) return limbs_[i] < other.limbs_[i] ? -1 : 1;
    return 0;
  }
  void subtract(const BigUnsigned& other) {  // requires *this >= other
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < used_; ++i) {
      std::int64_t v = static_cast<std::int64_t>(limbs_[i]) - borrow -
                       (i < other.used_ ? static_cast<std::int64_t>(other.limbs_[i]) : 0);
      borrow = v < 0;
      // A negative difference gets 2^32 back and borrows from the next limb: 2^32 - 1 stores
      // 0xFFFFFFFF below and 0 above, which trim drops.
      limbs_[i] = static_cast<std::uint32_t>(v + (borrow << 32));
    }
    trim();
  }
  bool isZero() const { return used_ == 0; }

 private:
  void trim() {
    if (used_ > kLimbs) used_ = kLimbs;
    while (used_ > 0 && limbs_[used_ - 1] == 0) --used_;
  }

  std::array<std::uint32_t, kLimbs> limbs_{};
  std::size_t used_ = 0;
};

}  // namespace gq
