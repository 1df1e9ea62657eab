/*
 * Draws text onto a canvas with gql::drawText and compares the resulting page, cell by cell, with
 * a screen built by hand. The helper text() runs the whole path from bytes to page and gathers the
 * notes on the way, so a test can check both what is drawn and what is reported as lost or
 * replaced.
 */
#include <gtest/gtest.h>

#include "gql/TextArt.h"
#include "tools/ArtSupport.h"

namespace gq::test {
namespace {

using gql::TextEncoding;

struct Drawn {
  gql::PageCells page;
  gql::Notes notes;
};

// The canvas starts out filled with blanks in the text's own colours. Drawing and taking the page
// write to the same notes, so d.notes is complete only after both.
Drawn text(const std::string& bytes, gql::TextSettings settings = {}) {
  gql::Canvas canvas({' ', settings.attr, settings.brightBackground});
  Drawn d;
  gql::drawText(bytes, settings, canvas, d.notes);
  d.page = canvas.page(0, d.notes);
  return d;
}

// A double frame around é, as code page 437 codes.
ScreenData framedE(std::uint8_t attr = 0x07) {
  ScreenData s(' ', attr);
  // 82h is é in code page 437; the bytes around it are the double frame.
  const std::uint8_t rows[3][3] = {{0xC9, 0xCD, 0xBB}, {0xBA, 0x82, 0xBA}, {0xC8, 0xCD, 0xBC}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) s.put(r + 1, c + 1, rows[r][c], attr);
  return s;
}

TEST(TextArt, BothEncodings) {
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding encoding;
  };
  // LF, CR LF and CR alone each end a row, and a missing last line end changes nothing. C9h
  // followed by CDh is not valid UTF-8, which lets the bytes of code page 437 be told apart.
  const Case cases[] = {
      {"UTF-8, found out", "╔═╗\n║é║\n╚═╝\n", TextEncoding::Detect},
      {"UTF-8 with a byte order mark and CR LF", "\xEF\xBB\xBF╔═╗\r\n║é║\r\n╚═╝", TextEncoding::Detect},
      {"UTF-8, said", "╔═╗\r║é║\r╚═╝", TextEncoding::Utf8},
      {"code page 437, found out", "\xC9\xCD\xBB\n\xBA\x82\xBA\n\xC8\xCD\xBC\n", TextEncoding::Detect},
      {"code page 437, said", "\xC9\xCD\xBB\n\xBA\x82\xBA\n\xC8\xCD\xBC", TextEncoding::Cp437},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Drawn d = text(c.bytes, {c.encoding, 0x07, false});
    EXPECT_TRUE(sameCells(d.page, framedE()));
    EXPECT_TRUE(d.notes.lines.empty());
  }
  // UTF-8 read as code page 437: each byte its glyph.
  ScreenData raw;
  raw.put(1, 1, 0xC3, 7);
  raw.put(1, 2, 0xA9, 7);
  EXPECT_TRUE(sameCells(text("é", {TextEncoding::Cp437, 0x07, false}).page, raw));
}

TEST(TextArt, TabsCutsColoursAndCharactersWithNoGlyph) {
  {
    // A tab after column 1 moves to column 9, the next stop of eight. The byte 1Ah ends the text.
    ScreenData s;
    s.put(1, 1, 'a', 7);
    s.put(1, 9, 'b', 7);
    s.put(2, 1, 'c', 7);
    EXPECT_TRUE(sameCells(text("a\tb\nc\x1Aignored").page, s));
  }
  {
    // The 31 line feeds after the first row put the last word on row 32, below the 25 that fit.
    const Drawn d = text(repeated('L', 90) + "\n" + std::string(30, '\n') + "end");
    ScreenData s;
    s.text(1, 1, repeated('L', 80), 7);
    EXPECT_TRUE(sameCells(d.page, s));
    EXPECT_TRUE(noted(d.notes, "columns 81 to 90 cut off"));
    EXPECT_TRUE(noted(d.notes, "row 32 cut off below the page"));
  }
  {
    // The page takes the colours of the text.
    const Drawn d = text("╔═╗\n║é║\n╚═╝", {TextEncoding::Detect, 0x1E, false});
    EXPECT_TRUE(sameCells(d.page, framedE(0x1E)));
    EXPECT_TRUE(d.notes.lines.empty());
  }
  {
    // The euro sign's three bytes become one question mark, and so does the stray byte FFh, which
    // cannot occur in UTF-8.
    const Drawn d = text("a€b\xFF", {TextEncoding::Utf8, 0x07, false});
    ScreenData s;
    s.text(1, 1, "a?b?", 7);
    EXPECT_TRUE(sameCells(d.page, s));
    EXPECT_TRUE(noted(d.notes, "1 character has no code page 437 glyph"));
    EXPECT_TRUE(noted(d.notes, "1 byte is not UTF-8"));
  }
  {
    // 80 x 25 = 2000: the blank cells count too, since they carry the same attribute.
    const Drawn d = text("hi", {TextEncoding::Detect, 0x9E, true});
    EXPECT_TRUE(noted(d.notes, "2000 cells have a bright background"));
  }
}

}  // namespace
}  // namespace gq::test
