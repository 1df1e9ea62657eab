/*
 * Checks which bytes GlyphCodes sends for a character code, in UTF-8 and in ASCII, and that codes
 * sent as the same bytes share one canonical code. The second part is what lets code 0 and a space
 * count as the same blank.
 */
#include <gtest/gtest.h>

#include "platform/terminal/GlyphCodes.h"

namespace gq::platform {
namespace {

TEST(GlyphCodes, BytesSentForEachCode) {
  struct Case {
    bool utf8;
    std::uint8_t code;
    std::string bytes;
  };
  const Case cases[] = {
      {true, 'A', "A"},           {true, 0, " "},          {true, 1, "\u263A"},      {true, 0x10, "\u25BA"},
      {true, 0x7F, "\u2302"},     {true, 0xDB, "\u2588"},  {true, 0xE1, "\u00DF"},   {true, 0xFF, "\u00A0"},
      {false, 'A', "A"},          {false, 1, "@"},         {false, 0xDB, "#"},       {false, 0xFF, " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    const GlyphCodes glyphs(c.utf8);
    EXPECT_EQ(glyphs.bytes(c.code), c.bytes);
    // Room for the three bytes that the longest of these glyphs takes in UTF-8; write() returns
    // the length, and no closing zero is relied on.
    char written[4];
    EXPECT_EQ(std::string(written, glyphs.write(c.code, written)), c.bytes);
  }
}

TEST(GlyphCodes, CodesSentAsTheSameBytesAreOneGlyph) {
  const GlyphCodes utf8(true), ascii(false);
  EXPECT_EQ(utf8.canonical(0), utf8.canonical(' '));
  EXPECT_TRUE(utf8.blank(0));
  EXPECT_TRUE(utf8.blank(' '));
  EXPECT_FALSE(utf8.blank(0xFF)) << "the no-break space is not erased away";
  EXPECT_NE(utf8.canonical(0xB0), utf8.canonical(0xB1));
  EXPECT_EQ(ascii.canonical(0xB0), ascii.canonical(0xB1)) << "both are #";
  EXPECT_TRUE(ascii.blank(0xFF));
  // A canonical code sends the same bytes and is not above the code itself, so 0 stands for itself
  // and also for 32.
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(utf8.bytes(utf8.canonical(c)), utf8.bytes(c)) << code;
    EXPECT_LE(utf8.canonical(c), c) << code;
  }
}

}  // namespace
}  // namespace gq::platform
