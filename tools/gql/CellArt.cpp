/*
 * Decodes three binary art formats into canvas cells. ArtWorx and iCE Draw files hold character
 * and attribute pairs beside a font and a palette, which are only noted as lost; TundraDraw is a
 * stream of commands with 24-bit colours, brought down to the sixteen. A bad header or a missing
 * fixed part throws ArtError before anything is drawn, while data that breaks off later keeps the
 * cells made so far and adds a note.
 */
#include "gql/CellArt.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "gql/ArtPalette.h"
#include "gql/XBinArt.h"
#include "platform/Colours.h"

namespace gq::gql {
namespace {

constexpr std::size_t kFontBytes = 256 * 16;
constexpr std::size_t kPaletteBytes = 48;
constexpr char kFontNote[] = "its own font is not kept: the page shows the viewer's code page 437 glyphs";
constexpr char kPaletteNote[] = "its own palette is not kept: the page shows the sixteen standard colours";

std::uint8_t byte(std::string_view at, std::size_t i) { return static_cast<std::uint8_t>(at[i]); }

// Low byte first, unlike bigEndian below, which the TundraDraw commands use.
std::uint16_t word(std::string_view at, std::size_t i) {
  return static_cast<std::uint16_t>(byte(at, i) | byte(at, i + 1) << 8);
}

std::uint32_t bigEndian(std::string_view at, std::size_t i) {
  return static_cast<std::uint32_t>(byte(at, i)) << 24 | static_cast<std::uint32_t>(byte(at, i + 1)) << 16 |
         static_cast<std::uint32_t>(byte(at, i + 2)) << 8 | byte(at, i + 3);
}

// The cell at index i of art `width` wide, its top bit a bright background.
void putCell(Canvas& canvas, std::size_t i, std::size_t width, std::uint8_t ch, std::uint8_t attr) {
  // The row is limited before the cast, so a huge index can't overflow int. It becomes row
  // kMaxRows + 1, which the canvas drops and records.
  canvas.put(static_cast<int>(std::min<std::size_t>(i / width, Canvas::kMaxRows)) + 1, static_cast<int>(i % width) + 1,
             {ch, attr, (attr & 0x80) != 0});
}

// The EGA palette entries the sixteen attribute colours show.
constexpr int kEgaEntry[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

void drawArtWorx(std::string_view file, Canvas& canvas, Notes& notes) {
  constexpr std::size_t kEgaPalette = 64 * 3;
  const std::size_t cells = 1 + kEgaPalette + kFontBytes;
  // The palette is tested before the font so that the error names the first part that is missing.
  if (file.size() < 1 + kEgaPalette) throw ArtError("the ArtWorx file ends inside its palette");
  if (file.size() < cells) throw ArtError("the ArtWorx file ends inside its font");
  std::string sixteen;
  // Picks the sixteen entries in use out of 64, in attribute order: colour 6 shows entry 20, whose
  // levels start at byte 1 + 20 * 3 = 61.
  for (int entry : kEgaEntry) sixteen += file.substr(1 + static_cast<std::size_t>(entry) * 3, 3);
  if (!standardPalette(sixteen)) notes.add(kPaletteNote);
  notes.add(kFontNote);
  const std::string_view data = file.substr(cells);
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) putCell(canvas, i / 2, 80, byte(data, i), byte(data, i + 1));
  if (data.size() % 2) notes.add("the last byte has no attribute byte after it: dropped");
}

void drawIceDraw(std::string_view file, Canvas& canvas, Notes& notes) {
  constexpr std::size_t kHeader = 12;
  if (file.size() < kHeader || file.substr(0, kIceDrawMagic.size()) != kIceDrawMagic)
    throw ArtError("not an iCE Draw file (no 04h 1.4 header)");
  if (file.size() < kHeader + kFontBytes + kPaletteBytes) throw ArtError("the iCE Draw file has no room for its font and palette");
  const int left = word(file, 4), right = word(file, 8);
  if (right < left) throw ArtError("an iCE Draw file whose last column comes before its first");
  // Both columns are included: 0 and 79 make a width of 80.
  const std::size_t width = static_cast<std::size_t>(right - left + 1);
  // The font and palette close the file, so the cells are what lies between them and the header.
  // The size test above keeps this subtraction from wrapping.
  const std::string_view data = file.substr(kHeader, file.size() - kHeader - kFontBytes - kPaletteBytes);
  // A six-byte run can ask for 65535 cells, so the total is held to what the canvas can keep.
  const std::size_t most = width * Canvas::kMaxRows;
  std::size_t made = 0, i = 0;
  bool cutShort = false;
  while (i + 1 < data.size() && made < most) {
    // The pair 01h 00h starts a run: a two-byte count, then the character and attribute to repeat.
    // A count of 0 draws nothing.
    if (byte(data, i) == 0x01 && byte(data, i + 1) == 0x00) {
      if (i + 5 >= data.size()) {
        cutShort = true;
        break;
      }
      const std::size_t count = std::min<std::size_t>(word(data, i + 2), most - made);
      for (std::size_t n = 0; n < count; ++n) putCell(canvas, made++, width, byte(data, i + 4), byte(data, i + 5));
      i += 6;
    } else {
      putCell(canvas, made++, width, byte(data, i), byte(data, i + 1));
      i += 2;
    }
  }
  // The cell limit can also stop the loop with data left, so leftovers count as cut short only
  // while there was room.
  if (cutShort || (i < data.size() && made < most)) notes.add("the cells end inside a cell or a run: dropped");
  notes.add(kFontNote);
  if (!standardPalette(file.substr(file.size() - kPaletteBytes))) notes.add(kPaletteNote);
}

void drawTundra(std::string_view file, int width, Canvas& canvas, Notes& notes) {
  if (file.substr(0, kTundraMagic.size()) != kTundraMagic) throw ArtError("not a TundraDraw file (no TUNDRA24 header)");
  width = std::max(1, width);
  int row = 1, column = 1;
  int fg = 7, bg = 0;
  std::set<std::uint32_t> approximated;
  bool cutShort = false;
  // The top byte of the four is dropped. The set holds distinct colours, so the note counts a
  // colour once however many cells use it.
  auto colour = [&](std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (!platform::isCga(rgb)) approximated.insert(rgb);
    return platform::nearestCga(rgb);
  };
  std::size_t i = kTundraMagic.size();
  while (i < file.size()) {
    const std::uint8_t b = byte(file, i);
    // Each command's length: position 8 bytes, a glyph and a colour 5, both 9.
    const std::size_t length = b == 1 ? 9 : b == 2 || b == 4 ? 6 : b == 6 ? 10 : 1;
    // The whole command must be there before any of it is read, so the reads below stay inside the
    // file.
    if (i + length > file.size()) {
      cutShort = true;
      break;
    }
    std::uint8_t ch = b;
    if (b == 1) {
      // Stored positions count from 0. They are limited while still unsigned, so FFFFFFFFh becomes
      // row kMaxRows + 1 and not a negative number.
      row = static_cast<int>(std::min<std::uint32_t>(bigEndian(file, i + 1), Canvas::kMaxRows)) + 1;
      column = static_cast<int>(std::min<std::uint32_t>(bigEndian(file, i + 5), static_cast<std::uint32_t>(width - 1))) + 1;
      i += length;
      continue;
    }
    if (length > 1) {
      ch = byte(file, i + 1);
      // Colours stay set for later glyphs, including the one-byte ones that carry none.
      if (b == 2 || b == 6) fg = colour(bigEndian(file, i + 2));
      if (b == 4) bg = colour(bigEndian(file, i + 2));
      if (b == 6) bg = colour(bigEndian(file, i + 6));
    }
    // The attribute has three background bits, so a bright one goes into the top bit and the flag:
    // fg 14 on bg 9 gives 9Eh.
    canvas.put(row, column, {ch, static_cast<std::uint8_t>(fg | (bg & 7) << 4 | (bg >= 8 ? 0x80 : 0)), bg >= 8});
    if (column < width) {
      ++column;
    } else {
      column = 1;
      row = std::min(row + 1, Canvas::kMaxRows + 1);
    }
    i += length;
  }
  if (!approximated.empty())
    notes.add(std::to_string(approximated.size()) + (approximated.size() == 1 ? " colour" : " colours") +
              " outside the sixteen made the nearest of them");
  if (cutShort) notes.add("the art ends inside a TundraDraw command");
}

}  // namespace gq::gql
