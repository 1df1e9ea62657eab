/*
 * Tests three formats that store cells with their own colours or fonts: ArtWorx, iCE Draw and
 * TundraDraw. Each test builds its files from shared pieces such as standardLevels() and kFont,
 * then passes a table to run(), which draws every case on a fresh canvas and checks cells and
 * notes. Malformed files are tried separately after the table, where ArtError is expected.
 */
#include <gtest/gtest.h>

#include <functional>

#include "gql/CellArt.h"
#include "gql/XBinArt.h"
#include "tools/ArtSupport.h"

namespace gq::test {
namespace {

std::string word(unsigned w) { return {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)}; }

// The sixteen standard colours as 6-bit levels, red, green, blue.
std::string standardLevels() {
  // Three levels to a colour, 48 in all, so colour c starts at index 3c; brown, colour 6, is 42,
  // 21, 0 at index 18.
  std::string levels;
  for (int level : {0, 0, 0, 0, 0, 42, 0, 42, 0, 0, 42, 42, 42, 0, 0, 42, 0, 42, 42, 21, 0, 42, 42, 42,
                    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63})
    levels += static_cast<char>(level);
  return levels;
}

// An ArtWorx palette: 64 EGA entries, the sixteen colours at the entries
// the attributes show.
std::string egaPalette(const std::string& sixteen) {
  std::string palette(192, '\0');
  // Colour c is stored at entries[c]: colour 6 is at entry 20 and colours 8 to 15 at 56 to 63.
  // Colour 9, for example, goes to entry 57, byte 171. The other entries stay zero.
  const int entries[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  for (int c = 0; c < 16; ++c) palette.replace(static_cast<std::size_t>(entries[c]) * 3, 3, sixteen.substr(c * 3, 3));
  return palette;
}

// One block of 4096 bytes, used as the font in both the ArtWorx and the iCE Draw files.
const std::string kFont(4096, '\x3C');

struct Case {
  const char* what;
  std::string file;
  std::function<void(ScreenData&)> expected;
  std::vector<std::string> notes;  // exactly these, in any order
};

// A template, so that it takes plain functions as well as the lambda that binds drawTundra's
// width.
template <typename Draw>
void run(Draw draw, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gql::Canvas canvas;
    gql::Notes notes;
    draw(c.file, canvas, notes);
    expectDrawn(canvas, notes, c.expected, c.notes);
    // expectDrawn finds each wanted note; the equal count then rules out an extra one, provided no
    // two wanted texts match the same line.
    EXPECT_EQ(notes.lines.size(), c.notes.size());
  }
}

TEST(ArtWorxArt, PaletteFontAndCells) {
  std::string custom = standardLevels();
  // Index 19 is the green level of colour 6, raised from 21 to 30.
  custom[3 * 6 + 1] = 30;  // brown made greener
  const std::string header = std::string(1, '\x01') + egaPalette(standardLevels()) + kFont;
  run(gql::drawArtWorx,
      {
          {"cells 80 a row, the font said", header + "A\x1E" "B\x4F" + repeated('x', 156) + "C\x07",
           [](ScreenData& s) {
             s.put(1, 1, 'A', 0x1E);
             s.put(1, 2, 'B', 0x4F);
             // The 156 bytes are 78 pairs, which with A and B fill the 80 columns, so C starts row
             // 2.
             s.text(1, 3, repeated('x', 78), 'x');
             s.put(2, 1, 'C', 0x07);
           },
           {"its own font is not kept"}},
          {"a palette of its own", std::string(1, '\x01') + egaPalette(custom) + kFont + "A\x06",
           [](ScreenData& s) { s.put(1, 1, 'A', 0x06); }, {"its own font is not kept", "its own palette is not kept"}},
          {"the top bit is a bright background", header + "A\x9E", [](ScreenData& s) { s.put(1, 1, 'A', 0x9E); },
           {"its own font is not kept", "1 cell has a bright background"}},
      });
  gql::Canvas canvas;
  gql::Notes notes;
  // The palette is whole, but the font breaks off after five bytes.
  EXPECT_THROW(gql::drawArtWorx(std::string(1, '\x01') + egaPalette(standardLevels()) + "short", canvas, notes),
               gql::ArtError);
}

TEST(IceDrawArt, RunsFontAndPaletteAtTheEnd) {
  // Four columns: a, then c three times in a run, then d on the next row.
  const std::string header = std::string("\x04" "1.4", 4) + word(0) + word(0) + word(3) + word(1);
  // The word 1 marks a run, the word 3 is its length, and c with 02h is the cell repeated. The
  // length of 10 is passed because the zero bytes would otherwise end the literal early.
  const std::string cells = std::string("a\x1F\x01\x00\x03\x00" "c\x02" "d\x4E", 10);
  std::string custom = standardLevels();
  // Changes the red level of colour 0 from 0 to 10.
  custom[0] = 10;
  run(gql::drawIceDraw,
      {
          {"plain cells and a run", header + cells + kFont + standardLevels(),
           [](ScreenData& s) {
             s.put(1, 1, 'a', 0x1F);
             s.text(1, 2, "ccc", 0x02);
             s.put(2, 1, 'd', 0x4E);
           },
           {"its own font is not kept"}},
          {"its own palette", header + cells + kFont + custom,
           [](ScreenData& s) {
             s.put(1, 1, 'a', 0x1F);
             s.text(1, 2, "ccc", 0x02);
             s.put(2, 1, 'd', 0x4E);
           },
           {"its own font is not kept", "its own palette is not kept"}},
          {"bright backgrounds", header + "z\xC7" + kFont + standardLevels(),
           [](ScreenData& s) { s.put(1, 1, 'z', 0xC7); }, {"its own font is not kept", "1 cell has a bright background"}},
      });
  gql::Canvas canvas;
  gql::Notes notes;
  // The size would do for a font and a palette; it is the version 2.0 that must be refused.
  EXPECT_THROW(gql::drawIceDraw("\x04" "2.0" + std::string(5000, '\0'), canvas, notes), gql::ArtError);
  // Without the 4096 font bytes and 48 palette bytes at the end the file is too short.
  EXPECT_THROW(gql::drawIceDraw(header + cells, canvas, notes), gql::ArtError);
}

// A zero byte, then red, green and blue: FFFF55h becomes 00 FF FF 55.
std::string rgb(std::uint32_t colour) {
  return {'\0', static_cast<char>(colour >> 16), static_cast<char>(colour >> 8 & 0xFF), static_cast<char>(colour & 0xFF)};
}

// Row and column follow the 01h as four bytes each, high byte first. Both count from zero, so
// position(2, 5) leads to row 3, column 6 of the screen.
std::string position(unsigned row, unsigned column) {
  std::string out = "\x01";
  for (unsigned v : {row, column})
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
  return out;
}

// Three glyphs use colours outside the sixteen, yet the note says 2: A00000h occurs twice and
// counts once.
TEST(TundraDrawArt, CommandsAndTheNearestOfTheSixteen) {
  const std::string header = "\x18TUNDRA24";
  // run() calls with three arguments, so the width of 80 is fixed here.
  auto tundra = [](std::string_view file, gql::Canvas& canvas, gql::Notes& notes) {
    gql::drawTundra(file, 80, canvas, notes);
  };
  run(tundra,
      {
          {"glyphs with a foreground, a background, both",
           header + "A" + "\x02" "B" + rgb(0xFFFF55) + "\x04" "C" + rgb(0x0000AA) + "\x06" "D" + rgb(0xAA0000) +
               rgb(0x00AA00) + position(2, 5) + "E",
           [](ScreenData& s) {
             // Command 02h changes the foreground, 04h the background and 06h both, and what is
             // not named carries over: B sets yellow (0Eh), C keeps it on blue (1Eh), D is red on
             // green (24h), and E keeps D's colours after the move.
             s.put(1, 1, 'A', 0x07);
             s.put(1, 2, 'B', 0x0E);
             s.put(1, 3, 'C', 0x1E);
             s.put(1, 4, 'D', 0x24);
             s.put(3, 6, 'E', 0x24);
           },
           {}},
          {"a colour outside the sixteen", header + "\x02" "F" + rgb(0xA00000) + "\x02" "G" + rgb(0xA00000) + "\x02" "H" + rgb(0x0000A0),
           [](ScreenData& s) { s.put(1, 1, 'F', 0x04); s.put(1, 2, 'G', 0x04); s.put(1, 3, 'H', 0x01); },
           {"2 colours outside the sixteen made the nearest of them"}},
          {"a bright background", header + "\x04" "b" + rgb(0x5555FF), [](ScreenData& s) { s.put(1, 1, 'b', 0x97); },
           {"1 cell has a bright background"}},
          {"glyphs that are command bytes, and the wrap", header + "\x02\x01" + rgb(0xAAAAAA) + repeated('w', 80),
           [](ScreenData& s) {
             // The byte after command 02h is a glyph even when it is 01h, itself a command
             // elsewhere. It and 80 w's make 81 cells, so the last wraps.
             s.put(1, 1, 0x01, 0x07);
             s.text(1, 2, repeated('w', 79), 0x07);
             s.put(2, 1, 'w', 0x07);
           },
           {}},
          {"cut short inside a command", header + "a\x06" "b", [](ScreenData& s) { s.put(1, 1, 'a', 0x07); },
           {"the art ends inside a TundraDraw command"}},
      });
  gql::Canvas canvas;
  gql::Notes notes;
  EXPECT_THROW(gql::drawTundra("\x18TUNDRA25", 80, canvas, notes), gql::ArtError);
}

}  // namespace
}  // namespace gq::test
