#pragma once
#include <cstdint>
#include <string_view>

#include "gql/Canvas.h"
#include "gql/Notes.h"

namespace gq::gql {

struct AnsiSettings {
  int width = 80;            // where lines wrap (SAUCE may say wider)
  bool iceColours = false;   // SGR 5 means a bright background, not blink
  bool endByteIsArt = false; // 1Ah is a glyph (the art was cut where it ends)
};

// The bytes ANSI art uses as controls: tab, line feed, carriage return, the
// end-of-file byte 1Ah and escape. Every other byte is drawn as its glyph.
bool isAnsiControl(std::uint8_t byte);

// A cell whose glyph is one of those bytes is written as ESC [ = code g
// followed by a look-alike: drawn here as the code, elsewhere (where the
// sequence is skipped) as the look-alike.
inline constexpr char kGlyphFinal = 'g';

// Draws ANSI art as ANSI.SYS shows it: CP437 glyphs, cursor moves, save and
// restore, erase, SGR colours with bold as bright and blink (or iCE colours),
// a wrap as soon as the last column is written (so a line end after a full
// row leaves an empty row). A CR without LF is skipped, as art renderers do.
// The byte 1Ah ends the art unless it is drawn.
void drawAnsi(std::string_view art, const AnsiSettings& settings, Canvas& canvas, Notes& notes);

}  // namespace gq::gql
