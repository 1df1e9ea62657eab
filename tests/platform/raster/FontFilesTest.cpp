/*
 * Checks which font file is chosen for a cell width, what the loaded default font draws, and how
 * loading fails. The first test passes its own paths to defaultFontFile and so needs no installed
 * font; the second compares defaultFont pixel by pixel with RenderedFont and needs the real files.
 * The third expects loadFont to throw a FontError with an exact message.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/raster/FontFile.h"
#include "platform/raster/FontFiles.h"
#include "platform/raster/PsfFont.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

using platform::defaultFontFile;

TEST(FontFiles, TheDefaultIsTheVgaFontOfTheCellsWidthElseTheConsoleFontWithANote) {
  TempDir dir;
  // One byte each is enough, as the choice does not depend on what the files hold.
  const auto nine = dir.write("nine.ttf", "9"), eight = dir.write("eight.ttf", "8");
  // Neither path is created: the console font is named as the fallback even when it does not exist
  // itself.
  const auto missing = dir.path() / "none.ttf", console = dir.path() / "console.psf";
  struct Case {
    int cellWidth;
    std::filesystem::path vga9, vga8, file;
    bool fallback;
  };
  // A font of the other width never steps in for a missing one. The last case passes a directory,
  // which exists but counts as missing.
  const Case cases[] = {
      {9, nine, eight, nine, false},   {8, nine, eight, eight, false}, {9, missing, eight, console, true},
      {8, nine, missing, console, true}, {9, dir.path(), eight, console, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vga9.string() + " " + std::to_string(c.cellWidth));
    const auto chosen = defaultFontFile(c.cellWidth, c.vga9, c.vga8, console);
    EXPECT_EQ(chosen.file, c.file);
    if (c.fallback) {
      // A PSF font brings its own height, so none is asked for; the VGA font is asked for 16
      // pixels.
      EXPECT_EQ(chosen.pixelHeight, std::nullopt);
      const auto vga = c.cellWidth == 8 ? c.vga8 : c.vga9;
      EXPECT_EQ(chosen.fallback, "the VGA font " + vga.string() + " is missing (Debian package fonts-pc): drawn in " +
                                     console.string());
    } else {
      EXPECT_EQ(chosen.pixelHeight, 16);
      EXPECT_EQ(chosen.fallback, "");
    }
  }
}

TEST(FontFiles, TheDefaultFontIsTheFontsPcFileWhenInstalled) {
  const RenderedFont vga9 = RenderedFont::vga(9), vga8 = RenderedFont::vga(8);
  ASSERT_TRUE(vga9.usable() && vga8.usable()) << platform::kVga9FontPath << " is missing (./dev installs fonts-pc)";
  struct Case {
    int cellWidth;
    const RenderedFont& file;
  };
  for (const Case& c : {Case{9, vga9}, Case{8, vga8}}) {
    SCOPED_TRACE(c.cellWidth);
    EXPECT_EQ(defaultFontFile(c.cellWidth).fallback, "");
    const platform::Font& font = platform::defaultFont(c.cellWidth);
    EXPECT_EQ(font.width(), c.cellWidth);
    EXPECT_EQ(font.height(), 16);
    // Nine columns are compared for the eight-pixel font too: both sides must also agree on x = 8,
    // past its glyphs.
    for (int code = 0; code < 256; ++code)
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 9; ++x)
          ASSERT_EQ(font.pixel(static_cast<std::uint8_t>(code), x, y), c.file.pixel(static_cast<std::uint8_t>(code), x, y))
              << code << " at " << x << "," << y;
  }
  // The console font, where fonts-pc is missing, loads as a PSF font.
  const platform::Font console = platform::loadFont(platform::kConsoleFontPath);
  EXPECT_EQ(console.width(), 8);
  EXPECT_EQ(console.height(), 16);
}

TEST(FontFiles, WhatIsNoFontIsRefusedWithoutWaiting) {
  TempDir dir;
  // A plain open of a FIFO for reading blocks until a writer comes, so a loader that did so would
  // hang here.
  ASSERT_EQ(mkfifo((dir.path() / "fifo.ttf").c_str(), 0600), 0);  // nobody writes to it
  dir.write("text.ttf", "hello, world");
  dir.write("empty.ttf", "");
  struct Case {
    std::filesystem::path file;
    std::optional<int> size;
    std::string message;
  };
  // The size 7 lies just below the lowest height, 8. Without a size only a PSF font can load.
  const Case cases[] = {
      {dir.path() / "fifo.ttf", 16, "the font " + (dir.path() / "fifo.ttf").string() + " is not a regular file"},
      {dir.path(), 16, "the font " + dir.path().string() + " is not a regular file"},
      {dir.path() / "text.ttf", 16, (dir.path() / "text.ttf").string() + " is neither a PSF font nor one FreeType reads"},
      {dir.path() / "empty.ttf", 16, (dir.path() / "empty.ttf").string() + " is not a PSF font"},
      {dir.path() / "none.ttf", 16, "cannot open the font " + (dir.path() / "none.ttf").string() + ": No such file or directory"},
      {platform::kVga9FontPath, 7, "the font size must be 8 to 32 pixels, not 7"},
      {platform::kVga9FontPath, std::nullopt,
       std::string(platform::kVga9FontPath) + " is not a PSF font; a TrueType or OpenType font needs its height in pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    try {
      platform::loadFont(c.file, c.size);
      // Reached only when loadFont returns instead of throwing.
      ADD_FAILURE() << "accepted";
    } catch (const platform::FontError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace gq::test
