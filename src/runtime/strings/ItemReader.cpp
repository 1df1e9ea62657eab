/*
 * Turns text into typed values: parseItem reads one item of a separated list, numericValueOf one
 * number at the start of a string. Both move a Cursor forward over the bytes. A number goes
 * through readNumber, which picks decimal or radix digits, and then readSuffix, which has to run
 * before the value is settled because the suffix affects how radix digits are read as signed.
 * parseItem then converts to the requested kind and returns the position from which the next item
 * can be read.
 */
#include "runtime/strings/ItemReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/RuntimeError.h"
#include "runtime/strings/DecimalValue.h"

namespace gq {
namespace {

constexpr std::size_t kNumberWindow = 255;
constexpr int kSignificantDigits = 18;
// Stops the exponent from overflowing an int however many digits it has; one more step from here,
// 32767 * 10 + 9, still fits.
constexpr int kExponentSaturation = 32767;
// Past these limits the outcome no longer changes: below 10^-346 a double rounds to zero, and from
// 10^313 up it overflows. The clamp also bounds the powers of ten to be computed.
constexpr int kLowestExponent = -346, kHighestExponent = 314;

// The text up to its first zero byte, read character by character; past the
// end (or past a number's window) the character is 0.
class Cursor {
 public:
  Cursor(const ByteString& text, std::size_t position) : text_(text), at_(position) {
    // Without a zero byte find gives npos, the largest size, so the minimum is the text's own
    // length.
    end_ = std::min(text.size(), text.view().find('\0'));
  }
  std::uint8_t peek() const { return at_ < end_ ? text_[at_] : 0; }
  void next() { ++at_; }
  std::size_t at() const { return at_; }
  bool atEnd() const { return at_ >= end_; }
  void skip(std::string_view characters) {
    while (!atEnd() && characters.find(static_cast<char>(peek())) != std::string_view::npos) next();
  }
  // Lets no more than `length` characters from here be read.
  void limit(std::size_t length) { end_ = std::min(end_, at_ + length); }
  void unlimit() { end_ = std::min(text_.size(), text_.view().find('\0')); }

