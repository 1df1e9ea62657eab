/*
 * Checks UTF-8 in both directions, first on whole strings and then on bytes that arrive singly.
 * decodeUtf8 reads one character at an index and moves the index on, encodeUtf8 and appendUtf8
 * write one, and isUtf8 judges a whole text. Utf8Bytes keeps the unfinished character between
 * calls, so its result depends on the bytes added before. The tables sit on the edges of the
 * encoding: the first and last value of a length, the surrogates and U+10FFFF.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Utf8.h"
#include "platform/terminal/Utf8Bytes.h"

namespace gq::platform {
namespace {

TEST(Utf8, DecodesValidFormsAndRefusesTheRestByteByByte) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<char32_t> ch;
    // The index after the call: the character's length, or 1 on a refusal. A caller that loops
    // therefore moves on even over bad input and tries again at the next byte, as with E2 96,
    // where the index stops before 96.
    std::size_t after;
  };
  // The overlong forms carry values that fit in fewer bytes: C1 81 is 1 * 64 + 1 = 41h, the letter
  // A, and E0 81 81 and F0 80 81 81 give the same. Accepting them would let one character have
  // several spellings.
  const Case cases[] = {
      {"ASCII", "A", U'A', 1},
      {"two bytes", "\xC2\xA0", U'\u00A0', 2},
      {"three bytes", "\xE2\x96\x88", U'\u2588', 3},
      {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"lone continuation", "\x80", std::nullopt, 1},
      {"cut short", "\xE2\x96", std::nullopt, 1},
      {"overlong", "\xC0\xAF", std::nullopt, 1},
      {"overlong A", "\xC1\x81", std::nullopt, 1},
      {"overlong in three bytes", "\xE0\x81\x81", std::nullopt, 1},
      {"overlong in four bytes", "\xF0\x80\x81\x81", std::nullopt, 1},
      {"least of three bytes", "\xE0\xA0\x80", U'\u0800', 3},
      {"least of four bytes", "\xF0\x90\x80\x80", U'\U00010000', 4},
      {"last surrogate", "\xED\xBF\xBF", std::nullopt, 1},
      {"below the surrogates", "\xED\x9F\xBF", U'\uD7FF', 3},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4},
      {"above U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, 1},
      {"F8h lead", "\xF8\x88\x80\x80\x80", std::nullopt, 1},
      {"surrogate", "\xED\xA0\x80", std::nullopt, 1},
      {"bad continuation", "\xC3(", std::nullopt, 1},
      {"FFh", "\xFF", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t at = 0;
    EXPECT_EQ(decodeUtf8(c.text, at), c.ch);
    EXPECT_EQ(at, c.after);
  }
}

TEST(Utf8, EncodesEachLengthAndReplacesWhatHasNoForm) {
  // Values on both sides of each change of length: 7Fh and 80h, 7FFh and 800h, FFFFh and 10000h.
  // Surrogates and values above 10FFFFh come out as EF BF BD, the replacement character U+FFFD.
  const std::pair<char32_t, std::string> cases[] = {
      {U'\0', std::string(1, '\0')},
      {U'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x2302, "\xE2\x8C\x82"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"},
      {0x110000, "\xEF\xBF\xBD"},
  };
  for (const auto& [ch, bytes] : cases) {
    SCOPED_TRACE(static_cast<unsigned>(ch));
    EXPECT_EQ(encodeUtf8(ch), bytes);
    // Starts with a letter to show that appending keeps what the string already holds.
    std::string appended = "x";
    appendUtf8(appended, ch);
    EXPECT_EQ(appended, "x" + bytes);
    std::size_t at = 0;
    // Replaced values are left out, since their bytes decode to U+FFFD and not to ch.
    if (ch < 0xD800 || (ch > 0xDFFF && ch <= 0x10FFFF)) {
      EXPECT_EQ(decodeUtf8(bytes, at), ch);
    }
  }
}

TEST(Utf8, WholeTextIsUtf8OnlyWhenEveryCharacterIs) {
  const std::pair<std::string, bool> cases[] = {
      {"", true}, {"plain", true}, {"caf\xC3\xA9", true}, {"caf\xC3", false}, {"\xC1\x81.GQL", false},
      {"A.\xFF", false},
  };
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(isUtf8(text), valid);
  }
}

}  // namespace
}  // namespace gq::platform

namespace gq::platform {
namespace {

// Bytes typed one at a time: a character once its last byte is in, none for
// bytes that make none, and a lead byte starting again.
TEST(Utf8Bytes, GathersACharacterByteByByte) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::optional<char32_t>> after;  // what each byte gives
  };
  // The literal "\x80" "a" is split because a hex escape takes in all hex digits that follow, the
  // letter a among them. When a letter or a lead byte cuts a character short, the gathered bytes
  // are dropped without a sign and the new byte counts at once.
  const Case cases[] = {
      {"ASCII", "a", {U'a'}},
      {"two bytes", "\xC3\xA9", {std::nullopt, U'\u00E9'}},
      {"four bytes", "\xF0\x9F\x98\x80", {std::nullopt, std::nullopt, std::nullopt, U'\U0001F600'}},
      {"a stray continuation", "\x80" "a", {std::nullopt, U'a'}},
      {"a byte that starts none", "\xFF\x80\x80\x80", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      {"cut short by a letter", "\xE2\x95" "a", {std::nullopt, std::nullopt, U'a'}},
      {"cut short by a lead byte", "\xE2\xC3\xA9", {std::nullopt, std::nullopt, U'\u00E9'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new gatherer for each case, so that an unfinished character cannot leak into the next one.
    Utf8Bytes typed;
    // One expected result per byte; a shorter list would be read past its end below.
    ASSERT_EQ(c.bytes.size(), c.after.size());
    for (std::size_t i = 0; i < c.bytes.size(); ++i)
      EXPECT_EQ(typed.add(static_cast<std::uint8_t>(c.bytes[i])), c.after[i]) << "byte " << i;
  }
}

}  // namespace
}  // namespace gq::platform
