#pragma once
#include <filesystem>

#include "platform/raster/Font.h"

namespace gq::platform {

// A font FreeType reads (TrueType, OpenType, or a bitmap font), drawn once in
// monochrome with each code page 437 code's character: cells `pixelHeight`
// high, scaled so that the font's ascender to descender fills them, as wide
// as its widest glyph (8 or 9). Codes 1-31 and 127 fall back to the
// character of their own number, 255 to a space; a character the font lacks
// stays blank. FontError for a file FreeType cannot read or whose glyphs do
// not fit the text mode.
Font renderOutlineFont(const std::filesystem::path& file, int pixelHeight);

}  // namespace gq::platform
