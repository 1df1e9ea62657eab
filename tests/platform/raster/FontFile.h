#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Glyphs.h"
#include "platform/raster/FontFiles.h"

namespace gq::test {

// The bytes of a file, gunzipped when compressed.
inline std::vector<std::uint8_t> readGzip(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) return bytes;
  std::uint8_t buffer[4096];
  for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;) bytes.insert(bytes.end(), buffer, buffer + n);
  gzclose(in);
  return bytes;
}

// The console font's glyph rows, read straight from the file: a PSF1 header
// of 4 bytes, then 16 bytes a glyph in code order.
class ConsoleFontFile {
 public:
  ConsoleFontFile() : bytes_(readGzip(platform::kConsoleFontPath)) {}
  // Whether the file is there and has the layout this reader expects.
  bool usable() const {
    return bytes_.size() >= 4 + 256 * 16 && bytes_[0] == 0x36 && bytes_[1] == 0x04 && bytes_[3] == 16;
  }
  std::uint8_t row(std::uint8_t code, int r) const { return bytes_[4 + code * 16 + r]; }
  // Whether the glyph's pixel (x 0..7, y 0..15) is set.
  bool pixel(std::uint8_t code, int x, int y) const { return (row(code, y) >> (7 - x)) & 1; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A TrueType font as FreeType draws it in monochrome, by this test's own
// hand: the em set to `em` pixels, the baseline where FreeType puts the
// ascender, each code through the code page 437 table.
class RenderedFont {
 public:
  RenderedFont(const std::filesystem::path& file, int em, int height) : height_(height), pixels_(256) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    if (FT_New_Face(library, file.c_str(), 0, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, em) == 0) {
      const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
      usable_ = true;
      for (int code = 0; code < 256; ++code) {
        auto& cell = pixels_[code];
        cell.assign(static_cast<std::size_t>(height) * 9, false);
        const FT_UInt index = FT_Get_Char_Index(face, platform::glyphOf(static_cast<std::uint8_t>(code)));
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
          usable_ = false;
          continue;
        }
        const FT_GlyphSlot g = face->glyph;
        for (unsigned r = 0; r < g->bitmap.rows; ++r)
          for (unsigned c = 0; c < g->bitmap.width; ++c) {
            const int x = g->bitmap_left + static_cast<int>(c), y = ascender - g->bitmap_top + static_cast<int>(r);
            // What lies outside the cell is not drawn (MDA's Y has a stray pixel above).
            if ((g->bitmap.buffer[r * g->bitmap.pitch + c / 8] >> (7 - c % 8)) & 1 && x >= 0 && x < 9 && y >= 0 &&
                y < height)
              cell[static_cast<std::size_t>(y) * 9 + x] = true;
          }
      }
      FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
  }

  // The VGA font of fonts-pc for cells `cellWidth` wide.
  static RenderedFont vga(int cellWidth) {
    return RenderedFont(cellWidth == 8 ? platform::kVga8FontPath : platform::kVga9FontPath, 16, 16);
  }

  // Whether the file was read and every code has a glyph.
  bool usable() const { return usable_; }
  int height() const { return height_; }
  // Whether the glyph's pixel (x 0..8, y from 0) is set.
  bool pixel(std::uint8_t code, int x, int y) const { return pixels_[code][static_cast<std::size_t>(y) * 9 + x]; }

 private:
  int height_;
  bool usable_ = false;
  std::vector<std::vector<bool>> pixels_;
};

}  // namespace gq::test
