/*
 * Decodes an XBin file onto the canvas in one forward pass. The header gives the size and the
 * flags, and the flags say which blocks lie before the cells, so each one present must be stepped
 * over by its exact length. The cells then come through one reader for both storage forms, which
 * hands them over by running index. A bad header or a cut palette or font raises ArtError, while
 * missing cells only add a note.
 */
#include "gql/XBinArt.h"

#include <cstdint>
#include <string>

#include "gql/ArtPalette.h"

namespace gq::gql {
namespace {

constexpr std::string_view kMagic = "XBIN\x1A";
constexpr std::size_t kHeader = 11;
constexpr std::uint8_t kPalette = 0x01, kFont = 0x02, kCompressed = 0x04, kNonBlink = 0x08, kFont512 = 0x10;
constexpr std::size_t kPaletteBytes = 48;

// Low byte first: 90h 01h gives 0190h, 400. The view must hold two bytes, which the header length
// check ensures for both calls.
std::uint16_t word(std::string_view at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(at[0]) | static_cast<std::uint8_t>(at[1]) << 8);
}

// The cells of the data, plain or run by run, to `cell` in order; gives how
// many came. In a run the top two bits of its count byte say what repeats
// (nothing, the character, the attribute, both), the low six bits are its
// length less one; a repeated byte comes once, right after the count byte.
template <typename Cell>
std::size_t eachCell(std::string_view data, bool compressed, std::size_t wanted, Cell cell) {
  std::size_t made = 0, i = 0;
  if (!compressed) {
    for (; made < wanted && i + 1 < data.size(); i += 2) cell(made++, data[i], data[i + 1]);
    return made;
  }
  auto next = [&](char& into) {
    if (i >= data.size()) return false;
    into = data[i++];
    return true;
  };
  while (made < wanted && i < data.size()) {
    // 43h is kind 1 with count 4: one character, then four attributes. C4h is kind 3 with count 5:
    // one character and one attribute for five cells.
    const auto head = static_cast<std::uint8_t>(data[i++]);
    const int kind = head >> 6;
    const int count = (head & 0x3F) + 1;
    char ch = 0, attr = 0;
    if ((kind == 1 || kind == 3) && !next(ch)) break;
    if ((kind == 2 || kind == 3) && !next(attr)) break;
    // A run reaching past the last wanted cell is cut there.
    for (int n = 0; n < count && made < wanted; ++n) {
      // Data ending inside a run keeps the cells already made; a character without its attribute
      // makes none.
      if ((kind == 0 || kind == 2) && !next(ch)) return made;
      if ((kind == 0 || kind == 1) && !next(attr)) return made;
      cell(made++, ch, attr);
    }
  }
  return made;
}

}  // namespace

void drawXBin(std::string_view file, Canvas& canvas, Notes& notes) {
  if (file.size() < kHeader || file.substr(0, kMagic.size()) != kMagic) throw ArtError("not an XBin file (no XBIN header)");
  const int width = word(file.substr(5)), height = word(file.substr(7));
  const auto fontHeight = static_cast<std::uint8_t>(file[9]);
  const auto flags = static_cast<std::uint8_t>(file[10]);
  if (width == 0) throw ArtError("an XBin file of width 0");
  std::size_t at = kHeader;
  if (flags & kPalette) {
    if (file.size() < at + kPaletteBytes) throw ArtError("the XBin file ends inside its palette");
    if (!standardPalette(file.substr(at, kPaletteBytes)))
      notes.add("its own palette is not kept: the page shows the sixteen standard colours");
    at += kPaletteBytes;
  }
  if (flags & kFont) {
    // A height of 16 takes 4096 bytes, or 8192 with 512 characters.
    const std::size_t fontBytes = std::size_t{fontHeight} * ((flags & kFont512) ? 512 : 256);
    if (file.size() < at + fontBytes) throw ArtError("the XBin file ends inside its font");
    notes.add("its own font is not kept: the page shows the viewer's code page 437 glyphs");
    at += fontBytes;
  }
  if (flags & kFont512) notes.add("it has 512 characters: the second 256 show as the first");
  // A height of 0 wants no cells, so nothing is drawn and no shortage is noted.
  const std::size_t wanted = static_cast<std::size_t>(width) * height;
  const bool ice = flags & kNonBlink;
  const std::size_t made = eachCell(file.substr(at), flags & kCompressed, wanted, [&](std::size_t i, char ch, char a) {
    const auto attr = static_cast<std::uint8_t>(a);
    // Index 80 at width 80 is row 2, column 1. Width 0 was refused above, so the division holds.
    canvas.put(static_cast<int>(i / static_cast<std::size_t>(width)) + 1,
               static_cast<int>(i % static_cast<std::size_t>(width)) + 1,
               {static_cast<std::uint8_t>(ch), attr, ice && (attr & 0x80)});
  });
  if (made < wanted) notes.add("the cells end early: " + std::to_string(made) + " of " + std::to_string(wanted));
}

}  // namespace gq::gql
