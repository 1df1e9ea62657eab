/*
 * Checks how SAUCE records are read and written, and how makePage turns art files into one page of
 * cells. sauceRecord builds a record byte by byte without gql::encodeSauce, so reader and writer
 * are each held against the same layout. The MakePage tests put a file together as art, a 1Ah end
 * byte and such a record, and most pass it through make, which returns cells, notes and kind
 * together. Expected pages are drawn into a ScreenData and compared with sameCells. Tests that
 * count the notes fail on an added note even when the cells are right.
 */
#include <gtest/gtest.h>

#include "gql/MakePage.h"
#include "gql/Sauce.h"
#include "gql/XBinArt.h"
#include "tools/ArtSupport.h"

namespace gq::test {
namespace {

// A SAUCE record written field by field as the format lays it out.
std::string sauceRecord(std::uint8_t dataType, std::uint8_t fileType, unsigned width, unsigned height,
                        std::uint8_t flags, const std::string& font = "IBM VGA", std::uint8_t comments = 0,
                        std::uint32_t fileSize = 10000) {
  // The id and version take 7 bytes and the whole record 128: 7 + 35 + 20 + 20 + 8 up to the date,
  // 16 for the numbers, 22 for the font. A field of the wrong length would shift those after it.
  std::string r = "SAUCE00";
  r += "A Title" + std::string(28, ' ');   // title, 35
  r += "Someone" + std::string(13, ' ');   // author, 20
  r += std::string(20, ' ');               // group, 20
  r += "20240131";                         // date
  // Low byte first: 10000 is 2710h and gives 10 27 00 00. The shift binds tighter than the &.
  for (int shift = 0; shift < 32; shift += 8) r += static_cast<char>(fileSize >> shift & 0xFF);
  r += static_cast<char>(dataType);
  r += static_cast<char>(fileType);
  r += {static_cast<char>(width & 0xFF), static_cast<char>(width >> 8)};
  r += {static_cast<char>(height & 0xFF), static_cast<char>(height >> 8)};
  r += std::string(4, '\0');               // TInfo3, TInfo4
  r += static_cast<char>(comments);
  r += static_cast<char>(flags);
  // Filled up with zeros, not spaces. The name may have at most 22 characters: the subtraction is
  // unsigned, so a longer one would wrap to a huge count and make std::string throw.
  r += font + std::string(22 - font.size(), '\0');
  return r;
}

TEST(Sauce, ReadFromTheEndAndTakenOff) {
  // One comment line of 64 bytes after its mark, matching the count of 1 in the record. The block,
  // the record and the 1Ah before them must all be gone from the content.
  const std::string comment = "COMNT" + std::string(64, 'c');
  const std::string file = "art\x1A" + comment + sauceRecord(1, 1, 132, 50, 0x01, "IBM VGA", 1);
  const gql::SauceSplit split = gql::splitSauce(file);
  ASSERT_TRUE(split.sauce);
  EXPECT_EQ(split.content, "art");
  EXPECT_EQ(split.sauce->title, "A Title");
  EXPECT_EQ(split.sauce->author, "Someone");
  EXPECT_EQ(split.sauce->date, "20240131");
  EXPECT_EQ(split.sauce->fileSize, 10000u);
  EXPECT_EQ(split.sauce->width(), 132);
  EXPECT_EQ(split.sauce->tinfo2, 50);
  EXPECT_TRUE(split.sauce->iceColours());
  EXPECT_FALSE(split.sauce->otherFont());

  EXPECT_FALSE(gql::splitSauce("no record here").sauce);
  EXPECT_EQ(gql::splitSauce("no record here").content, "no record here");
  // BIN: the width is twice the file type.
  EXPECT_EQ(gql::splitSauce(sauceRecord(5, 20, 0, 0, 0)).sauce->width(), 40);
  EXPECT_TRUE(gql::splitSauce(sauceRecord(1, 1, 80, 25, 0, "Amiga Topaz 1")).sauce->otherFont());
  EXPECT_TRUE(gql::splitSauce(sauceRecord(1, 1, 80, 25, 0, "IBM VGA 850")).sauce->otherFont());
  EXPECT_FALSE(gql::splitSauce(sauceRecord(1, 1, 80, 25, 0, "IBM EGA43")).sauce->otherFont());
}

TEST(Sauce, WrittenAsTheFormatLaysItOut) {
  gql::Sauce s;
  s.title = "A Title";
  s.author = "Someone";
  s.date = "20240131";
  s.fileSize = 10000;
  s.dataType = 1;
  s.fileType = 1;
  s.tinfo1 = 132;
  s.tinfo2 = 50;
  s.flags = 0x01;
  s.font = "IBM VGA";
  // Compares the whole record, so the padding counts too: group is left unset here and must still
  // come out as 20 spaces.
  EXPECT_EQ(gql::encodeSauce(s), sauceRecord(1, 1, 132, 50, 0x01));
}

struct Made {
  gql::PageCells page;
  gql::Notes notes;
  gql::ArtKind kind;
};

Made make(const std::string& name, const std::string& bytes, gql::MakeOptions options = {}) {
  Made m;
  const gql::MadePage made = gql::makePage(name, bytes, options, m.notes);
  m.page = made.cells;
  m.kind = made.kind;
  return m;
}

TEST(MakePage, TheSauceRecordGivesWidthAndIceAndIsNeverDrawn) {
  // Without a record the art wraps at 80; a record of width 40 wraps it there.
  const std::string art = repeated('x', 41);
  ScreenData at80, at40;
  at80.text(1, 1, art, 7);
  at40.text(1, 1, repeated('x', 40), 7);
  at40.put(2, 1, 'x', 7);
  EXPECT_TRUE(sameCells(make("a.ans", art).page, at80));
  const Made wrapped = make("a.ans", art + "\x1A" + sauceRecord(1, 1, 40, 2, 0));
  EXPECT_TRUE(sameCells(wrapped.page, at40));
  EXPECT_TRUE(wrapped.notes.lines.empty());

  const Made ice = make("a.ans", "\x1B[5;41mZ\x1A" + sauceRecord(1, 1, 80, 1, 0x01));
  // Byte 1 is the attribute of the first cell: 80h for blink, 40h for the red background of 41 and
  // 7 for the default foreground make C7h. The flag of the record turns the top bit into
  // brightness, hence the note; without a record the same escape is plain blinking and brings
  // none.
  EXPECT_EQ(ice.page[1], 0xC7);
  EXPECT_TRUE(noted(ice.notes, "1 cell has a bright background"));
  EXPECT_TRUE(make("a.ans", "\x1B[5;41mZ").notes.lines.empty());

  const Made topaz = make("a.ans", "Z\x1A" + sauceRecord(1, 1, 80, 1, 0, "Amiga Topaz 1"));
  EXPECT_TRUE(noted(topaz.notes, "drawn for the font \"Amiga Topaz 1\""));
}

// A 1Ah before the end FileSize gives is a glyph; at that end, or with no
// record, it ends the art.
TEST(MakePage, TheEndOfFileByteWithinFileSizeIsArt) {
  auto record = [](std::uint32_t fileSize) { return sauceRecord(1, 1, 80, 1, 0, "IBM VGA", 0, fileSize); };
  struct Case {
    const char* what;
    std::string bytes;
    std::string row;
  };
  // Offsets count from 0. In A 1A B C 1A the first end byte is at 1 and the second at 4, so
  // FileSize 4 makes the first a glyph and the second the end, while FileSize 1 ends the art at
  // the first. The literals are split after \x1A because B and C are hex digits and would be read
  // as part of the escape.
  const Case cases[] = {
      {"no record", "A\x1A" "BC", "A"},
      {"within FileSize", "A\x1A" "BC\x1A" + record(4), "A\x1A" "BC"},
      {"FileSize ends before it", "A\x1A" "BC\x1A" + record(1), "A"},
      {"FileSize 0 says nothing", "A\x1A" "BC\x1A" + record(0), "A"},
      {"the last byte of the art, no end byte after it", "AB\x1A" + record(3), "AB\x1A"},
      {"an end byte after the art", "AB\x1A" + record(2), "AB"},
  };
  for (const Case& c : cases) {
    for (const char* name : {"a.ans", "a.txt"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + name);
      ScreenData expected;
      expected.text(1, 1, c.row, 7);
      gql::MakeOptions options;
      // The kind is set from the name because the record, which says ANSI, would otherwise win
      // over .txt, and both rounds would then test the ANSI reader.
      options.kind = gql::artKindOfName(name);
      const Made made = make(name, c.bytes, options);
      EXPECT_TRUE(sameCells(made.page, expected));
      EXPECT_TRUE(made.notes.lines.empty());
    }
  }
}

TEST(MakePage, TheKindFromOptionNameRecordOrContent) {
  // Split after \x04, as the 1 is a hex digit and would turn the first byte into 41h.
  const std::string iceDraw = "\x04" "1.4" + std::string(8 + 4096 + 48, '\0');
  struct Case {
    const char* what;
    std::string name, bytes;
    std::optional<gql::ArtKind> option;
    gql::ArtKind kind;
  };
  // The rows also fix which source wins: the option beats name and contents, magic bytes and a
  // record each beat the name, and escapes turn even a .txt into ANSI art unless the option says
  // text. A name that says nothing leaves it to the record or the contents. The XBin bytes are
  // given with their length, 13, since a plain literal would end at its first zero.
  const Case cases[] = {
      {"by extension", "a.ANS", "x", {}, gql::ArtKind::Ansi},
      {"by extension, any case", "a.bin", "x\x07", {}, gql::ArtKind::Bin},
      {"XBin", "a.xb", std::string("XBIN\x1A\x01\0\x01\0\x10\0Zz", 13), {}, gql::ArtKind::XBin},
      {"text", "a.txt", "x", {}, gql::ArtKind::Text},
      {"text that holds escapes", "a.txt", "\x1B[31mx", {}, gql::ArtKind::Ansi},
      {"text said, escapes and all", "a.txt", "\x1B[31mx", gql::ArtKind::Text, gql::ArtKind::Text},
      {"the option first", "a.ans", "x", gql::ArtKind::Text, gql::ArtKind::Text},
      {"the record of a name that says nothing", "a.dat", "x\x07\x1A" + sauceRecord(5, 40, 0, 0, 0), {},
       gql::ArtKind::Bin},
      {"escapes in a name that says nothing", "stdin", "\x1B[31mx", {}, gql::ArtKind::Ansi},
      {"plain bytes in a name that says nothing", "-", "x", {}, gql::ArtKind::Text},
      {"the record before the name", "a.txt", "x\x07\x1A" + sauceRecord(5, 40, 0, 0, 0), {}, gql::ArtKind::Bin},
      {"the record's ASCII is text", "a.ans", "x\x1A" + sauceRecord(1, 0, 80, 1, 0), {}, gql::ArtKind::Text},
      {"the magic bytes before the name", "a.ans", std::string("XBIN\x1A\x01\0\x01\0\x10\0Zz", 13), {},
       gql::ArtKind::XBin},
      {"a few glyphs below 20h are art", "a.ans", "\x03 hearts, \x04 diamonds, \x05 clubs, \x06 spades\r\n", {}, gql::ArtKind::Ansi},
      {"PCBoard by extension", "a.PCB", "x", {}, gql::ArtKind::PcBoard},
      {"Avatar by extension", "a.avt", "x", {}, gql::ArtKind::Avatar},
      {"ArtWorx by extension", "a.adf", std::string(1 + 192 + 4096, '\0'), {}, gql::ArtKind::ArtWorx},
      {"iCE Draw by extension", "a.idf", iceDraw, {}, gql::ArtKind::IceDraw},
      {"TundraDraw by extension", "a.tnd", "\x18TUNDRA24", {}, gql::ArtKind::Tundra},
      {"PCBoard by record", "a.ans", "x\x1A" + sauceRecord(1, 4, 80, 1, 0), {}, gql::ArtKind::PcBoard},
      {"Avatar by record", "a.ans", "x\x1A" + sauceRecord(1, 5, 80, 1, 0), {}, gql::ArtKind::Avatar},
      {"TundraDraw by record", "a.ans", "\x18TUNDRA24x\x1A" + sauceRecord(1, 8, 80, 1, 0), {}, gql::ArtKind::Tundra},
      {"TundraDraw by its first bytes", "a.ans", "\x18TUNDRA24x", {}, gql::ArtKind::Tundra},
      {"iCE Draw by its first bytes", "a.dat", iceDraw, {}, gql::ArtKind::IceDraw},
      {"@X codes in a name that says nothing", "-", "@X1Fhello", {}, gql::ArtKind::PcBoard},
      {"Avatar codes in a name that says nothing", "-", "\x16\x01\x1Fhello", {}, gql::ArtKind::Avatar},
      {"a binary file read as text when the option says so", "a.wav", std::string(64, '\0'), gql::ArtKind::Text,
       gql::ArtKind::Text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gql::MakeOptions options;
    options.kind = c.option;
    EXPECT_EQ(make(c.name, c.bytes, options).kind, c.kind);
  }
}

// A file that is no art read and not text is refused, naming what is read.
TEST(MakePage, BinaryFilesAreRefused) {
  std::string sound = "RIFF\x24\x08\0\0WAVEfmt ";
  for (int i = 0; i < 200; ++i) sound += static_cast<char>(i % 3 == 0 ? 0x80 : i % 7);
  struct Case {
    const char* what;
    std::string name, bytes;
    std::string error;
  };
  std::string random;  // as compressed data is
  // A fixed start value gives the same bytes on every run. The unsigned product wraps by rule, and
  // bits 16 to 23 are taken because the lowest bits of such a generator repeat after a few steps.
  for (unsigned i = 0, x = 12345; i < 4096; ++i) random += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  const Case cases[] = {
      {"random bytes named as a picture", "a.png", random, "neither text nor art gql reads"},
      {"sound with a name that says nothing", "a.wav", sound, "neither text nor art gql reads (ANSI art, PCBoard, Avatar, BIN, XBin, ArtWorx, iCE Draw, TundraDraw)"},
      {"zeros named as ANSI art", "a.ans", "AB" + std::string(40, '\0'), "neither text nor art gql reads"},
      {"a program named as text", "a.txt", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16),
       "neither text nor art gql reads"},
      {"a record that says audio", "a.ans", "x\x1A" + sauceRecord(4, 1, 0, 0, 0),
       "its SAUCE record says it is audio, not art gql reads (ANSI art"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gql::Notes notes;
    try {
      gql::makePage(c.name, c.bytes, {}, notes);
      ADD_FAILURE() << "not refused";
    } catch (const gql::ArtError& e) {
      // rfind from position 0 can match at the start alone, so the message must begin with
      // c.error; what follows it is left open, which lets most rows give a shortened text.
      EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
    }
  }
}

TEST(MakePage, EachFormatByItsName) {
  struct Case {
    const char* word;
    gql::ArtKind kind;
  };
  const Case cases[] = {{"pcboard", gql::ArtKind::PcBoard}, {"avt", gql::ArtKind::Avatar},
                        {"ArtWorx", gql::ArtKind::ArtWorx}, {"icedraw", gql::ArtKind::IceDraw},
                        {"tundra", gql::ArtKind::Tundra},   {"xbin", gql::ArtKind::XBin}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(gql::artKindNamed(c.word), c.kind);
  }
  EXPECT_FALSE(gql::artKindNamed("gif"));
  // The 1Ah rule holds for PCBoard art too.
  ScreenData expected;
  expected.text(1, 1, "A\x1A" "B", 0x1E);
  // FileSize 7 covers @X1E, A, 1Ah and B. The first 1Ah, at offset 5, is therefore a glyph, and
  // the second, at offset 7, ends the art. @X1E sets the attribute and takes no cell.
  EXPECT_TRUE(sameCells(make("a.pcb", "@X1EA\x1A" "B\x1A" + sauceRecord(1, 4, 80, 1, 0, "IBM VGA", 0, 7)).page, expected));
}

TEST(MakePage, AnsiArtInUtf8AndLinesWiderThanTheArt) {
  // UTF-8 without a record is read as UTF-8; with a record it is code page 437.
  const std::string utf8 = "\x1B[1;33m\u2554\u2550\u2557";
  ScreenData frame;
  frame.put(1, 1, 0xC9, 0x0E);
  frame.put(1, 2, 0xCD, 0x0E);
  frame.put(1, 3, 0xBB, 0x0E);
  const Made decoded = make("a.ans", utf8);
  EXPECT_TRUE(sameCells(decoded.page, frame));
  EXPECT_TRUE(decoded.notes.lines.empty());
  ScreenData bytes;
  // The escape sequence is 7 bytes long and sets 0Eh. Each of the three characters is 3 bytes in
  // UTF-8, so read as code page 437 they fill 9 cells instead of 3.
  for (int i = 0; i < 9; ++i) bytes.put(1, 1 + i, static_cast<std::uint8_t>(utf8[7 + i]), 0x0E);
  EXPECT_TRUE(sameCells(make("a.ans", utf8 + "\x1A" + sauceRecord(1, 1, 80, 1, 0)).page, bytes));
  gql::MakeOptions cp437;
  cp437.text.encoding = gql::TextEncoding::Cp437;
  EXPECT_TRUE(sameCells(make("a.ans", utf8, cp437).page, bytes));

  // Lines of 100 wrap at 80 and say so; --width 101 cuts them instead (at
  // 100 the line end after a full row would leave an empty row).
  const std::string wide = repeated('a', 100) + "\r\n" + repeated('b', 100) + "\r\n";
  const Made wrapped = make("wide.ans", wide);
  // The 100 a's fill row 1 and 20 cells of row 2, so the b's start on row 3. With width 101 each
  // line keeps to one row, the b's come second, and what lies past column 80 is lost.
  EXPECT_EQ(wrapped.page[cellOffset(2, 1)], 'a');
  EXPECT_EQ(wrapped.page[cellOffset(3, 1)], 'b');
  EXPECT_TRUE(noted(wrapped.notes, "2 lines run past column 80 and wrap onto the next row"));
  gql::MakeOptions width;
  width.width = 101;
  const Made cut = make("wide.ans", wide, width);
  EXPECT_EQ(cut.page[cellOffset(2, 1)], 'b');
  EXPECT_TRUE(noted(cut.notes, "columns 81 to 100 cut off"));
  EXPECT_EQ(cut.notes.lines.size(), 1u);
}

TEST(MakePage, TallArtAndTheOffset) {
  std::string art;
  for (int row = 1; row <= 40; ++row) art += "row " + std::to_string(row) + "\r\n";
  gql::MakeOptions options;
  options.offset = 10;
  const Made kept = make("tall.ans", art, options);
  ScreenData expected;
  // An offset of 10 puts art row 11 on page row 1, and the 25 rows of the page end at 35. The last
  // line end opens a row 41 that holds nothing, and the notes stop at 40.
  for (int row = 11; row <= 35; ++row) expected.text(row - 10, 1, "row " + std::to_string(row), 7);
  EXPECT_TRUE(sameCells(kept.page, expected));
  EXPECT_TRUE(noted(kept.notes, "rows 1 to 10 cut off above the page (it keeps rows 11 to 35)"));
  EXPECT_TRUE(noted(kept.notes, "rows 36 to 40 cut off below the page"));
  EXPECT_EQ(kept.notes.lines.size(), 2u);
}

}  // namespace
}  // namespace gq::test
