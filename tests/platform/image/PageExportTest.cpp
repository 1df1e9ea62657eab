/*
 * Exports text screens as PNG and GIF pictures, reads the files back and compares them pixel by
 * pixel with a drawing made by the tests themselves. A ScreenData becomes a page file through
 * file(), exportPage or exportSheet writes the picture into a temporary folder, and readPng or
 * readGif decodes it. expectScreen then asks expected() for the colour of each pixel, found from
 * the cell's code and attribute and FreeType's glyphs. Scaled pictures go through the same check
 * with a function that maps a picture pixel back to a screen pixel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "pictures/PageExport.h"
#include "platform/image/Decoded.h"
#include "platform/raster/CgaColours.h"
#include "platform/raster/FontFile.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

using pictures::ExportError;
using pictures::ExportOptions;
using pictures::exportPage;
using pictures::exportSheet;
using pictures::SheetPage;

// Holds the two reference fonts, a temporary folder and a sample page. googletest makes a new
// fixture for each test, so a test may change the page or leave files without affecting another.
class PageExportTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test compares against a
    // font that was not read.
    if (!vga9.usable() || !vga8.usable())
      GTEST_FAIL() << platform::kVga9FontPath << " is missing (./dev installs fonts-pc)";
    // The sample has no attribute with bit 7 set, so it does not blink until a test adds such
    // cells. C4h needs its ninth column filled, and the block in row 25, column 80 reaches the
    // right and bottom edges of the picture.
    page.text(1, 1, "Glimmerquill", 0x1E);         // yellow on blue
    page.text(2, 1, "\xC4\xC4\x41\x41", 0x6F);     // white on brown
    page.put(25, 80, 0xDB, 0x0A);
    page.put(13, 40, 0x03, 0x74);
  }

  std::string file(const ScreenData& screen) const { return screenImage(screen.bytes); }
  std::string path(const std::string& name) const { return (dir.path() / name).string(); }

  // The colour of screen pixel (x, y) of `screen` from FreeType's drawing of
  // the VGA font file of `cellWidth` (9 or 8) pixels; in the off phase
  // blinking cells show their background.
  std::uint32_t expected(const ScreenData& screen, int x, int y, int cellWidth = 9, bool blinkOn = true) const {
    return expectedIn(cellWidth == 8 ? vga8 : vga9, false, screen, x, y, cellWidth, blinkOn);
  }
  // The same in any font; `ruled`: an 8-pixel font in 9-pixel cells, whose
  // ninth column repeats the eighth for C0h-DFh only.
  static std::uint32_t expectedIn(const RenderedFont& font, bool ruled, const ScreenData& screen, int x, int y,
                                  int cellWidth = 9, bool blinkOn = true) {
    const int h = font.height();
    // Cells count from 1, pixels from 0. With 9 by 16 cells, pixel (13, 20) is in row 2, column 2,
    // at glyph pixel (4, 4).
    const int column = x / cellWidth + 1, row = y / h + 1, gx = x % cellWidth, gy = y % h;
    const std::uint8_t ch = screen.charAt(row, column), attr = screen.attrAt(row, column);
    const bool lineDrawing = ch >= 0xC0 && ch <= 0xDF;
    // A font with a ninth column of its own is asked for it directly. With ruled set, pixel 8
    // copies pixel 7 for the line-drawing codes and stays background for the others, so horizontal
    // lines join while letters keep a gap.
    bool set = gx < 8 || !ruled ? font.pixel(ch, gx, gy) : lineDrawing && font.pixel(ch, 7, gy);
    if ((attr & 0x80) && !blinkOn) set = false;
    // Bit 7 means blinking, so only three bits are left for the background: 8Ch is colour 12 on 0,
    // and E1h is colour 1 on 6.
    return kRgb[set ? attr & 0x0F : (attr >> 4) & 0x07];
  }

  // Every pixel of a decoded picture against the screen, with pixel (x, y)
  // of the picture showing screen pixel where(x, y).
  void expectScreen(const Rgb& picture, const ScreenData& screen, int width, int height,
                    const std::function<std::pair<int, int>(int, int)>& where, int cellWidth = 9,
                    bool blinkOn = true) const {
    // The sizes come first and are fatal, as at() does not check its range and a failed read gives
    // an empty picture. A fatal assertion returns from this helper only; the calling test goes on.
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const auto [sx, sy] = where(x, y);
        ASSERT_EQ(picture.at(x, y), expected(screen, sx, sy, cellWidth, blinkOn)) << "pixel " << x << "," << y;
      }
  }

  RenderedFont vga9 = RenderedFont::vga(9);
  RenderedFont vga8 = RenderedFont::vga(8);
  TempDir dir;
  ScreenData page{' ', 0x07};
};

// For pictures at scale 1 without aspect correction, where picture and screen pixels coincide.
auto same = [](int x, int y) { return std::pair{x, y}; };

TEST_F(PageExportTest, APngOfThePageInTheFontAndThePalette) {
  const auto result = exportPage(file(page), path("page.png"));
  EXPECT_FALSE(result.gif);
  EXPECT_FALSE(result.blinks);
  // 80 columns of 9 pixels and 25 rows of 16.
  EXPECT_EQ(result.width, 720);
  EXPECT_EQ(result.height, 400);
  expectScreen(readPng(path("page.png")), page, 720, 400, same);
}

// Every code, white on black, in rows of 32 with a blank cell between.
ScreenData everyCode() {
  ScreenData screen(' ', 0x00);
  // Code 41h is 65: 65 / 32 = 2 gives row 5 and 65 % 32 = 1 gives column 3. The last code lands in
  // row 15, column 63, well within the screen. The blank cells between show a glyph that spills
  // into its neighbour.
  for (int code = 0; code < 256; ++code)
    screen.put(1 + code / 32 * 2, 1 + (code % 32) * 2, static_cast<std::uint8_t>(code), 0x0F);
  return screen;
}

TEST_F(PageExportTest, EveryGlyphIsTheVgaFontFilesOfItsWidthAsFreeTypeDrawsIt) {
  struct Row {
    std::uint8_t code;
    int line;
    std::string pixels;
  };
  struct Case {
    std::string name;
    ExportOptions options;
    int cellWidth;
    // The exporter and the reference both rely on FreeType, so a mistake common to both would pass
    // the full comparison; these rows do not depend on either.
    std::vector<Row> rows;  // a few glyph rows of the VGA font, written out by hand
  };
  const Case cases[] = {
      {"nine.png", {}, 9,
       {{0x30, 2, "..####..."}, {0x30, 6, "##.##.##."}, {0x2D, 7, "#######.."}, {0x2D, 6, "........."},
        {0xC4, 7, "#########"}, {0x41, 7, "#######.."}, {0x41, 2, "...#....."}}},
      {"eight.png", {.eightWide = true}, 8,
       {{0x30, 2, "..###..."}, {0x30, 6, "##.#.##."}, {0x2D, 7, "#######."}, {0x2D, 6, "........"},
        {0xC4, 7, "########"}, {0x41, 7, "#######."}, {0x41, 2, "...#...."}}},
  };
  const ScreenData screen = everyCode();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exportPage(file(screen), path(c.name), c.options);
    const Rgb picture = readPng(path(c.name));
    expectScreen(picture, screen, 80 * c.cellWidth, 400, same, c.cellWidth);
    for (const Row& r : c.rows) {
      SCOPED_TRACE(testing::Message() << std::hex << int(r.code) << " line " << std::dec << r.line);
      // The same layout as in everyCode, counted from 0 and in pixels. For code 30h with 9-pixel
      // cells, 48 % 32 * 2 * 9 = 288 across, and 48 / 32 * 2 * 16 = 32 down plus the glyph row.
      const int x0 = (r.code % 32) * 2 * c.cellWidth, y0 = r.code / 32 * 2 * 16 + r.line;
      std::string drawn;
      // The codes are drawn with attribute 0Fh, so a set pixel has colour 15 exactly.
      for (int x = 0; x < c.cellWidth; ++x) drawn += picture.at(x0 + x, y0) == kRgb[15] ? '#' : '.';
      EXPECT_EQ(drawn, r.pixels);
    }
  }
}

TEST_F(PageExportTest, OtherFontsAtTheirOwnHeight) {
  struct Case {
    std::string name, font;
    std::optional<int> size;
    // em is the size at which the reference draws the font and size the one asked of the exporter.
    // They differ for the 14-line fonts, which are drawn at an em of 16.
    int em, cellWidth, height;
    bool ruled;
  };
  const Case cases[] = {
      {"ega.png", "/usr/share/fonts/pc/Px_IBM_EGA8.ttf", 14, 16, 9, 350, true},
      {"ega8.png", "/usr/share/fonts/pc/Px_IBM_EGA8.ttf", 14, 16, 8, 350, false},
      {"mda.png", "/usr/share/fonts/pc/Px_IBM_MDA.ttf", 14, 16, 9, 350, false},
      {"cga.png", "/usr/share/fonts/pc/Px_IBM_CGA.ttf", 8, 8, 9, 200, true},
      {"vga.png", platform::kVga9FontPath, 16, 16, 9, 400, false},
  };
  const ScreenData screen = everyCode();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 25 text rows fill the picture, so 350 / 25 = 14 is the cell height. The reference drops what
    // falls outside those rows.
    const RenderedFont font(c.font, c.em, c.height / 25);
    ASSERT_TRUE(font.usable()) << c.font << " is missing (./dev installs fonts-pc)";
    const auto result =
        exportPage(file(screen), path(c.name), {.font = c.font, .fontSize = c.size, .eightWide = c.cellWidth == 8});
    EXPECT_EQ(result.width, 80 * c.cellWidth);
    EXPECT_EQ(result.height, c.height);
    const Rgb picture = readPng(path(c.name));
    ASSERT_EQ(picture.width, 80 * c.cellWidth);
    ASSERT_EQ(picture.height, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        ASSERT_EQ(picture.at(x, y), expectedIn(font, c.ruled, screen, x, y, c.cellWidth)) << x << "," << y;
  }
  // At 4:3 the 350 lines of 720 pixels also fill 540 rows.
  const auto tall = exportPage(file(screen), path("mda43.png"),
                               {.font = "/usr/share/fonts/pc/Px_IBM_MDA.ttf", .fontSize = 14, .aspect = true});
  // 720 * 3 / 4 = 540, whatever the number of scan lines.
  EXPECT_EQ(tall.height, 540);
}

TEST_F(PageExportTest, ScaleEightPixelCellsAndTheMonitorsAspect) {
  struct Case {
    std::string name;
    ExportOptions options;
    int width, height, cellWidth;
    // Gives the screen pixel that a picture pixel must show.
    std::function<std::pair<int, int>(int, int)> where;
  };
  const Case cases[] = {
      {"scale2.png", {.scale = 2}, 1440, 800, 9, [](int x, int y) { return std::pair{x / 2, y / 2}; }},
      {"narrow.png", {.eightWide = true}, 640, 400, 8, same},
      // 400 scan lines over 540 rows: row y shows scan line y * 400 / 540.
      {"aspect.png", {.aspect = true}, 720, 540, 9, [](int x, int y) { return std::pair{x, y * 400 / 540}; }},
      {"aspect8.png", {.eightWide = true, .aspect = true}, 640, 480, 8,
       [](int x, int y) { return std::pair{x, y * 400 / 480}; }},
      {"both.png", {.scale = 3, .aspect = true}, 2160, 1620, 9,
       [](int x, int y) { return std::pair{x / 3, y * 1200 / 1620 / 3}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = exportPage(file(page), path(c.name), c.options);
    EXPECT_EQ(result.width, c.width);
    EXPECT_EQ(result.height, c.height);
    expectScreen(readPng(path(c.name)), page, c.width, c.height, c.where, c.cellWidth);
  }
}

TEST_F(PageExportTest, BlinkingCellsAnimateInAGifAtThePcsRate) {
  page.text(5, 10, "BLINK", 0x8C);
  // A solid block whose background is colour 6: in the off phase the cell must turn to that colour
  // and not to black.
  page.put(6, 10, 0xDB, 0xE1);
  const auto animated = exportPage(file(page), path("blink.gif"));
  EXPECT_TRUE(animated.gif && animated.blinks && animated.animated);
  const Animation gif = readGif(path("blink.gif"));
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_TRUE(gif.loops);
  // Equal halves of 27 hundredths of a second, 0.54 seconds for a full blink.
  EXPECT_EQ(gif.centiseconds, (std::vector<int>{27, 27}));
  // The glyphs show in the first frame, so a viewer that stops there still shows the whole text.
  expectScreen(gif.frames[0], page, 720, 400, same, 9, true);
  expectScreen(gif.frames[1], page, 720, 400, same, 9, false);

  // --still, or a PNG, keeps the phase in which the glyphs show.
  const auto still = exportPage(file(page), path("still.gif"), {.still = true});
  // blinks tells of the page and animated of the file, so a still picture of a blinking page has
  // the first without the second.
  EXPECT_TRUE(still.blinks && !still.animated);
  const Animation one = readGif(path("still.gif"));
  ASSERT_EQ(one.frames.size(), 1u);
  EXPECT_FALSE(one.loops);
  expectScreen(one.frames[0], page, 720, 400, same);
  const auto png = exportPage(file(page), path("blink.png"));
  EXPECT_TRUE(png.blinks && !png.animated);
  expectScreen(readPng(path("blink.png")), page, 720, 400, same);
}

TEST_F(PageExportTest, APageLoadsAtOffsetZeroOfABlankScreen) {
  // The header's offset is ignored, as when the viewer loads it; the data
  // past the 4,000 shown bytes is not shown, and a short page leaves black.
  ScreenData top(' ', 0x00);
  top.text(1, 1, "TOP", 0x0F);
  // 160 bytes are one row of 80 cells, each a character and its attribute. If the 2000 given below
  // counted, the text would start in the middle of row 13 instead of at the top.
  std::vector<std::uint8_t> data(top.bytes.begin(), top.bytes.begin() + 160);
  exportPage(screenImage(data, 160, kImageMarker, kColourTextSegment, 2000), path("short.png"));
  expectScreen(readPng(path("short.png")), top, 720, 400, same);

  std::vector<std::uint8_t> longer = page.bytes;
  // The filler is not blank, so bytes past 4,000 that wrapped around or were drawn would change
  // the picture.
  longer.resize(5000, 0x41);
  exportPage(screenImage(longer, 5000), path("long.png"));
  expectScreen(readPng(path("long.png")), page, 720, 400, same);
}

TEST_F(PageExportTest, WhatCannotBeExportedIsRefusedWithAReason) {
  struct Case {
    std::string name, page, out;
    ExportOptions options;
    std::string message;
  };
  // The image is 7 bytes of header and 4,000 of data, so its first 1,000 bytes hold the 993 data
  // bytes named in the first message.
  const std::string good = file(page);
  // A font by its name only: the refusal must come from the content.
  dir.write("text.ttf", "hello, world");
  const Case cases[] = {
      {"short page", good.substr(0, 1000), "a.png", {}, "the page is shorter than its header says (993 of 4000 bytes)"},
      {"no header", std::string("\xFD\x00", 2), "a.png", {}, "the page is shorter than a screen image's header"},
      {"jpeg", good, "a.jpg", {}, "the picture's name must end in .png or .gif: " + path("a.jpg")},
      {"scale 0", good, "a.png", {.scale = 0}, "the scale must be 1 to 16"},
      {"scale 17", good, "a.png", {.scale = 17}, "the scale must be 1 to 16"},
      {"font", good, "a.png", {.font = path("none.psf")},
       "cannot open the font " + path("none.psf") + ": No such file or directory"},
      {"no size", good, "a.png", {.font = platform::kVga9FontPath},
       std::string(platform::kVga9FontPath) +
           " is not a PSF font; a TrueType or OpenType font needs its height in pixels"},
      {"psf size", good, "a.png", {.font = platform::kConsoleFontPath, .fontSize = 14},
       std::string(platform::kConsoleFontPath) + " is a PSF font 16 pixels high, not 14"},
      {"size 40", good, "a.png", {.font = platform::kVga9FontPath, .fontSize = 40},
       "the font size must be 8 to 32 pixels, not 40"},
      {"not a font", good, "a.png", {.font = path("text.ttf"), .fontSize = 16},
       path("text.ttf") + " is neither a PSF font nor one FreeType reads"},
      {"folder", good, "missing/a.png", {}, "cannot write " + path("missing/a.png") + ": cannot make a file in " + path("missing") +
       ": No such file or directory"},
      {"gif folder", good, "missing/a.gif", {}, "cannot write " + path("missing/a.gif") + ": cannot make a file in " + path("missing") +
       ": No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      exportPage(c.page, path(c.out), c.options);
      // Not fatal, so the remaining cases still run.
      ADD_FAILURE() << "exported";
    } catch (const ExportError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // A refusal must not leave a partial picture behind. Most cases share the name a.png, so a
    // file left by one would fail the later ones as well.
    EXPECT_FALSE(std::filesystem::exists(path(c.out)));
  }
}

TEST_F(PageExportTest, AContactSheetShowsEveryPageWithItsLabelUnderIt) {
  ScreenData second(0xB1, 0x25);
  ScreenData third(' ', 0x70);
  third.text(12, 30, "third", 0x74);
  // Five pages, one more than a row holds, so that a second row begins. The DBh in a label is a
  // screen code, drawn with the font's glyph like those in the pages.
  const std::vector<SheetPage> pages = {{"A", file(page)}, {"A1", file(second)}, {"A2\xDB", file(third)},
                                        {"A11", file(page)}, {"A12", file(second)}};
  const auto result = exportSheet(pages, path("sheet.png"));
  // Rows of four: a 16-pixel gap around and between, a label row of 16
  // pixels 4 below each page.
  EXPECT_EQ(result.width, 16 + 4 * (720 + 16));
  EXPECT_EQ(result.height, 16 + 2 * (400 + 4 + 16 + 16));
  const Rgb sheet = readPng(path("sheet.png"));
  ASSERT_EQ(sheet.width, result.width);
  ASSERT_EQ(sheet.height, result.height);
  // In the order of pages, so that index i picks the screen behind page i.
  const ScreenData* screens[] = {&page, &second, &third, &page, &second};
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(pages[i].label);
    // The fifth page, i = 4, starts the second row: left is 16 again and top is 16 + 436 = 452.
    const int left = 16 + static_cast<int>(i % 4) * 736, top = 16 + static_cast<int>(i / 4) * 436;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 720; ++x)
        ASSERT_EQ(sheet.at(left + x, top + y), expected(*screens[i], x, y)) << x << "," << y;
    // The label: light grey on black in the font, the rest of its row black.
    ScreenData label(' ', 0x07);
    // The label is laid out as the first row of an otherwise blank screen, so expected() can judge
    // it too. It starts at the page's left edge, 404 lines below its top: 400 for the page and 4
    // for the gap.
    label.text(1, 1, pages[i].label, 0x07);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 720; ++x)
        ASSERT_EQ(sheet.at(left + x, top + 404 + y), expected(label, x, y)) << "label " << x << "," << y;
  }
  // Between the pages and in the empty places of the last row: black.
  for (int y = 0; y < sheet.height; ++y) ASSERT_EQ(sheet.at(8, y), 0u);
  // The second row starts at 452 and has one page, so everything from its second place at x = 752
  // on must be empty.
  for (int y = 452; y < sheet.height; ++y)
    for (int x = 16 + 736; x < sheet.width; ++x) ASSERT_EQ(sheet.at(x, y), 0u) << x << "," << y;

  try {
    exportSheet({}, path("none.png"));
    ADD_FAILURE() << "drew an empty sheet";
  } catch (const ExportError& e) {
    EXPECT_EQ(std::string(e.what()), "there are no pages to draw");
  }
  // The bad page comes second, to show that the message names the label of the page at fault and
  // not the first one.
  const std::vector<SheetPage> broken = {{"A", file(page)}, {"A1", "\xFD"}};
  try {
    exportSheet(broken, path("broken.png"));
    ADD_FAILURE() << "drew a broken page";
  } catch (const ExportError& e) {
    EXPECT_EQ(std::string(e.what()), "A1: the page is shorter than a screen image's header");
  }
}

TEST_F(PageExportTest, ASheetWithBlinkingPagesAnimatesAsAGif) {
  ScreenData blinking(' ', 0x07);
  blinking.text(3, 3, "now you see me", 0x8F);
  // One page without blinking and one with it: a single blinking page is enough to animate the
  // whole sheet.
  const std::vector<SheetPage> pages = {{"B", file(page)}, {"B1", file(blinking)}};
  const auto result = exportSheet(pages, path("sheet.gif"));
  EXPECT_TRUE(result.animated);
  const Animation gif = readGif(path("sheet.gif"));
  ASSERT_EQ(gif.frames.size(), 2u);
  // Frame 0 shows the glyphs and frame 1 hides them. Only the blinking page is compared, in the
  // second place at x = 16 + 736 = 752.
  for (int phase = 0; phase < 2; ++phase)
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 720; ++x)
        ASSERT_EQ(gif.frames[phase].at(16 + 736 + x, 16 + y), expected(blinking, x, y, 9, phase == 0))
            << phase << ": " << x << "," << y;
}

}  // namespace
}  // namespace gq::test
