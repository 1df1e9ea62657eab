/*
 * Checks how text is turned into items: where an item starts and ends, which separator follows it,
 * and what number its characters stand for. The numeric tables go through checkNumbers, which asks
 * three entry points for the same text and requires them to agree. Other tests cover rounding,
 * conversion to the narrower kinds and random bytes. Reading can continue at the position an item
 * returns, which is how successive items are taken from one line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/strings/ItemReader.h"
#include "support/Errors.h"

namespace gq::test {
namespace {

// The position is one past the separator, or one past the end when nothing follows. In "  abc  ,x"
// the comma is at offset 7, so it is 8; the empty text gives 1. Any character found after a
// closing quote is reported as the separator, not only a comma, and it is up to the caller to
// refuse it.
TEST(ParseTextItem, QuotesCommasAndSeparators) {
  struct Case {
    std::string text;
    std::string item;
    std::uint8_t separator;
    std::size_t position;
  };
  const Case cases[] = {
      {"  \"a, b\"  ", "a, b", 0, 11},
      {"  abc  ,x", "abc", ',', 8},
      {"\"abc", "abc", 0, 5},
      {"a\"b", "a\"b", 0, 4},
      {"\"abc\"x", "abc", 'x', 6},
      {"abc\t ", "abc\t", 0, 6},          // trailing tabs stay, blanks go
      {"\t\n word", "word", 0, 8},
      {"", "", 0, 1},
      {",", "", ',', 1},
      {"Mixed Case", "Mixed Case", 0, 11},
      {std::string("ab\0,cd", 6), "ab", 0, 3},  // a zero byte ends the text
      {"a,b", "a", ',', 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParsedItem item = parseItem(ByteString(c.text), 0, ItemKind::Text);
    EXPECT_EQ(std::get<ByteString>(item.value).str(), c.item);
    EXPECT_EQ(item.separator, c.separator);
    EXPECT_EQ(item.position, c.position);
  }
  // Reading on from the position after a comma gives the next item.
  ParsedItem first = parseItem("a, b ,c", 0, ItemKind::Text);
  // The first item ends at the comma at offset 1, so this one starts at 2 and skips the blank
  // there.
  ParsedItem second = parseItem("a, b ,c", first.position, ItemKind::Text);
  EXPECT_EQ(std::get<ByteString>(second.value).str(), "b");
  EXPECT_EQ(second.separator, ',');
}

// The value counts only when error is 0; rows that expect an error carry a 0 there as filler.
struct NumberCase {
  std::string text;
  double value;
  int error;
};

void checkNumbers(const std::vector<NumberCase>& cases) {
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A starting value that no table expects, so a reader that returned without giving a number
    // would be noticed.
    double value = -12345, item = -12345;
    EXPECT_EQ(errorOf([&] { value = numericValue(ByteString(c.text)); }), c.error);
    // The reader of a numeric item, and the value given back without a throw, agree.
    EXPECT_EQ(errorOf([&] { item = std::get<double>(parseItem(ByteString(c.text), 0, ItemKind::Double).value); }),
              c.error);
    const NumericValue given = numericValueOf(ByteString(c.text));
    if (c.error != 0) {
      // Asserted because std::get on the next line would throw if a number had been given.
      ASSERT_TRUE(std::holds_alternative<RuntimeError>(given));
      EXPECT_EQ(std::get<RuntimeError>(given).number(), c.error);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<double>(given));
    EXPECT_EQ(std::get<double>(given), c.value);
    EXPECT_EQ(item, c.value);
    EXPECT_EQ(value, c.value);
    // -0.0 and 0.0 compare equal, so the sign needs its own check. It tells "-0", which gives
    // plain 0, from "-1E-400", which gives -0.0.
    EXPECT_EQ(std::signbit(value), std::signbit(c.value));
  }
}

// Blanks, tabs and line ends inside a number are skipped, so "4 2" is 42. Reading stops without an
// error at the first character that cannot go on, such as the second point in "1.2.3", and a text
// with no digits gives 0.
TEST(NumericValue, DecimalForms) {
  checkNumbers({
      {"7", 7, 0},          {" 42", 42, 0},         {"4 2", 42, 0},         {"-3.5E2", -350, 0},
      {"1D3", 1000, 0},     {".5", 0.5, 0},         {"5.", 5, 0},           {"1.2.3", 1.2, 0},
      {"E5", 0, 0},         {"5E", 5, 0},           {"5E+", 5, 0},          {"12abc", 12, 0},
      {"1,5", 1, 0},        {"$5", 0, 0},           {" 1 2 . 5", 12.5, 0},  {"- 7", -7, 0},
      {"1\r2", 12, 0},      {"\t\n3", 3, 0},        {"+8", 8, 0},           {"-0", 0, 0},
      {"-0.000", 0, 0},     {"0001.500", 1.5, 0},   {"1e-2", 0.01, 0},      {"2.5d-1", 0.25, 0},
      {"1 E 2", 100, 0},    {"1E+ 2", 100, 0},      {"", 0, 0},             {std::string("\0" "5", 2), 0, 0},
  });
}

// A bare & means octal, as &O does, so &17 is 15 and &18 stops before the 8 and gives 1. Values
// from &H8000 to &HFFFF wrap as 16-bit numbers: 65535 - 65536 = -1. A trailing & asks for 32 bits
// and keeps 65535.
TEST(NumericValue, RadixForms) {
  checkNumbers({
      {"&H1F", 31, 0},    {"&h1f", 31, 0},       {"&17", 15, 0},        {"&O17", 15, 0},   {"&o17", 15, 0},
      {"&HFFFF", -1, 0},  {"&H8000", -32768, 0}, {"&H7FFF", 32767, 0},  {"&H10000", 65536, 0},
      {"&HFFFF&", 65535, 0}, {"&H-1", -1, 0},    {"&H", 0, 0},          {"&", 0, 0},       {"&H 1F", 0, 0},
      {"&HFFFFFFFF", -1, 0}, {"&H80000000", -2147483648.0, 0},          {"&18", 1, 0},     {"&H1G", 1, 0},
      {"&H-8000", -32768, 0}, {"&H-8001", -32769, 0},
  });
}

// The % suffix demands a whole number within 16 bits, written without point or exponent, and & one
// within 32 bits; anything else raises TypeMismatch. A lone % is an error, yet a lone # or ! gives
// 0. &O40000000001 is 4 * 8^10 + 1 = 2^32 + 1, whose low 32 bits are 1.
TEST(NumericValue, TypeSuffixes) {
  checkNumbers({
      {"5%", 5, 0},            {"32767%", 32767, 0},        {"-32768%", -32768, 0},   {"32768%", 0, err::TypeMismatch},
      {"1.5%", 0, err::TypeMismatch},  {"1E2%", 0, err::TypeMismatch},  {"%", 0, err::TypeMismatch},
      {"&%", 0, err::TypeMismatch},    {"&H%", 0, err::TypeMismatch},    {"&HFFFF%", -1, 0},
      {"&H10000%", 0, err::TypeMismatch}, {"&H-8000%", -32768, 0},       {"&H-8001%", 0, err::TypeMismatch},
      {"5 %", 5, 0},           {"2147483647&", 2147483647, 0},          {"2147483648&", 0, err::TypeMismatch},
      {"-2147483648&", -2147483648.0, 0}, {"&H7FFFFFFF&", 2147483647, 0}, {"&H80000000&", 0, err::TypeMismatch},
      {"&H-80000000&", -2147483648.0, 0}, {"5#", 5, 0},                 {"#", 0, 0},  {"1.5!", 1.5, 0},
      {"!", 0, 0},             {"&H1F %", 31, 0},
      // Past 32 bits the suffix checks the same low 32 bits the value keeps.
      {"&H100000001%", 1, 0},  {"&H10000FFFF%", -1, 0},     {"&H1FFFFFFFF&", 0, err::TypeMismatch},
      {"&H17FFFFFFF&", 2147483647, 0}, {"&O40000000001%", 1, 0},
  });
}

// Too large a number raises Overflow, while too small a one quietly becomes zero with its sign
// kept. Only 18 significant digits count, and later ones before the point still hold their place
// as zeros. Zeros in front use up none of the 18 but do count towards the 255 characters: after
// "0." and 253 zeros the 5 is character 256 and is lost, after 252 it is read.
TEST(NumericValue, MagnitudeLimits) {
  const double largest = std::numeric_limits<double>::max();
  const double smallest = std::numeric_limits<double>::denorm_min();
  std::string twentyDigits = "12345678901234567890";  // the last two are dropped, not rounded
  // Cut to 255 characters below, this is a 1 with 254 zeros, hence 1E254.
  std::string manyZeros = "1" + std::string(300, '0');
  checkNumbers({
      {"1E400", 0, err::Overflow},
      {"-1E400", 0, err::Overflow},
      {"1E-400", 0, 0},
      {"-1E-400", -0.0, 0},
      {"1E99999", 0, err::Overflow},
      {"0E99999", 0, 0},
      {"1.7976931348623157E308", largest, 0},
      {"1.797693134862315799E308", largest, 0},
      {"1.7976931348623158E308", largest, 0},         // just below largest + half a unit
      {"1.79769313486231581E308", 0, err::Overflow},  // just above: the first that overflows
      {"1.7976931348623159E308", 0, err::Overflow},
      {"4.9406564584124654E-324", smallest, 0},
      {"2.5E-324", smallest, 0},
      {"2.4E-324", 0, 0},
      {"-4.9E-324", -smallest, 0},
      {"2.2250738585072014E-308", std::numeric_limits<double>::min(), 0},
      {twentyDigits, 12345678901234567800.0, 0},
      {"0.00000" + twentyDigits, 1.23456789012345678E-6, 0},
      {"1234567890123456789.9", 1234567890123456780.0, 0},
      {"999999999999999999999", 999999999999999999000.0, 0},
      // At most 255 characters of the number count: the 256th digit is not read.
      {std::string(255, '1') + "9", 1.11111111111111111E254, 0},
      {"0." + std::string(253, '0') + "5", 0, 0},
      {"0." + std::string(252, '0') + "5", 5E-253, 0},
      {manyZeros.substr(0, 255), 1E254, 0},
  });
}

// Rounding first to 64 bits lands on a midpoint between two doubles, and the
// tie goes to the even one: one unit from the correctly rounded value.
TEST(NumericValue, DoubleRoundingCases) {
  // The expected values are hexadecimal constants, which state each double exactly. The two
  // columns of a row differ by one in the last digit.
  struct Case {
    const char* text;
    double viaExtended;
    double correctlyRounded;
  };
  const Case cases[] = {
      {"-61421181E-199", -0x1.c05e68bb0b49ep-636, -0x1.c05e68bb0b49fp-636},
      {"67832.259262682266e-26", 0x1.9a05564d88b9cp-71, 0x1.9a05564d88b9bp-71},
      {"-54557733264223546E-58", -0x1.e6abd6990f544p-138, -0x1.e6abd6990f543p-138},
      {"0.000312283747756568685E-1", 0x1.05f66c975846ap-15, 0x1.05f66c9758469p-15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numericValue(c.text), c.viaExtended);
    // Confirms that the text really is such a case: if strtod gave the other value, the row would
    // prove nothing.
    EXPECT_EQ(std::strtod(c.text, nullptr), c.correctlyRounded);
  }
}

TEST(ParseNumberItem, KindsAndConversions) {
  struct Case {
    std::string text;
    ItemKind kind;
    double value;
    int error;
  };
  // Integers round to nearest with ties to even, so 2.5 gives 2 and 3.5 gives 4. The range is
  // checked after rounding: 32767.5 becomes 32768 and overflows, while -32768.5 becomes -32768 and
  // fits. 16777217 is 2^24 + 1, one more than a float can tell from 2^24.
  const Case cases[] = {
      {"2.5", ItemKind::Integer16, 2, 0},          {"3.5", ItemKind::Integer16, 4, 0},
      {"-2.5", ItemKind::Integer16, -2, 0},        {"32767.4", ItemKind::Integer16, 32767, 0},
      {"32767.5", ItemKind::Integer16, 0, err::Overflow}, {"-32768.5", ItemKind::Integer16, -32768, 0},
      {"-32769", ItemKind::Integer16, 0, err::Overflow}, {"&HFFFF", ItemKind::Integer16, -1, 0},
      {"100000", ItemKind::Integer32, 100000, 0},  {"2147483646.5", ItemKind::Integer32, 2147483646, 0},
      {"0.1", ItemKind::Single, static_cast<double>(0.1f), 0},
      {"16777217", ItemKind::Single, 16777216, 0},
      {"1E39", ItemKind::Single, 0, err::Overflow},
      {"&H10000", ItemKind::Double, 65536, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParsedItem item;
    EXPECT_EQ(errorOf([&] { item = parseItem(ByteString(c.text), 0, c.kind); }), c.error);
    if (c.error != 0) continue;
    const double got = std::visit(
        [](const auto& v) -> double {
          // NAN equals nothing, so a text value where a number was expected fails the comparison
          // below.
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, ByteString>) return NAN;
          else return static_cast<double>(v);
        },
        item.value);
    EXPECT_EQ(got, c.value);
    // Relies on the kinds being numbered in the order of the alternatives in the item's variant. A
    // new kind has to be put at the same place in both.
    EXPECT_EQ(item.value.index(), static_cast<std::size_t>(c.kind));
  }
}

// The comma is at offset 5, after a skipped blank, so the next item starts at 6. Behind the
// hexadecimal number the blank is skipped too, and x is reported as the separator.
TEST(ParseNumberItem, SeparatorAndPosition) {
  ParsedItem item = parseItem("  12 , 7", 0, ItemKind::Integer16);
  EXPECT_EQ(std::get<std::int16_t>(item.value), 12);
  EXPECT_EQ(item.separator, ',');
  EXPECT_EQ(item.position, 6u);
  item = parseItem("  12 , 7", item.position, ItemKind::Integer16);
  EXPECT_EQ(std::get<std::int16_t>(item.value), 7);
  EXPECT_EQ(item.separator, 0);
  item = parseItem("&H1F x", 0, ItemKind::Double);
  EXPECT_EQ(item.separator, 'x');
}

// Every string the key reader can give has the value the viewer expects.
TEST(NumericValue, OneKeyStrings) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const ByteString key(std::string(1, static_cast<char>(code)));
    // A lone % is a type suffix without a number, the one single byte that raises an error.
    if (code == '%') {
      EXPECT_EQ(errorOf([&] { numericValue(key); }), err::TypeMismatch);
    } else {
      EXPECT_EQ(numericValue(key), code >= '0' && code <= '9' ? code - '0' : 0);
    }
    // The leading zero byte ends the text before the code is looked at, so even a % in second
    // place gives 0 and no error.
    const ByteString extended(std::string({'\0', static_cast<char>(code)}));
    EXPECT_EQ(numericValue(extended), 0);
  }
}

// Any bytes at all: every kind either reads an item or raises 6 or 13.
TEST(ParseItem, ArbitraryBytesNeverBreakTheReader) {
  std::mt19937 random(11);
  // Made up of characters that mean something to the reader, so that random strings often get past
  // the first one. One in eight is drawn from all byte values instead.
  const std::string alphabet = "0123456789+-.eEdD&hHoO%!#, \t\n\r\"abcfx";
  for (int n = 0; n < 5000; ++n) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i)
      text += random() % 8 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    for (ItemKind kind : {ItemKind::Text, ItemKind::Integer16, ItemKind::Integer32, ItemKind::Single, ItemKind::Double}) {
      ParsedItem item;
      const int error = errorOf([&] { item = parseItem(ByteString(text), 0, kind); });
      EXPECT_TRUE(error == 0 || error == err::Overflow || error == err::TypeMismatch) << text;
      if (error == 0) {
        // One past the end is the largest position a reader may return, as for text that ends
        // without a separator.
        EXPECT_LE(item.position, text.size() + 1) << text;
      }
    }
  }
}

}  // namespace
}  // namespace gq::test
