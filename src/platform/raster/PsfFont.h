#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/raster/Font.h"

namespace gq::platform {

// A PSF1 or PSF2 font, gzip-compressed or not. With a Unicode table each code
// takes the glyph of its code page 437 character (blank when the font lacks
// it); without, the glyph of its number. Refuses (FontError) a font without
// 256 glyphs, or whose glyphs are not 8 or 9 pixels wide and 8 to 32 high.
Font loadPsfFont(const std::filesystem::path& file);
// The same from the file's (uncompressed) bytes; `name` is for the messages.
Font parsePsfFont(std::span<const std::uint8_t> bytes, const std::string& name);

}  // namespace gq::platform
