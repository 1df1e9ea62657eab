/*
 * Draws text screens with Raster and compares the pictures, pixel by pixel, with glyphs read
 * independently through RenderedFont and ConsoleFontFile. A test fills a ScreenData with
 * characters and attributes, passes its visible cells to a Raster made from a font and a cell
 * width, and checks colour numbers in the resulting Picture. Blinking and the cursor are drawn
 * over a finished picture, so those tests start from a full screen. The last tests check the
 * 32-bit drawing against such pictures, and the forecast of which blinking cells look alike in
 * both phases.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/raster/CgaColours.h"
#include "platform/raster/FontFile.h"
#include "platform/raster/PsfFont.h"
#include "platform/raster/Raster.h"
#include "support/ScreenData.h"

namespace gq::test {
namespace {

using platform::CursorShape;
using platform::CursorState;
using platform::Picture;
using platform::Raster;

// Holds the fonts under test beside the reference glyphs they are checked against. GoogleTest
// makes a new object for each test, so a test may change its members without touching the next
// one.
class RasterTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test draws with fonts that
    // were not loaded.
    if (!vga9.usable() || !vga8.usable()) GTEST_FAIL() << platform::kVga9FontPath << " is missing (./dev installs fonts-pc)";
    font = platform::defaultFont(9);
    font8 = platform::defaultFont(8);
  }

  platform::VisibleCells cells(const ScreenData& screen) const {
    return platform::VisibleCells(screen.bytes.data(), platform::kVisibleBytes);
  }

  // Every pixel of the cell at (row, column) against FreeType's drawing of
  // the VGA font file of that width: foreground where set, background elsewhere.
  void expectCell(const Picture& p, int row, int column, std::uint8_t ch, int fg, int bg, int width = 9) const {
    const RenderedFont& file = width == 8 ? vga8 : vga9;
    // Rows and columns count from 1: in nine-pixel cells, row 3, column 5 starts at x = 36, y =
    // 32.
    const int x0 = (column - 1) * width, y0 = (row - 1) * 16;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(p.at(x0 + x, y0 + y), file.pixel(ch, x, y) ? fg : bg) << "char " << int(ch) << " x " << x << " y " << y;
  }

  // The same for the console font (8 pixels wide): the ninth column by the rule.
  void expectConsoleCell(const Picture& p, int row, int column, std::uint8_t ch, int fg, int bg, int width) const {
    const int x0 = (column - 1) * width, y0 = (row - 1) * 16;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < width; ++x) {
        const bool lineDrawing = ch >= 0xC0 && ch <= 0xDF;
        // The file has only columns 0 to 7. For x = 8 the eighth column is repeated for
        // line-drawing codes, and the pixel is background for others.
        const bool set = x < 8 ? console.pixel(ch, x, y) : lineDrawing && console.pixel(ch, 7, y);
        ASSERT_EQ(p.at(x0 + x, y0 + y), set ? fg : bg) << "char " << int(ch) << " x " << x << " y " << y;
      }
  }

  RenderedFont vga9 = RenderedFont::vga(9);
  RenderedFont vga8 = RenderedFont::vga(8);
  ConsoleFontFile console;
  platform::Font font, font8;
};

TEST_F(RasterTest, AScreenIs720By400OrInEightPixelCells640By400) {
  ScreenData screen(' ', 0x07);
  // 80 columns of 9 pixels make 720 and 25 rows of 16 make 400. Cells are nine pixels wide unless
  // the constructor is told otherwise.
  EXPECT_EQ(Raster(font).screen(cells(screen), true).width, 720);
  EXPECT_EQ(Raster(font).screen(cells(screen), true).height, 400);
  EXPECT_EQ(Raster(font8, 8).screen(cells(screen), true).width, 640);
  // The cells are as high as the font's glyphs.
  for (int height : {8, 14, 32}) {
    SCOPED_TRACE(height);
    // An eight-pixel font still gives a picture 720 wide: the cell width comes from the Raster,
    // and only the height from the font.
    const Picture p = Raster(platform::Font(8, height)).screen(cells(screen), true);
    EXPECT_EQ(p.width, 720);
    EXPECT_EQ(p.height, 25 * height);
  }
}

TEST_F(RasterTest, GlyphsInTheirColours) {
  // The low four bits of an attribute are the foreground and bits 4 to 6 the background: 1Eh is 14
  // on 1, and 6Ah is 10 on 6.
  struct Case {
    int row, column;
    std::uint8_t ch, attr;
    int fg, bg;
  };
  // Bit 7 is blink, never a bright background: F0h is black on light grey.
  const Case cases[] = {
      {1, 1, 'A', 0x07, 7, 0},    {3, 5, 'A', 0x1E, 14, 1},  {25, 80, 'g', 0x4F, 15, 4},
      {12, 40, 0x01, 0x6A, 10, 6}, {7, 7, 0xDB, 0x0C, 12, 0}, {8, 8, 0xB1, 0x25, 5, 2},
      {9, 9, '@', 0xF0, 0, 7},    {10, 10, 0x03, 0x7F, 15, 7},
  };
  ScreenData screen(' ', 0x00);
  for (const Case& c : cases) screen.put(c.row, c.column, c.ch, c.attr);
  const Picture p = Raster(font).screen(cells(screen), true);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.row << "," << c.column);
    expectCell(p, c.row, c.column, c.ch, c.fg, c.bg);
  }
  // A cell that no case wrote keeps the fill, black on black.
  expectCell(p, 2, 2, ' ', 0, 0);
}

TEST_F(RasterTest, AnEightPixelFontsNinthColumnRepeatsTheEighthOnlyForC0ToDF) {
  // C4h's bar reaches the eighth column, and so the ninth; 41h and the
  // shades and corners outside C0h-DFh keep the ninth column blank.
  if (!console.usable()) GTEST_FAIL() << platform::kConsoleFontPath << " is missing (./dev installs console-data)";
  const platform::Font eight = platform::loadPsfFont(platform::kConsoleFontPath);
  // BFh and E0h are the neighbours of the range C0h to DFh, whose two ends are in the list as
  // well, so a limit off by one would show.
  const std::uint8_t codes[] = {0xC4, 0xC0, 0xCD, 0xDB, 0xDF, 0x41, 0xB0, 0xB1, 0xBF, 0xE0, 0x16};
  // Guards the test itself: if no glyph outside the range lit its eighth column, a Raster that
  // repeated that column for every code would pass too.
  bool someOutsideTouchesTheEighth = false;
  for (std::uint8_t ch : codes)
    for (int y = 0; y < 16; ++y)
      if ((ch < 0xC0 || ch > 0xDF) && console.pixel(ch, 7, y)) someOutsideTouchesTheEighth = true;
  ASSERT_TRUE(someOutsideTouchesTheEighth) << "the table would not show the rule";
  // Finds a row where C4h lights its eighth column, the last one if there are several, for the
  // direct check of the ninth pixel below.
  int y7 = -1;
  for (int y = 0; y < 16; ++y)
    if (console.pixel(0xC4, 7, y)) y7 = y;
  ASSERT_GE(y7, 0) << "C4h draws no bar in the eighth column";

  ScreenData screen(' ', 0x00);
  // Every second column is used, so a black cell follows each glyph and a pixel spilling to the
  // right is not hidden by the next glyph.
  for (std::size_t i = 0; i < std::size(codes); ++i) screen.put(5, 1 + 2 * static_cast<int>(i), codes[i], 0x1F);
  const Picture p = Raster(eight).screen(cells(screen), true);
  for (std::size_t i = 0; i < std::size(codes); ++i) {
    SCOPED_TRACE(testing::Message() << "code " << std::hex << int(codes[i]));
    expectConsoleCell(p, 5, 1 + 2 * static_cast<int>(i), codes[i], 15, 1, 9);
  }
  // Row 5 starts at y = 4 * 16 = 64, and x = 8 is the last pixel of the first cell.
  EXPECT_EQ(p.at(1 * 9 - 1, 4 * 16 + y7), 15);  // C4h: the ninth pixel of its bar is lit
  // In eight-pixel cells there is no ninth column: the next cell starts.
  const Picture narrow = Raster(eight, 8).screen(cells(screen), true);
  for (std::size_t i = 0; i < std::size(codes); ++i)
    expectConsoleCell(narrow, 5, 1 + 2 * static_cast<int>(i), codes[i], 15, 1, 8);
}

TEST_F(RasterTest, ANinePixelFontDrawsItsOwnNinthColumn) {
  // A made-up font: 41h lights only its ninth column, C4h only its eighth.
  platform::Font nine(9, 16);
  // Bit 15 is the leftmost pixel, so 0080h, bit 7, is x = 8 and 0100h, bit 8, is x = 7.
  for (auto& row : nine.glyph(0x41)) row = 0x0080;
  for (auto& row : nine.glyph(0xC4)) row = 0x0100;
  ScreenData screen(' ', 0x00);
  screen.put(1, 1, 0x41, 0x0F);
  screen.put(1, 2, 0xC4, 0x0F);
  const Picture p = Raster(nine).screen(cells(screen), true);
  struct Case {
    int x;
    std::uint8_t colour;
  };
  // The first two cases look at 41h, the others at C4h in the second cell, which starts at x = 9.
  // C4h lies in the line-drawing range, yet x = 17 stays dark: the eighth column is not repeated
  // when the font has a ninth of its own.
  const Case cases[] = {{7, 0}, {8, 15}, {9 + 7, 15}, {9 + 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    for (int y = 0; y < 16; ++y) ASSERT_EQ(p.at(c.x, y), c.colour) << y;
  }
  // Eight-pixel cells leave the ninth column out.
  const Picture narrow = Raster(nine, 8).screen(cells(screen), true);
  // All that 41h lights is cut off, while C4h, whose cell now starts at x = 8, keeps its bar at x
  // = 15.
  EXPECT_EQ(narrow.at(7, 0), 0);
  EXPECT_EQ(narrow.at(8 + 7, 0), 15);
}

TEST_F(RasterTest, TheVgaFontOfBothWidthsAsFreeTypeDrawsIt) {
  ScreenData screen(' ', 0x00);
  // Lays the codes out in eight rows of 32, one column apart: code 33 goes to row 2, column 3.
  for (int code = 0; code < 256; ++code) screen.put(1 + code / 32, 1 + (code % 32) * 2, static_cast<std::uint8_t>(code), 0x1E);
  const Picture wide = Raster(font).screen(cells(screen), true);
  const Picture narrow = Raster(font8, 8).screen(cells(screen), true);
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    expectCell(wide, 1 + code / 32, 1 + (code % 32) * 2, static_cast<std::uint8_t>(code), 14, 1);
    expectCell(narrow, 1 + code / 32, 1 + (code % 32) * 2, static_cast<std::uint8_t>(code), 14, 1, 8);
  }
}

TEST_F(RasterTest, BlinkingCellsShowOnlyTheirBackgroundInTheOffPhase) {
  ScreenData screen(' ', 0x07);
  screen.text(1, 1, "Blink", 0x8C);  // light red on black, blinking
  screen.text(1, 7, "Still", 0x0C);
  // With bit 7 taken as blink, E1h leaves 6 as the background and 1 as the foreground.
  screen.put(2, 1, 0xDB, 0xE1);      // blue on brown, blinking
  const Raster raster(font);
  const Picture on = raster.screen(cells(screen), true);
  const Picture off = raster.screen(cells(screen), false);
  expectCell(on, 1, 1, 'B', 12, 0);
  // Passing the background as both colours demands a cell of plain background, whatever the
  // glyph's shape.
  expectCell(off, 1, 1, 'B', 0, 0);
  expectCell(on, 2, 1, 0xDB, 1, 6);
  // DBh fills its whole cell in the on phase, so this shows that the off phase leaves no
  // foreground pixel behind.
  expectCell(off, 2, 1, ' ', 6, 6);
  expectCell(on, 1, 7, 'S', 12, 0);
  expectCell(off, 1, 7, 'S', 12, 0);
  // A phase change redraws the blinking cells alone, to the same picture.
  Picture changed = on;
  // The picture passed in must already show the same cells, because only the blinking ones are
  // drawn again. Going off and then on must restore each pixel.
  raster.drawBlinking(cells(screen), false, changed);
  EXPECT_EQ(changed, off);
  raster.drawBlinking(cells(screen), true, changed);
  EXPECT_EQ(changed, on);
  EXPECT_TRUE(platform::hasBlinkingCells(cells(screen)));
  // 7Fh has every attribute bit set except blink.
  EXPECT_FALSE(platform::hasBlinkingCells(cells(ScreenData(' ', 0x7F))));
}

TEST_F(RasterTest, TheCursorIsABarAtTheBottomOrTheLowerHalfInTheCellsForeground) {
  ScreenData screen(' ', 0x07);
  screen.put(10, 20, 'A', 0x1E);
  const Raster raster(font);
  const Picture plain = raster.screen(cells(screen), true);
  struct Case {
    CursorShape shape;
    int firstLine;
  };
  for (const Case c : {Case{CursorShape::Normal, 14}, Case{CursorShape::Insert, 8}}) {
    SCOPED_TRACE(c.firstLine);
    Picture p = plain;
    raster.drawCursor(cells(screen), CursorState{true, 10, 20, c.shape}, p);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 9; ++x) {
        const int px = 19 * 9 + x, py = 9 * 16 + y;
        ASSERT_EQ(p.at(px, py), y >= c.firstLine ? 14 : plain.at(px, py)) << x << "," << y;
      }
    // Counts changes over the whole picture to catch drawing outside the cell. The bar may change
    // at most 2 * 9 = 18 pixels and the half block 72; fewer change where the glyph already had
    // the foreground colour.
    int changed = 0;
    for (std::size_t i = 0; i < p.pixels.size(); ++i) changed += p.pixels[i] != plain.pixels[i];
    EXPECT_LE(changed, (16 - c.firstLine) * 9);
  }
  // In cells 14 lines high: the last two lines, or the lower seven.
  const Raster short14(platform::Font(8, 14));
  // This font has no pixel set, so the cell is plain background 1 and a single column of it is
  // enough to find the cursor's lines.
  const Picture blank = short14.screen(cells(screen), true);
  for (const Case c : {Case{CursorShape::Normal, 12}, Case{CursorShape::Insert, 7}}) {
    SCOPED_TRACE(c.firstLine);
    Picture p = blank;
    short14.drawCursor(cells(screen), CursorState{true, 10, 20, c.shape}, p);
    for (int y = 0; y < 14; ++y) ASSERT_EQ(p.at(19 * 9 + 4, 9 * 14 + y), y >= c.firstLine ? 14 : 1) << y;
  }
  Picture hidden = plain;
  // An invisible cursor must leave the picture as it was, even with a valid position.
  raster.drawCursor(cells(screen), CursorState{false, 10, 20, CursorShape::Insert}, hidden);
  EXPECT_EQ(hidden, plain);
}

// The window draws cells straight into 32-bit pixels, at whole scales: every
// code in every attribute there, against the colour numbers drawn with the
// cursor, scaled up pixel by pixel.
TEST_F(RasterTest, CellsInThirtyTwoBitPixelsAreTheColourNumbersScaled) {
  ScreenData screen;
  // Fills all 25 * 80 = 2000 cells. Adding i / 256 gives a code another attribute each time it
  // comes round: code 44 has 5Ch at i = 44 and 5Dh at i = 300.
  for (int i = 0; i < 2000; ++i)
    screen.put(1 + i / 80, 1 + i % 80, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 37 + i / 256));
  // inkOnly: drawn over the other phase, only the glyphs' rows.
  struct Case {
    int cellWidth, scale;
    bool blinkOn;
    CursorShape shape;
    bool inkOnly;
  };
  const Case cases[] = {{9, 1, true, CursorShape::Normal, false},  {9, 1, false, CursorShape::Insert, false},
                        {8, 1, true, CursorShape::Insert, false},  {9, 2, false, CursorShape::Normal, false},
                        {8, 3, true, CursorShape::Normal, false},  {9, 1, false, CursorShape::Normal, true},
                        {9, 1, true, CursorShape::Insert, true},   {8, 2, false, CursorShape::Insert, true}};
  // Only the position is taken from here; the shape comes from each case.
  const CursorState cursor{true, 7, 33, CursorShape::Normal};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cellWidth << " wide, scale " << c.scale << (c.blinkOn ? " on" : " off")
                                    << (c.inkOnly ? " ink only" : ""));
    const Raster raster(c.cellWidth == 8 ? font8 : font, c.cellWidth);
    const CursorState at{true, cursor.row, cursor.column, c.shape};
    // The reference is drawn once at scale 1, in colour numbers, with the blink phase and cursor
    // of the case.
    Picture expected = raster.screen(cells(screen), c.blinkOn);
    raster.drawCursor(cells(screen), at, expected);
    // The pitch counts pixels, not bytes. The five extra pixels in each row would show code that
    // confuses pitch with width.
    const int width = raster.width() * c.scale, pitch = width + 5;  // rows with a margin
    std::vector<std::uint32_t> image(static_cast<std::size_t>(pitch) * raster.height() * c.scale, 0xDEADBEEF);
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) {
        // Drawing only the ink relies on what is already in the image, so the opposite phase is
        // first drawn in full. The second call must then turn it into the same image as a full
        // drawing.
        if (c.inkOnly)
          raster.drawScreenCellRgb(cells(screen), row, column, !c.blinkOn, at, kRgb, image.data(), pitch, c.scale);
        raster.drawScreenCellRgb(cells(screen), row, column, c.blinkOn, at, kRgb, image.data(), pitch, c.scale,
                                 c.inkOnly);
      }
    // Each picture pixel covers scale by scale image pixels: at scale 3, x = 3 to 5 all show
    // picture column 1.
    for (int y = 0; y < raster.height() * c.scale; ++y) {
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(image[static_cast<std::size_t>(y) * pitch + x], kRgb[expected.at(x / c.scale, y / c.scale)])
            << x << "," << y;
      // The margin must still hold the fill value, so no cell was drawn past the right edge.
      for (int x = width; x < pitch; ++x) ASSERT_EQ(image[static_cast<std::size_t>(y) * pitch + x], 0xDEADBEEFu);
    }
  }
}

// A blinking cell the window leaves alone at a change of phase is one that
// shows the same in both.
TEST_F(RasterTest, ABlinkingCellShowsNothingWhenBothPhasesDrawTheSame) {
  for (const int cellWidth : {9, 8}) {
    const Raster raster(cellWidth == 8 ? font8 : font, cellWidth);
    for (int code = 0; code < 256; ++code)
      for (const std::uint8_t attr : {0x8C, 0x81, 0xF7, 0x99, 0x80, 0xEE, 0xC4}) {
        // Pictures of a single cell, so comparing them compares the two phases of just this code
        // and attribute.
        Picture on(cellWidth, 16), off(cellWidth, 16);
        raster.drawCell(static_cast<std::uint8_t>(code), attr, true, on, 0, 0);
        raster.drawCell(static_cast<std::uint8_t>(code), attr, false, off, 0, 0);
        // The answer must be exact both ways. F7h, 80h and C4h have equal foreground and
        // background, so each code looks the same in both phases; with the other attributes it
        // depends on whether the glyph has any pixel set.
        ASSERT_EQ(raster.blinkShowsNothing(static_cast<std::uint8_t>(code), attr), on == off)
            << "code " << code << " attribute " << int(attr) << " width " << cellWidth;
      }
  }
}

}  // namespace
}  // namespace gq::test
