/*
 * Builds small PSF fonts of both versions in memory, writes them to a temporary directory, plain
 * or gzipped, and checks what loadPsfFont makes of them. Since each glyph's bytes repeat its
 * number, a row read back tells which glyph a code received. With no Unicode table codes take
 * glyphs by number; with one, by the character each code stands for. The last test expects a
 * FontError with an exact text for each unusable file.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/raster/FontFile.h"
#include "platform/raster/PsfFont.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

using platform::Font;
using platform::FontError;
using platform::loadPsfFont;

// Hand-made fonts: glyph n has every row the byte n.
std::string psf1(int mode, int height, int count, const std::vector<std::uint8_t>& table = {}) {
  // The PSF1 header is two magic bytes, the mode and the height. The mode is not derived from the
  // other arguments: a caller passing 512 glyphs must set bit 0, and one passing a table bit 1.
  std::string f = {'\x36', '\x04', static_cast<char>(mode), static_cast<char>(height)};
  // The cast keeps the low byte, so in a font of 512 glyphs number 256 is filled with 0 again.
  for (int n = 0; n < count; ++n) f.append(static_cast<std::size_t>(height), static_cast<char>(n));
  f.append(table.begin(), table.end());
  return f;
}

// Appends a word with its low byte first, as PSF2 stores its numbers: 32 becomes 20 00 00 00.
void word(std::string& s, std::uint32_t w) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((w >> (8 * i)) & 0xFF);
}

std::string psf2(std::uint32_t count, std::uint32_t height, std::uint32_t width, const std::string& table = {}) {
  // The four magic bytes and the seven words after them make up the 32 bytes that the second word
  // gives as the header's size. The order of the words is fixed by the format.
  std::string f = "\x72\xb5\x4a\x86";
  word(f, 0);
  word(f, 32);
  // The flag announces a Unicode table after the glyphs, so it must be set exactly when one is
  // appended.
  word(f, table.empty() ? 0 : 1);
  word(f, count);
  // Rows are padded to whole bytes: a width of 8 gives 15 / 8 = 1 byte, a width of 9 gives 16 / 8
  // = 2.
  const std::uint32_t rowBytes = (width + 7) / 8;
  word(f, height * rowBytes);
  word(f, height);
  word(f, width);
  for (std::uint32_t n = 0; n < count; ++n) f.append(height * rowBytes, static_cast<char>(n));
  return f + table;
}

std::string gzipped(const TempDir& dir, const std::string& name, const std::string& bytes) {
  const std::string path = (dir.path() / name).string();
  gzFile out = gzopen(path.c_str(), "wb");
  gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
  // Closing writes out what zlib still holds, so the file is complete only after this.
  gzclose(out);
  return path;
}

TEST(PsfFont, TheConsoleFontHasItsGlyphsInCodePage437Order) {
  ConsoleFontFile file;
  ASSERT_TRUE(file.usable()) << platform::kConsoleFontPath << " is missing or not the PSF1 8x16 font";
  // A glyph row has 16 bits with the leftmost pixel in bit 15, so the file's row of eight pixels
  // is shifted up by 8 to compare.
  const Font font = loadPsfFont(platform::kConsoleFontPath);
  EXPECT_EQ(font.width(), 8);
  EXPECT_EQ(font.height(), 16);
  // Its Unicode table names each code's own character, so every code keeps its glyph.
  for (int code = 0; code < 256; ++code)
    for (int r = 0; r < 16; ++r)
      ASSERT_EQ(font.glyph(static_cast<std::uint8_t>(code))[r], file.row(static_cast<std::uint8_t>(code), r) << 8)
          << "code " << code << " row " << r;
}

TEST(PsfFont, PlainAndCompressedFontsOfBothVersions) {
  TempDir dir;
  struct Case {
    std::string name, bytes;
    bool compress;
    int width, height;
  };
  // Fonts with more than 256 glyphs, here 300 and 512, are accepted too, and the codes then take
  // the first 256.
  const Case cases[] = {
      {"v1.psf", psf1(0, 16, 256), false, 8, 16},      {"v1.psf.gz", psf1(0, 16, 256), true, 8, 16},
      {"v1-512.psf", psf1(1, 16, 512), false, 8, 16}, {"v2.psf", psf2(256, 16, 8), false, 8, 16},
      {"v2.psf.gz", psf2(300, 16, 8), true, 8, 16},   {"v1-14.psf", psf1(0, 14, 256), false, 8, 14},
      {"v2-8.psf", psf2(256, 8, 8), false, 8, 8},     {"v2-9x32.psf", psf2(256, 32, 9), false, 9, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.compress ? gzipped(dir, c.name, c.bytes) : dir.write(c.name, c.bytes).string();
    // In the font nine pixels wide, glyph 196 has the row bytes C4 C4, which must come back as
    // C480h. The last row is the one checked, so a wrong row size or height would show.
    const Font font = loadPsfFont(path);
    EXPECT_EQ(font.width(), c.width);
    EXPECT_EQ(font.height(), c.height);
    // Every byte of glyph n is n: nine pixels wide, the second byte gives its top bit alone.
    for (int code : {0, 1, 65, 196, 255})
      EXPECT_EQ(font.glyph(static_cast<std::uint8_t>(code))[c.height - 1],
                code << 8 | (c.width == 9 ? code & 0x80 : 0));
  }
}

TEST(PsfFont, AUnicodeTablePlacesEachCodesCharacter) {
  // Glyph 3 is named U+2500 (the code page's C4h) and 'A', glyph 200 U+00E9
  // (82h); glyph 7 names only a sequence, which names nothing; the others
  // name U+E000 + their number, which no code has.
  std::vector<std::uint8_t> table1;
  // PSF1 tables hold 16-bit values, low byte first. FFFFh ends a glyph's entry and FFFEh starts a
  // sequence.
  auto ucs2 = [&table1](std::uint16_t u) {
    table1.push_back(static_cast<std::uint8_t>(u & 0xFF));
    table1.push_back(static_cast<std::uint8_t>(u >> 8));
  };
  for (int g = 0; g < 256; ++g) {
    if (g == 3) ucs2(0x2500), ucs2('A');
    if (g == 7) ucs2(0xFFFE), ucs2('B');
    if (g == 200) ucs2(0x00E9);
    if (g != 3 && g != 7) ucs2(static_cast<std::uint16_t>(0xE000 + g));
    ucs2(0xFFFF);
  }
  std::string table2;
  // The same table in PSF2 form: characters in UTF-8, FFh to end an entry, FEh to start a
  // sequence.
  for (int g = 0; g < 256; ++g) {
    // The literal is split because A is a hex digit and would otherwise be read as part of the
    // escape before it.
    if (g == 3) table2 += "\xE2\x94\x80" "A";
    if (g == 7) table2 += "\xFE" "B";
    if (g == 200) table2 += "\xC3\xA9";
    // U+E000 + g in three bytes of UTF-8: for g = 200, U+E0C8, they are EE 83 88.
    if (g != 3 && g != 7) table2 += "\xEE" + std::string(1, static_cast<char>(0x80 + g / 64)) +
                                    std::string(1, static_cast<char>(0x80 + g % 64));
    table2 += '\xFF';
  }
  TempDir dir;
  for (const std::string& path :
       {dir.write("t1.psf", psf1(2, 16, 256, table1)).string(), dir.write("t2.psf", psf2(256, 16, 8, table2)).string()}) {
    SCOPED_TRACE(path);
    const Font font = loadPsfFont(path);
    EXPECT_EQ(font.glyph(0xC4)[0], 3 << 8);
    EXPECT_EQ(font.glyph('A')[0], 3 << 8);
    EXPECT_EQ(font.glyph(0x82)[0], 200 << 8);
    // A character the table does not name is blank, whatever glyph has its number.
    for (std::uint8_t code : std::initializer_list<std::uint8_t>{'B', 'C', 0x00, 0x03, 0xFF})
      EXPECT_EQ(font.glyph(code)[0], 0) << int(code);
  }
}

TEST(PsfFont, FontsTheTextModeCannotUseAreRefused) {
  TempDir dir;
  struct Case {
    std::string name, bytes, message;
  };
  // Heights 7 and 33 and widths 7 and 10 each lie one step outside what is accepted. The cut file
  // keeps 2000 of its 4 + 256 * 16 = 4100 bytes, so its header is whole but its glyphs are not.
  const Case cases[] = {
      {"few.psf", psf2(128, 16, 8), "has 128 glyphs; code page 437 needs 256"},
      {"tall.psf", psf1(0, 33, 256), "has glyphs of 8x33 pixels; the text mode takes 8 or 9 by 8 to 32"},
      {"short.psf", psf2(256, 7, 8), "has glyphs of 8x7 pixels; the text mode takes 8 or 9 by 8 to 32"},
      {"wide.psf", psf2(256, 16, 10), "has glyphs of 10x16 pixels; the text mode takes 8 or 9 by 8 to 32"},
      {"narrow.psf", psf2(256, 16, 7), "has glyphs of 7x16 pixels; the text mode takes 8 or 9 by 8 to 32"},
      {"text.psf", "hello, world", "is not a PSF font"},
      {"cut.psf", psf1(0, 16, 256).substr(0, 2000), "is cut short or damaged"},
      {"empty.psf", "", "is not a PSF font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write(c.name, c.bytes).string();
    try {
      loadPsfFont(path);
      ADD_FAILURE() << "accepted";
    } catch (const FontError& e) {
      EXPECT_EQ(std::string(e.what()), path + " " + c.message);
    }
  }
  // Kept out of the table because this message has the path in its middle, not at its start.
  try {
    loadPsfFont(dir.path() / "none.psf");
    ADD_FAILURE() << "accepted";
  } catch (const FontError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot open the font " + (dir.path() / "none.psf").string() +
                                         ": No such file or directory");
  }
}

}  // namespace
}  // namespace gq::test
