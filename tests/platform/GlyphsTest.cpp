/*
 * Checks the conversion between UTF-8 and code page 437 in both directions: strict for text, more
 * lenient for names of host files, and back again to what is drawn on the screen.
 */
#include <gtest/gtest.h>

#include "platform/Glyphs.h"

namespace gq::platform {
namespace {

TEST(Glyphs, TextAndHostNamesInCodePage437) {
  struct Case {
    const char* what;
    std::string given;
    // Text has no value as soon as one byte is not UTF-8. A host name then keeps its bytes,
    // decided separately before and after the dot: in CAF 90h, dot, C2h A0h the 90h stays and the
    // last two bytes become FFh. Valid UTF-8 without a code, such as the euro sign, fails for
    // both.
    std::optional<std::string> text, hostName;
  };
  const Case cases[] = {
      {"ASCII", "Cave.gql", "Cave.gql", "Cave.gql"},
      {"control bytes as they are", "a\tb\x7F", "a\tb\x7F", "a\tb\x7F"},
      {"e acute", "caf\xC3\xA9", "caf\x82", "caf\x82"},
      {"no-break space", "A.\xC2\xA0", "A.\xFF", "A.\xFF"},
      {"a glyph of a low code", "\xE2\x98\xBA", "\x01", "\x01"},
      {"no code for the euro sign", "sm\xE2\x82\xAC", std::nullopt, std::nullopt},
      {"a byte that is no UTF-8", "A.\xFF", std::nullopt, "A.\xFF"},
      {"UTF-8 before the dot, FFh after it", "CAF\xC3\x89.\xFF", std::nullopt, "CAF\x90.\xFF"},
      {"a byte that is no UTF-8 before the dot", "CAF\x90.\xC2\xA0", std::nullopt, "CAF\x90.\xFF"},
      {"an overlong A", "\xC1\x81.GQL", std::nullopt, "\xC1\x81.GQL"},
      {"a surrogate", "\xED\xA0\x80", std::nullopt, "\xED\xA0\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", std::nullopt, "\xF4\x90\x80\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cp437OfUtf8(c.given), c.text);
    EXPECT_EQ(cp437OfHostName(c.given), c.hostName);
  }
}

TEST(Glyphs, CodePage437TextAsDrawn) {
  struct Case {
    std::string cp437;
    bool utf8;
    std::string drawn;
  };
  const Case cases[] = {
      {"A.GQL", true, "A.GQL"},
      {std::string("\x00\x01\x7F\xDB\xFF", 5), true, " \u263A\u2302\u2588\u00A0"},
      {std::string("\x00\x01\x7F\xDB\xFF", 5), false, " @^# "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawn);
    EXPECT_EQ(glyphText(c.cp437, c.utf8), c.drawn);
  }
}

}  // namespace
}  // namespace gq::platform
