/*
 * Reads PSF console fonts into a Font. loadPsfFont unpacks the file into memory and parsePsfFont
 * does the rest: layoutOf brings both header versions into one Layout, the sizes are checked
 * against the data, and readTable maps characters to glyph numbers when the font has a table. The
 * checks come before any glyph is touched, because the copying loop does no bounds tests of its
 * own.
 */
#include "platform/raster/PsfFont.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/Glyphs.h"
#include "platform/Utf8.h"
#include "platform/raster/FontFiles.h"

namespace gq::platform {
namespace {

// Limits the unpacked bytes, 4,194,304 of them, so a small gzip file cannot grow without end.
constexpr std::size_t kLargestFont = 4 << 20;

struct Layout {
  std::size_t headerSize, glyphCount, glyphBytes, height, width;
  bool hasTable;
  bool psf2;
};

// Little-endian. The top byte is converted before its shift, since 0x80 or more shifted by 24
// would not fit an int. The caller makes sure that four bytes exist at this offset.
std::uint32_t word32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::optional<Layout> layoutOf(std::span<const std::uint8_t> b) {
  // In PSF1 one byte serves as both the height and the glyph size, because a row of 8 pixels takes
  // one byte. Mode bit 0 selects 512 glyphs and bit 1 announces the table.
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04)
    return Layout{4, (b[2] & 0x01) ? 512u : 256u, b[3], b[3], 8, (b[2] & 0x02) != 0, false};
  // The last field read starts at offset 28, hence the minimum of 32 bytes.
  if (b.size() >= 32 && b[0] == 0x72 && b[1] == 0xB5 && b[2] == 0x4A && b[3] == 0x86)
    return Layout{word32(b, 8), word32(b, 16), word32(b, 20), word32(b, 24), word32(b, 28),
                  (word32(b, 12) & 0x01) != 0, true};
  return std::nullopt;
}

// The first glyph that each single character of the Unicode table names.
std::unordered_map<char32_t, std::size_t> readTable(std::span<const std::uint8_t> table, const Layout& f) {
  std::unordered_map<char32_t, std::size_t> glyphOfChar;
  std::size_t at = 0;
  // The table holds one entry per glyph in glyph order; if it ends early, the remaining glyphs get
  // no character.
  for (std::size_t glyph = 0; glyph < f.glyphCount && at < table.size(); ++glyph) {
    bool inSequence = false;
    if (f.psf2) {
      const std::string_view text(reinterpret_cast<const char*>(table.data()), table.size());
      // 0xFF ends an entry and 0xFE starts a sequence of several characters. Neither byte occurs
      // in UTF-8, so both can be tested before decoding.
      while (at < table.size() && table[at] != 0xFF) {
        if (table[at] == 0xFE) {
          inSequence = true;
          ++at;
          continue;
        }
        std::optional<char32_t> ch = decodeUtf8(text, at);
        // try_emplace keeps an earlier glyph when a character is named again. After the first
        // sequence mark the rest of the entry is ignored.
        if (ch && !inSequence) glyphOfChar.try_emplace(*ch, glyph);
      }
      ++at;
    } else {
      for (; at + 1 < table.size(); at += 2) {
        const char32_t ch = static_cast<char32_t>(table[at] | table[at + 1] << 8);
        if (ch == 0xFFFF) break;
        if (ch == 0xFFFE) inSequence = true;
        else if (!inSequence) glyphOfChar.try_emplace(ch, glyph);
      }
      // Steps over the terminator. This may pass the end of the table, which the outer loop's
      // condition catches.
      at += 2;
    }
  }
  return glyphOfChar;
}

}  // namespace

Font parsePsfFont(std::span<const std::uint8_t> bytes, const std::string& name) {
  const std::optional<Layout> f = layoutOf(bytes);
  if (!f) throw FontError(name + " is not a PSF font");
  if ((f->width != 8 && f->width != 9) || f->height < Font::kSmallestHeight || f->height > Font::kLargestHeight)
    throw FontError(name + " has glyphs of " + std::to_string(f->width) + "x" + std::to_string(f->height) +
                    " pixels; the text mode takes 8 or 9 by 8 to 32");
  if (f->glyphCount < 256)
    throw FontError(name + " has " + std::to_string(f->glyphCount) + " glyphs; code page 437 needs 256");
  const std::size_t rowBytes = (f->width + 7) / 8;
  // Once the first comparison passes, glyphBytes is at least 8, so the division is sound, and
  // dividing avoids a product that could overflow. An 8x16 font with 256 glyphs needs 4096 bytes
  // after its header.
  if (f->glyphBytes != f->height * rowBytes || f->headerSize > bytes.size() ||
      (bytes.size() - f->headerSize) / f->glyphBytes < f->glyphCount)
    throw FontError(name + " is cut short or damaged");

  const std::span<const std::uint8_t> glyphs = bytes.subspan(f->headerSize, f->glyphCount * f->glyphBytes);
  std::unordered_map<char32_t, std::size_t> glyphOfChar;
  if (f->hasTable) glyphOfChar = readTable(bytes.subspan(f->headerSize + glyphs.size()), *f);

  Font font(static_cast<int>(f->width), static_cast<int>(f->height));
  for (int code = 0; code < 256; ++code) {
    // Without a table the code is the glyph number, which is in range because at least 256 glyphs
    // were required.
    std::size_t index = static_cast<std::size_t>(code);
    if (f->hasTable) {
      const auto it = glyphOfChar.find(glyphOf(static_cast<std::uint8_t>(code)));
      if (it == glyphOfChar.end()) continue;  // a character the font lacks stays blank
      index = it->second;
    }
    const std::uint8_t* rows = glyphs.data() + index * f->glyphBytes;
    const auto into = font.glyph(static_cast<std::uint8_t>(code));
    const unsigned inside = 0xFFFFu << (16 - f->width) & 0xFFFFu;  // the padding bits dropped
    // The first byte goes to the high half, so the leftmost pixel lands in bit 15: a one-byte row
    // 0x81 becomes 0x8100.
    for (std::size_t r = 0; r < f->height; ++r, rows += rowBytes)
      into[r] = static_cast<std::uint16_t>((rows[0] << 8 | (rowBytes > 1 ? rows[1] : 0)) & inside);
  }
  return font;
}

Font loadPsfFont(const std::filesystem::path& file) {
  const std::string name = file.string();
  const int fd = openFontFile(name);
  // gzread passes data that is not gzipped through unchanged, so both kinds take this path. On
  // success the descriptor belongs to the gzFile and gzclose closes it.
  gzFile in = gzdopen(fd, "rb");
  if (!in) {
    ::close(fd);
    throw FontError("cannot open the font " + name + ": " + std::strerror(errno ? errno : ENOMEM));
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[16384];
  int got = 0;
  // The size is tested before each append, so bytes can pass the limit by at most one buffer,
  // which is how the later check notices.
  while ((got = gzread(in, buffer, sizeof buffer)) > 0 && bytes.size() <= kLargestFont)
    bytes.insert(bytes.end(), buffer, buffer + got);
  const bool failed = got < 0;
  gzclose(in);
  if (failed) throw FontError("cannot read the font " + name + " (a damaged gzip file?)");
  if (bytes.size() > kLargestFont) throw FontError(name + " is too large for a PSF font");
  return parsePsfFont(bytes, name);
}

}  // namespace gq::platform