 private:
  // Held by reference, so the text must outlive the cursor.
  const ByteString& text_;
  std::size_t at_;
  std::size_t end_;
};

constexpr std::string_view kBlanks("\x20\x09\x0A", 3);
constexpr std::string_view kInsideNumber("\x20\x09\x0A\x0D", 4);

// The separator after an item, and the position after it.
void finishItem(Cursor& in, ParsedItem& item) {
  in.skip(kBlanks);
  // Whatever character follows the blanks is reported, not only a comma: after a quoted item
  // followed by x the separator is x, and the caller has to reject it. At the end of the text the
  // position lands one past it, which a new Cursor reads as the end.
  item.separator = in.peek();
  item.position = in.at() + 1;
}

ParsedItem parseText(Cursor& in) {
  ParsedItem item;
  in.skip(kBlanks);
  std::string bytes;
  if (in.peek() == '"') {
    // Inside quotes commas and blanks are kept as text. A missing closing quote is accepted, and
    // the item then runs to the end.
    in.next();
    while (!in.atEnd() && in.peek() != '"') {
      bytes += static_cast<char>(in.peek());
      in.next();
    }
    if (!in.atEnd()) in.next();
  } else {
    while (!in.atEnd() && in.peek() != ',') {
      bytes += static_cast<char>(in.peek());
      in.next();
    }
    // For an empty item find_last_not_of gives npos, and npos + 1 wraps to 0, so the erase has
    // nothing to remove.
    bytes.erase(bytes.find_last_not_of(' ') + 1);
  }
  item.value = ByteString(bytes);
  finishItem(in, item);
  return item;
}

// A number as read, before its conversion to a kind.
struct Number {
  bool radix = false;  // hexadecimal or octal
  bool hasDigits = false;
  bool whole = false;
  double value = 0;
  // Hexadecimal and octal only: the low 32 bits of the digits, as kept.
  std::uint64_t magnitude = 0;
  // Set for hexadecimal and octal only; a decimal number carries its sign in value.
  bool negative = false;
  // The digits with the sign applied in 32-bit two's complement.
  std::uint32_t pattern = 0;
};

int digitValue(std::uint8_t c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  return v < base ? v : -1;
}

// Starts after the "&". Without a letter the base is octal, so "&17" is 15 and "&H17" is 23.
// Blanks end the digits here, unlike in a decimal number.
void readRadix(Cursor& in, Number& n) {
  int base = 8;
  if (in.peek() == 'H' || in.peek() == 'h') {
    base = 16;
    in.next();
  } else if (in.peek() == 'O' || in.peek() == 'o') {
    in.next();
  }
  in.limit(kNumberWindow);
  n.radix = true;
  if (in.peek() == '+' || in.peek() == '-') {
    n.negative = in.peek() == '-';
    in.next();
  }
  std::uint32_t low = 0;
  for (int d; (d = digitValue(in.peek(), base)) >= 0; in.next()) {
    n.hasDigits = true;
    // Unsigned arithmetic wraps, so only the last 32 bits stay: "&H123456789" keeps 0x23456789.
    low = low * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
  }
  n.magnitude = low;
  n.pattern = n.negative ? 0u - low : low;
  n.whole = true;
}

void readDecimal(Cursor& in, Number& n) {
  in.limit(kNumberWindow);
  bool negative = false;
  in.skip(kInsideNumber);
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.next();
  }
  std::uint64_t digits = 0;
  int taken = 0, shift = 0;
  bool point = false, exponentLetter = false;
  for (;;) {
    in.skip(kInsideNumber);
    const std::uint8_t c = in.peek();
    if (c >= '0' && c <= '9') {
      n.hasDigits = true;
      if (digits == 0 && c == '0') {
        // Leading zeros use up none of the 18 digits, but after the point they still move the
        // scale: "0.005" ends with digits 5 and shift -3.
        if (point) --shift;
      } else if (taken < kSignificantDigits) {
        digits = digits * 10 + (c - '0');
        ++taken;
        if (point) --shift;
      } else if (!point) {
        // A digit beyond the eighteenth is dropped; before the point it still counts as a factor
        // of ten, after the point it changes nothing.
        ++shift;
      }
      in.next();
    } else if (c == '.' && !point) {
      point = true;
      in.next();
    } else {
      break;
    }
  }
  int exponent = 0;
  const std::uint8_t e = in.peek();
  if (e == 'E' || e == 'e' || e == 'D' || e == 'd') {
    exponentLetter = true;
    in.next();
    in.skip(kInsideNumber);
    bool exponentNegative = false;
    if (in.peek() == '+' || in.peek() == '-') {
      exponentNegative = in.peek() == '-';
      in.next();
    }
    for (;;) {
      in.skip(kInsideNumber);
      if (in.peek() < '0' || in.peek() > '9') break;
      exponent = std::min(exponent * 10 + (in.peek() - '0'), kExponentSaturation);
      in.next();
    }
    if (exponentNegative) exponent = -exponent;
  }
  in.skip(kInsideNumber);
  // "5." and "5E0" are not whole, so a "%" or "&" suffix on them is refused.
  n.whole = n.hasDigits && !point && !exponentLetter;
  if (digits == 0) {
    n.value = 0.0;
    return;
  }
  // The exponent of the number written as 0.ddd; out of range it is zero or too large.
  const int scientific = std::clamp(shift + exponent + taken, kLowestExponent, kHighestExponent);
  n.value = decimalToDouble(negative, digits, scientific - taken);
}

Number readNumber(Cursor& in) {
  Number n;
  in.skip(kBlanks);
  if (in.peek() == '&') {
    in.next();
    readRadix(in, n);
  } else {
    readDecimal(in, n);
  }
  return n;
}

// The type suffix at the number's end; none when the number does not fit it (13).
std::optional<std::uint8_t> readSuffix(Cursor& in, const Number& n) {
  const std::uint8_t suffix = in.peek();
  if (suffix == '%' || suffix == '&') {
    const bool wide = suffix == '&';
    bool fits = n.hasDigits;
    if (fits && n.radix) {
      // Unsigned radix digits may fill all 16 bits before "%", so "&HFFFF%" fits while the decimal
      // "40000%" does not.
      const std::uint64_t most = wide ? 2147483647u : 65535u;
      fits = n.magnitude <= (n.negative ? (wide ? 2147483648u : 32768u) : most);
    } else if (fits) {
      fits = n.whole && (wide ? n.value >= -2147483648.0 && n.value <= 2147483647.0
                              : n.value >= -32768.0 && n.value <= 32767.0);
    }
    if (!fits) return std::nullopt;
    in.next();
  } else if (suffix == '!' || suffix == '#') {
    in.next();
  }
  // Any other character is returned too, but left unread, since it may be the separator.
  return suffix;
}

double radixValue(const Number& n, std::uint8_t suffix) {
  // A pattern within 16 bits is read as a 16-bit signed number unless "&" asks for 32: "&HFFFF" is
  // -1, "&HFFFF&" is 65535.
  if ((n.pattern >> 16) == 0 && suffix != '&') return static_cast<std::int16_t>(n.pattern & 0xFFFF);
  return static_cast<std::int32_t>(n.pattern);
}

template <typename Int>
Int toInteger(double value) {
  // The range is tested after rounding, so for 16 bits 32767.4 gives 32767 and 32767.5 overflows.
  const double rounded = std::nearbyint(value);  // halves to even in the default rounding mode
  if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<Int>::max()))
    throw RuntimeError(err::Overflow);
  return static_cast<Int>(rounded);
}

