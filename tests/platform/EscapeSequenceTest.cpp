/*
 * Checks where EscapeSequence says a terminal sequence ends. A sequence is made from the one
 * character after ESC by startedBy, or from several by begunBy, and its copy goes to feedAll,
 * which feeds the remaining characters until Done, NotPart or the end of the text. The resulting
 * Fed is compared whole, so each table row fixes both the length and the way the sequence stopped.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/terminal/EscapeSequence.h"

namespace gq::platform {
namespace {

// Feeds what follows ESC: how many characters the sequence took, and
// whether it ended by itself (false: a character not its own came, or the
// characters ran out first).
struct Fed {
  std::size_t taken = 0;
  bool ended = false;
  bool operator==(const Fed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fed& fed) {
  return out << fed.taken << (fed.ended ? " taken, ended" : " taken, not ended");
}

// takenBefore counts the characters the sequence had consumed before it came here: 1 after
// startedBy, 0 where a prefix is left out of the count.
Fed feedAll(EscapeSequence sequence, std::string_view rest, std::size_t takenBefore) {
  Fed run{takenBefore, false};
  for (char c : rest) {
    const EscapeSequence::Step step = sequence.feed(static_cast<unsigned char>(c));
    // The refused character is not counted: for "[1 2" the bracket, the 1 and the space are taken,
    // and the 2 leaves the result at 3, not ended.
    if (step == EscapeSequence::Step::NotPart) return run;
    ++run.taken;
    if (step == EscapeSequence::Step::Done) {
      run.ended = true;
      return run;
    }
  }
  return run;
}

TEST(EscapeSequence, EachGrammarEndsWhereItsOwnRulesSay) {
  struct Case {
    const char* name;
    std::string afterEscape;
    Fed expected;
  };
  // With ESC itself this makes 40 bytes: 1 for ESC, 1 for the bracket, 37 digits and the final z.
  const std::string longCsi = "[" + std::string(37, '9') + "z";
  const std::string longOsc = "]0;" + std::string(500, 't') + "\a";
  const Case cases[] = {
      {"a CSI of 40 bytes", longCsi + "ab", {longCsi.size(), true}},
      {"a CSI with an intermediate", "[2 qx", {4, true}},
      {"a CSI broken by a control code", "[1;5\x01", {4, false}},
      {"a parameter after an intermediate is not part", "[1 2", {3, false}},
      {"an SGR mouse press", "[<0;12;5Mx", {9, true}},
      {"an SGR mouse release", "[<64;1;200m", {11, true}},
      {"an X10 mouse report takes three bytes of any value", "[M\x1b\x7f\x1bxy", {5, true}},
      {"an SS3 key", "OPx", {2, true}},
      {"an SS3 with a modifier", "O5Px", {3, true}},
      {"an OSC ended by BEL", "]0;a title\ax", {11, true}},
      {"a long OSC", longOsc + "x", {longOsc.size(), true}},
      {"an OSC ended by ST", "]2;t\x1b\\x", {6, true}},
      {"an OSC cut short by another ESC", "]2;t\x1bx", {5, false}},
      {"a DCS", "P1$r0;1m\x1b\\x", {10, true}},
      {"an APC", "_Gi=1;OK\x1b\\", {10, true}},
      {"a PM", "^private\a", {9, true}},
      {"an SOS", "Xstring\x1b\\", {9, true}},
      {"a CSI whose end has not come", "[1;2", {4, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cast keeps a byte above 127 from turning into a negative value where char is signed.
    std::optional<EscapeSequence> sequence = EscapeSequence::startedBy(static_cast<unsigned char>(c.afterEscape[0]));
    ASSERT_TRUE(sequence.has_value());
    EXPECT_EQ(feedAll(*sequence, std::string_view(c.afterEscape).substr(1), 1), c.expected);
  }
}

TEST(EscapeSequence, EscapeAndACharacterBeginNone) {
  // The last value is ESC itself: a second ESC directly after the first begins no sequence.
  for (char32_t ch : {U'a', U'x', U'p', U'1', U'\\', U'\u00e9', char32_t(27)}) {
    EXPECT_FALSE(EscapeSequence::startedBy(ch).has_value()) << static_cast<int>(ch);
  }
}

// A terminal type may name a key for the start of a mouse report; what
// follows it is still dropped by the report's grammar.
TEST(EscapeSequence, BegunByAPrefixGoesOnFromThere) {
  struct Case {
    const char* prefix;
    std::string rest;
    Fed expected;
  };
  // Only the characters after the prefix are counted, so "[<" followed by "0;12;5M" gives 7, and
  // the x stays untaken.
  const Case cases[] = {
      {"[<", "0;12;5Mx", {7, true}},
      {"[M", " #%x", {3, true}},
      {"]0;", "title\ax", {6, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    std::optional<EscapeSequence> sequence = EscapeSequence::begunBy(c.prefix);
    ASSERT_TRUE(sequence.has_value());
    EXPECT_EQ(feedAll(*sequence, c.rest, 0), c.expected);
  }
  EXPECT_FALSE(EscapeSequence::begunBy("").has_value());
  EXPECT_FALSE(EscapeSequence::begunBy("[A").has_value());  // already a whole sequence
  EXPECT_FALSE(EscapeSequence::begunBy("a").has_value());
}

}  // namespace
}  // namespace gq::platform
