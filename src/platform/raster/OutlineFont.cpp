/*
 * Draws a font through FreeType into the fixed cells of a Font. The file is read whole into
 * memory, opened as a face and sized by sizeFace, which also gives the baseline row. Each of the
 * 256 codes is then rendered and placed against that baseline in a scratch table of rows. The
 * widest advance is known only after the last glyph, so the Font is made at the end and filled
 * from the table.
 */
#include "platform/raster/OutlineFont.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Glyphs.h"
#include "platform/raster/FontFiles.h"

namespace gq::platform {
namespace {

// Must be declared before a Face that uses it: locals are destroyed in reverse order, and
// FT_Done_FreeType also destroys the faces still open.
struct Library {
  FT_Library handle = nullptr;
  Library() {
    if (FT_Init_FreeType(&handle) != 0) throw FontError("FreeType cannot start");
  }
  ~Library() { FT_Done_FreeType(handle); }
};

struct Face {
  FT_Face handle = nullptr;
  ~Face() {
    if (handle) FT_Done_Face(handle);
  }
};

// 33,554,432 bytes, checked before the buffer is allocated.
constexpr std::size_t kLargestFont = 32 << 20;

// The whole file, which must be a regular one, opened without waiting.
std::vector<FT_Byte> readFontFile(const std::string& name) {
  const int fd = openFontFile(name);
  struct stat st {};
  ::fstat(fd, &st);
  if (static_cast<std::size_t>(st.st_size) > kLargestFont) {
    ::close(fd);
    throw FontError(name + " is too large for a font");
  }
  std::vector<FT_Byte> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  int error = 0;
  // A read may return less than was asked for, so got advances until the buffer is full; EINTR
  // leaves error at 0 and the loop tries again.
  while (got < bytes.size() && error == 0) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n > 0) got += static_cast<std::size_t>(n);
    else if (n == 0) error = EIO;  // shorter than it was
    else if (errno != EINTR) error = errno;
  }
  ::close(fd);
  if (error != 0) throw FontError("cannot read the font " + name + ": " + std::strerror(error));
  return bytes;
}

// FreeType returns index 0 for a character the font lacks, so each fallback runs only while index
// is 0. A final 0 makes the caller leave the code blank.
FT_UInt glyphIndex(FT_Face face, std::uint8_t code) {
  FT_UInt index = FT_Get_Char_Index(face, glyphOf(code));
  if (index == 0 && (code < 0x20 || code == 0x7F)) index = FT_Get_Char_Index(face, code);
  if (index == 0 && code == 0xFF) index = FT_Get_Char_Index(face, U' ');
  return index;
}

// The row of the baseline, counted from the top of the cell.
int sizeFace(FT_Face face, int pixelHeight, const std::string& name) {
  if (FT_IS_SCALABLE(face)) {
    // The descender is normally negative, so the subtraction adds the part below the baseline.
    // With ascender 900, descender -300, 1000 units per em and 16 pixels, line is 1200, ppem is 13
    // and the baseline is row 12.
    const long line = face->ascender - face->descender;
    if (line <= 0) throw FontError(name + " gives no line height");
    const long ppem = std::lround(static_cast<double>(pixelHeight) * face->units_per_EM / line);
    if (ppem < 1 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0)
      throw FontError(name + " cannot be drawn " + std::to_string(pixelHeight) + " pixels high");
    return static_cast<int>(std::lround(static_cast<double>(face->ascender) * pixelHeight / line));
  }
  // Bitmap sizes cannot be scaled, so only an exact height is taken. The ascender is in 64ths of a
  // pixel, and the shift makes whole pixels.
  for (int i = 0; i < face->num_fixed_sizes; ++i)
    if (face->available_sizes[i].height == pixelHeight && FT_Select_Size(face, i) == 0)
      return static_cast<int>(face->size->metrics.ascender >> 6);
  throw FontError(name + " has no glyphs " + std::to_string(pixelHeight) + " pixels high");
}

}  // namespace

Font renderOutlineFont(const std::filesystem::path& file, int pixelHeight) {
  const std::string name = file.string();
  if (pixelHeight < Font::kSmallestHeight || pixelHeight > Font::kLargestHeight)
    throw FontError("the font size must be 8 to 32 pixels, not " + std::to_string(pixelHeight));
  // FreeType reads from this buffer without copying it, so it must outlive the face.
  const std::vector<FT_Byte> bytes = readFontFile(name);
  Library library;
  Face face;
  if (FT_New_Memory_Face(library.handle, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face.handle) != 0)
    throw FontError(name + " is neither a PSF font nor one FreeType reads");
  if (FT_Select_Charmap(face.handle, FT_ENCODING_UNICODE) != 0)
    throw FontError(name + " has no Unicode character map");
  const int baseline = sizeFace(face.handle, pixelHeight, name);

  // The glyphs up to nine pixels wide; the cell is as wide as the widest advance.
  std::vector<std::uint16_t> rows(static_cast<std::size_t>(256) * pixelHeight);
  int width = 0, found = 0;
  for (int code = 0; code < 256; ++code) {
    const FT_UInt index = glyphIndex(face.handle, static_cast<std::uint8_t>(code));
    if (index == 0) continue;
    // A glyph that fails to load is skipped, and its code stays blank.
    if (FT_Load_Glyph(face.handle, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
    ++found;
    const FT_GlyphSlot slot = face.handle->glyph;
    // The advance is in 64ths of a pixel, and adding 32 rounds it: 8.5 pixels is 544, and 576 >> 6
    // gives 9.
    width = std::max(width, static_cast<int>((slot->advance.x + 32) >> 6));
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
      // bitmap_top counts upwards from the baseline, so with baseline 12 and top 10 the bitmap
      // starts in row 2. Rows outside the cell are dropped.
      const int y = baseline - slot->bitmap_top + static_cast<int>(r);
      if (y < 0 || y >= pixelHeight) continue;
      const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
      for (unsigned c = 0; c < bitmap.width; ++c) {
        // Monochrome rows pack eight pixels in a byte, leftmost in the high bit: column 10 is bit
        // 5 of byte 1. Other modes are read as one byte per pixel, inked from 128 up.
        const bool set = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (line[c / 8] >> (7 - c % 8)) & 1 : line[c] >= 128;
        const int x = slot->bitmap_left + static_cast<int>(c);
        if (set && x >= 0 && x < 9)
          rows[static_cast<std::size_t>(code) * pixelHeight + y] |= static_cast<std::uint16_t>(0x8000 >> x);
      }
    }
  }
  // found counts loaded glyphs even when they have no ink, such as a space.
  if (found == 0) throw FontError(name + " has no glyph of code page 437");
  if (width != 8 && width != 9)
    throw FontError(name + " has glyphs " + std::to_string(width) + " pixels wide at " + std::to_string(pixelHeight) +
                    " pixels high; the text mode takes 8 or 9");
  Font font(width, pixelHeight);
  // 0xFF00 for width 8 and 0xFF80 for width 9; it removes ink that a glyph put to the right of the
  // cell.
  const std::uint16_t inside = static_cast<std::uint16_t>(0xFFFF << (16 - width));
  for (int code = 0; code < 256; ++code) {
    const auto into = font.glyph(static_cast<std::uint8_t>(code));
    for (int r = 0; r < pixelHeight; ++r) into[r] = rows[static_cast<std::size_t>(code) * pixelHeight + r] & inside;
  }
  return font;
}

}  // namespace gq::platform
