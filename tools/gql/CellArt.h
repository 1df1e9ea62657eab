#pragma once
#include <string_view>

#include "gql/Canvas.h"
#include "gql/Notes.h"

namespace gq::gql {

// ArtWorx (.ADF): a version byte, a palette of 64 EGA entries, a font of
// 256 glyphs 16 rows high, then the cells, 80 a row, with bright
// backgrounds. Neither the font nor the palette is kept. Raises ArtError
// when the file ends before its cells.
void drawArtWorx(std::string_view file, Canvas& canvas, Notes& notes);

// iCE Draw (.IDF): a header (04h "1.4", then the columns used), the cells
// with runs (01h 00h, a count, the cell), then a font and a palette; bright
// backgrounds. Raises ArtError when it is no iCE Draw file.
void drawIceDraw(std::string_view file, Canvas& canvas, Notes& notes);

// TundraDraw (.TND): a header (18h "TUNDRA24"), then glyphs and commands
// that place the cursor or set 24-bit colours, which come to the nearest of
// the sixteen. Raises ArtError when it is no TundraDraw file.
void drawTundra(std::string_view file, int width, Canvas& canvas, Notes& notes);

inline constexpr std::string_view kIceDrawMagic = "\x04" "1.";
inline constexpr std::string_view kTundraMagic = "\x18TUNDRA24";

}  // namespace gq::gql
