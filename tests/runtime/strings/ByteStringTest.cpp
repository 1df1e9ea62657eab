/*
 * Pins down the string operations on ByteString at their limits: comparison, left part,
 * repetition, joining, length and assignment. Strings are counted bytes, so a zero byte is
 * ordinary content, and an operation that would pass the greatest length raises
 * IllegalFunctionCall. The tables pair each input with a result and an error number, where 0 means
 * that nothing was raised.
 */
#include <gtest/gtest.h>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/strings/ByteString.h"
#include "support/Errors.h"

namespace gq::test {
namespace {

const std::string kLongest(ByteString::kMaxLength, 'x');

TEST(CompareStrings, ByteOrderAndLength) {
  struct Case {
    std::string a, b;
    Order order;
  };
  // Bytes compare as unsigned values; as signed chars, \xC8 would be -56 and come before \x64.
  // When one string is the start of the other, the shorter is less, even if the extra byte is
  // zero. Literals with a zero byte need their length given, or they would be cut short.
  const Case cases[] = {
      {"Q", "q", Order::Less},
      {"", "", Order::Equal},
      {"AB", "ABC", Order::Less},
      {"ABC", "AB", Order::Greater},
      {"\xC8", "\x64", Order::Greater},  // 200 after 100
      {std::string("a\0b", 3), std::string("a\0c", 3), Order::Less},
      {std::string("a\0", 2), "a", Order::Greater},
      {"same", "same", Order::Equal},
      {"", "q", Order::Less},
  };
  for (const Case& c : cases) EXPECT_EQ(compareStrings(ByteString(c.a), ByteString(c.b)), c.order) << c.a << "|" << c.b;
}

// A count past the end gives the whole string and 0 gives an empty one. A negative count is an
// error even when the string is empty.
TEST(LeftPart, Counts) {
  struct Case {
    std::string s;
    int n;
    std::string result;
    int error;
  };
  const Case cases[] = {
      {"A123", 3, "A12", 0}, {"A", 0, "", 0}, {"A", 5, "A", 0}, {"A", 1, "A", 0},
      {"", -1, "", err::IllegalFunctionCall}, {"A", -1, "", err::IllegalFunctionCall},
      {std::string("\0\0z", 3), 2, std::string("\0\0", 2), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s + "/" + std::to_string(c.n));
    ByteString result;
    EXPECT_EQ(errorOf([&] { result = leftPart(ByteString(c.s), c.n); }), c.error);
    // After an error result was never assigned, so it is compared only when success is expected.
    if (c.error == 0) {
      EXPECT_EQ(result.str(), c.result);
    }
  }
}

TEST(RepeatChar, CountsAndCodes) {
  struct Case {
    const char* name;
    // Held as a function so that the call runs inside errorOf; called while the table is built, a
    // throw would escape it.
    std::function<ByteString()> make;
    std::string result;
    int error;
  };
  // Only the low 8 bits of a code count: 321 is 256 + 65 and gives A. A count of 0 is valid, and
  // 32767 is the last one accepted.
  const Case cases[] = {
      {"79 equals", [] { return repeatFirstChar(79, "="); }, std::string(79, '='), 0},
      {"first byte only", [] { return repeatFirstChar(3, "xyz"); }, "xxx", 0},
      {"empty source", [] { return repeatFirstChar(5, ""); }, "", err::IllegalFunctionCall},
      {"negative first", [] { return repeatFirstChar(-1, "="); }, "", err::IllegalFunctionCall},
      {"78 blanks", [] { return repeatChar(78, 32); }, std::string(78, ' '), 0},
      {"low 8 bits", [] { return repeatChar(3, 321); }, "AAA", 0},
      {"zero count", [] { return repeatChar(0, 65); }, "", 0},
      {"negative", [] { return repeatChar(-1, 65); }, "", err::IllegalFunctionCall},
      {"zero byte", [] { return repeatChar(2, 0); }, std::string(2, '\0'), 0},
      {"longest", [] { return repeatChar(32767, 'x'); }, kLongest, 0},
      {"past longest", [] { return repeatChar(32768, 'x'); }, "", err::IllegalFunctionCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteString result;
    EXPECT_EQ(errorOf([&] { result = c.make(); }), c.error);
    if (c.error == 0) {
      EXPECT_EQ(result.str(), c.result);
    }
  }
}

// Joining an empty string to the longest one still fits, while one byte more raises the error and
// leaves the operand at its full length.
TEST(JoinStrings, LengthLimitRaisesFiveAndKeepsOperands) {
  const ByteString longest(kLongest);
  EXPECT_EQ(joinStrings(longest, "").size(), ByteString::kMaxLength);
  EXPECT_EQ(joinStrings("", longest).size(), ByteString::kMaxLength);
  EXPECT_EQ(errorOf([&] { joinStrings(longest, "y"); }), err::IllegalFunctionCall);
  EXPECT_EQ(longest.size(), ByteString::kMaxLength);
  EXPECT_EQ(joinStrings("CAVE", ByteString(std::string(".\xFF"))).str(), "CAVE.\xFF");
  EXPECT_EQ(stringLength(ByteString(std::string("a\0b", 3))), 3);
  EXPECT_EQ(stringLength(longest), 32767);
}

TEST(AssignString, CopiesTheValue) {
  ByteString variable("old");
  ByteString value("new");
  assignString(variable, value);
  // Changing the source afterwards shows that the variable does not follow it.
  value = ByteString("changed");
  EXPECT_EQ(variable.str(), "new");
  assignString(variable, ByteString());
  EXPECT_TRUE(variable.empty());
}

}  // namespace
}  // namespace gq::test
