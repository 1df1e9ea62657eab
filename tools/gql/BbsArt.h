#pragma once
#include <string_view>

#include "gql/Canvas.h"
#include "gql/Notes.h"

namespace gq::gql {

struct BbsSettings {
  int width = 80;
  bool iceColours = false;    // the attribute's top bit is a bright background
  bool endByteIsArt = false;  // 1Ah is a glyph (the art was cut where it ends)
};

// PCBoard art: code page 437 text with @Xbf colour codes (b the background,
// f the foreground, hex digits), @CLS@ to clear the screen and @POS:n@ to go
// to column n. Line ends, the wrap at the width and 1Ah as for ANSI art.
void drawPcBoard(std::string_view art, const BbsSettings& settings, Canvas& canvas, Notes& notes);

// Avatar/0 art: ^V^A a sets the attribute a (blink off), ^V^B blinks, ^V^C
// to ^V^F move up, down, left, right, ^V^G erases to the line's end, ^V^H r c
// goes to row r, column c; ^Y c n repeats c n times; ^L clears the screen.
void drawAvatar(std::string_view art, const BbsSettings& settings, Canvas& canvas, Notes& notes);

}  // namespace gq::gql
