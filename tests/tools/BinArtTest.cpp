/*
 * Checks gql::drawBin and gql::drawXBin on files assembled in memory. The helpers bin() and xbin()
 * draw into a canvas of their own and return page 0 with the notes, while word() and xbinHeader()
 * lay out the binary header. Tests then compare cells, notes or both, and the last one also
 * expects ArtError for files that cannot be drawn.
 */
#include <gtest/gtest.h>

#include "gql/BinArt.h"
#include "gql/XBinArt.h"
#include "tools/ArtSupport.h"

namespace gq::test {
namespace {

// Low byte first: word(80) is 50h 00h. The braces make a string of exactly two characters, zero
// bytes included.
std::string word(unsigned w) { return {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)}; }

// An XBin header written out: the magic, width, height, font height, flags.
std::string xbinHeader(unsigned width, unsigned height, unsigned fontHeight, unsigned flags) {
  // The header is 5 + 2 + 2 + 1 + 1 = 11 bytes. In the flags the tests use 01h for a palette, 02h
  // for a font, 04h for compressed cells and 08h for non-blink mode.
  return std::string("XBIN\x1A", 5) + word(width) + word(height) + static_cast<char>(fontHeight) +
         static_cast<char>(flags);
}

struct Drawn {
  gql::PageCells page;
  gql::Notes notes;
};

// The same notes go to drawBin and then to page(), so a remark from either step reaches the test.
Drawn bin(const std::string& data, gql::BinSettings settings = {}) {
  gql::Canvas canvas;
  Drawn d;
  gql::drawBin(data, settings, canvas, d.notes);
  d.page = canvas.page(0, d.notes);
  return d;
}

Drawn xbin(const std::string& file) {
  gql::Canvas canvas;
  Drawn d;
  gql::drawXBin(file, canvas, d.notes);
  d.page = canvas.page(0, d.notes);
  return d;
}

TEST(BinArt, PairsRowByRow) {
  std::string data;
  for (int i = 0; i < 80; ++i) data += "A\x1E";
  // The 81st pair has no room in a row of 80 and must land at row 2, column 1.
  data += "B\x4F";
  ScreenData expected;
  expected.text(1, 1, repeated('A', 80), 0x1E);
  expected.put(2, 1, 'B', 0x4F);
  const Drawn d = bin(data);
  EXPECT_TRUE(sameCells(d.page, expected));
  EXPECT_TRUE(d.notes.lines.empty());
}

TEST(BinArt, WidthBlinkAndIceAndAnOddByte) {
  struct Case {
    const char* what;
    std::string data;
    gql::BinSettings settings;
    std::function<void(ScreenData&)> expected;
    const char* note;
  };
  // In the first case 82 bytes are 41 pairs, so one cell passes the width of 40 into row 2, and x
  // serves as both glyph and attribute. In the last, A pairs with B as its attribute (42h) and the
  // lone 07h is dropped with a note.
  const Case cases[] = {
      {"a width of 40", repeated('x', 82), {40, false},
       [](ScreenData& s) { s.text(1, 1, repeated('x', 40), 'x'); s.put(2, 1, 'x', 'x'); }, nullptr},
      {"the top bit blinks", "Q\x9F", {80, false}, [](ScreenData& s) { s.put(1, 1, 'Q', 0x9F); }, nullptr},
      {"with iCE colours it is a bright background", "Q\x9F", {80, true},
       [](ScreenData& s) { s.put(1, 1, 'Q', 0x9F); }, "1 cell has a bright background"},
      {"a last byte with no attribute", "AB\x07", {80, false}, [](ScreenData& s) { s.put(1, 1, 'A', 'B'); },
       "the last byte has no attribute"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Drawn d = bin(c.data, c.settings);
    ScreenData expected;
    c.expected(expected);
    EXPECT_TRUE(sameCells(d.page, expected));
    // A null note stands for a drawing that must make no remark at all.
    if (c.note) {
      EXPECT_TRUE(noted(d.notes, c.note));
    } else {
      EXPECT_TRUE(d.notes.lines.empty());
    }
  }
}

TEST(XBinArt, PlainAndCompressedRunsOfEachKind) {
  // 4x2 cells, compressed: two plain cells; 'c' repeated over three
  // attributes (across the row's end); attribute 4Eh over "de"; 'f' in 70h once.
  const std::string runs = std::string("\x01" "a\x1F" "b\x2F", 5) + std::string("\x42" "c\x01\x02\x03", 5) +
                           std::string("\x81\x4E" "de", 4) + std::string("\xC0" "f\x70", 3);
  // The top two bits of a run's first byte give its kind and the low six its length less one. So
  // 01h is 2 plain cells, 42h is one glyph with 3 attributes, 81h is one attribute with 2 glyphs,
  // and C0h is a single repeated cell: 2 + 3 + 2 + 1 = 8 cells.
  ScreenData expected;
  expected.put(1, 1, 'a', 0x1F);
  expected.put(1, 2, 'b', 0x2F);
  expected.put(1, 3, 'c', 0x01);
  expected.put(1, 4, 'c', 0x02);
  expected.put(2, 1, 'c', 0x03);
  expected.put(2, 2, 'd', 0x4E);
  expected.put(2, 3, 'e', 0x4E);
  expected.put(2, 4, 'f', 0x70);
  const Drawn compressed = xbin(xbinHeader(4, 2, 16, 0x04) + runs);
  EXPECT_TRUE(sameCells(compressed.page, expected));
  EXPECT_TRUE(compressed.notes.lines.empty());

  const std::string plain = "a\x1F" "b\x2F" "c\x01" "c\x02" "c\x03" "d\x4E" "e\x4E" "f\x70";
  // The same eight cells without flag 04h must give the same screen, which ties both decoders to
  // one expectation.
  const Drawn uncompressed = xbin(xbinHeader(4, 2, 16, 0) + plain);
  EXPECT_TRUE(sameCells(uncompressed.page, expected));

  // The longest run, 64 cells, and one of 16: a full row.
  ScreenData row;
  row.text(1, 1, repeated('-', 80), 0x0C);
  // FFh is a repeat of 63 + 1 = 64 cells and CFh one of 15 + 1 = 16, together 80.
  EXPECT_TRUE(sameCells(xbin(xbinHeader(80, 1, 16, 0x04) + "\xFF-\x0C" "\xCF-\x0C").page, row));
}

TEST(XBinArt, PaletteFontIceAndShortData) {
  std::string standard;
  for (int level : {0, 0, 0, 0, 0, 42, 0, 42, 0, 0, 42, 42, 42, 0, 0, 42, 0, 42, 42, 21, 0, 42, 42, 42,
                    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63})
    standard += static_cast<char>(level);
  std::string custom = standard;
  // Index 5 is the blue level of colour 1, lowered from 42 to 40: a small change in one level is
  // enough to count as another palette.
  custom[5] = 40;
  // 256 glyphs of 16 lines, one byte a line, to match the font height of 16 in the headers below.
  const std::string font(16 * 256, '\x55');

  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"the standard palette is no loss", xbinHeader(1, 1, 16, 0x01) + standard + "Z\x1E", {}},
      {"a palette of its own", xbinHeader(1, 1, 16, 0x01) + custom + "Z\x1E", {"its own palette is not kept"}},
      {"a font of its own", xbinHeader(1, 1, 16, 0x02) + font + "Z\x1E", {"its own font is not kept"}},
      {"non-blink mode", xbinHeader(1, 1, 16, 0x08) + "Z\x9E", {"1 cell has a bright background"}},
      {"cells that end early", xbinHeader(2, 1, 16, 0) + "Z\x1E", {"the cells end early: 1 of 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Drawn d = xbin(c.file);
    // Finding Z in the first cell proves that the 48 palette bytes or 4096 font bytes before it
    // were skipped in full.
    EXPECT_EQ(d.page[0], 'Z');
    for (const std::string& n : c.notes) EXPECT_TRUE(noted(d.notes, n));
    if (c.notes.empty()) {
      EXPECT_TRUE(d.notes.lines.empty());
    }
  }
  gql::Canvas canvas;
  gql::Notes notes;
  EXPECT_THROW(gql::drawXBin("XBIX\x1A" "0000000", canvas, notes), gql::ArtError);
  // Flag 02h promises a font of 4096 bytes, but five follow.
  EXPECT_THROW(gql::drawXBin(xbinHeader(1, 1, 16, 0x02) + "short", canvas, notes), gql::ArtError);
}

}  // namespace
}  // namespace gq::test
