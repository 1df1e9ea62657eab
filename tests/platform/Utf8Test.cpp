#include <gtest/gtest.h>

#include "platform/Utf8.h"

namespace gq::platform {
namespace {

TEST(Utf8, DecodesValidFormsAndRefusesTheRestByteByByte) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<char32_t> ch;
    std::size_t after;
  };
  const Case cases[] = {
      {"ASCII", "A", U'A', 1},
      {"two bytes", "\xC2\xA0", U'\u00A0', 2},
      {"three bytes", "\xE2\x96\x88", U'\u2588', 3},
      {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"lone continuation", "\x80", std::nullopt, 1},
      {"cut short", "\xE2\x96", std::nullopt, 1},
      {"overlong", "\xC0\xAF", std::nullopt, 1},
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

}  // namespace
}  // namespace gq::platform