float toSingle(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (std::fabs(value) <= kLargest) return static_cast<float>(value);
  // Past the largest single, up to half a unit beyond it, rounds down to it.
  if (std::fabs(value) < std::ldexp(1.0, 128) - std::ldexp(1.0, 103))
    return static_cast<float>(std::copysign(kLargest, value));
  throw RuntimeError(err::Overflow);
}

ParsedItem parseNumber(Cursor& in, ItemKind kind) {
  Number n = readNumber(in);
  const std::optional<std::uint8_t> read = readSuffix(in, n);
  if (!read) throw RuntimeError(err::TypeMismatch);
  const std::uint8_t suffix = *read;
  // The window covers the number and its suffix; the blanks and separator that follow may lie
  // beyond it.
  in.unlimit();
  const double value = n.radix ? radixValue(n, suffix) : n.value;
  ParsedItem item;
  switch (kind) {
    case ItemKind::Double: item.value = value; break;
    case ItemKind::Single: item.value = toSingle(value); break;
    case ItemKind::Integer16: item.value = toInteger<std::int16_t>(value); break;
    case ItemKind::Integer32: item.value = toInteger<std::int32_t>(value); break;
    // Not reached from parseItem, which sends text items to parseText.
    case ItemKind::Text: break;
  }
  finishItem(in, item);
  return item;
}

}  // namespace

ParsedItem parseItem(const ByteString& text, std::size_t position, ItemKind kind) {
  try {
    Cursor in(text, position);
    return kind == ItemKind::Text ? parseText(in) : parseNumber(in, kind);
  } catch (const std::bad_alloc&) {
    throw RuntimeError(err::OutOfStringSpace);
  }
}

// Ignores whatever follows the number: "12abc" gives 12, and text with no number at all, such as
// "abc", gives 0.
NumericValue numericValueOf(const ByteString& s) {
  try {
    Cursor in(s, 0);
    const Number n = readNumber(in);
    const std::optional<std::uint8_t> suffix = readSuffix(in, n);
    if (!suffix) return RuntimeError(err::TypeMismatch);
    return n.radix ? radixValue(n, *suffix) : n.value;
  } catch (const RuntimeError& overflow) {
    return overflow;
  } catch (const std::bad_alloc&) {
    return RuntimeError(err::OutOfStringSpace);
  }
}

double numericValue(const ByteString& s) {
  NumericValue value = numericValueOf(s);
  if (auto* error = std::get_if<RuntimeError>(&value)) throw *error;
  return std::get<double>(value);
}

}  // namespace gq
