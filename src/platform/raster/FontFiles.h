#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/raster/Font.h"

namespace gq::platform {

// The IBM VGA ROM font of Debian's fonts-pc, for 9- and 8-pixel cells: the
// 9-pixel one draws its own ninth column.
inline constexpr const char* kVga9FontPath = "/usr/share/fonts/pc/Px_IBM_VGA9.ttf";
inline constexpr const char* kVga8FontPath = "/usr/share/fonts/pc/Px_IBM_VGA8.ttf";
inline constexpr int kVgaFontHeight = 16;
// Debian console-data's 8x16 font, where fonts-pc is missing.
inline constexpr const char* kConsoleFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

// A PSF font (gzipped or not), or with `pixelHeight` a font FreeType reads,
// drawn that many pixels high. A PSF font keeps its own height: a different
// `pixelHeight` is refused, as is a FreeType font without one.
Font loadFont(const std::filesystem::path& file, std::optional<int> pixelHeight = std::nullopt);

// A font file opened for reading: a regular file only (never a FIFO or a
// device), opened without waiting; FontError saying why not.
int openFontFile(const std::string& name);

// The default font's file for cells `cellWidth` wide, and, when it is the
// console font because fonts-pc is missing, one line that says so.
struct DefaultFontFile {
  std::filesystem::path file;
  std::optional<int> pixelHeight;
  std::string fallback;
};
DefaultFontFile defaultFontFile(int cellWidth, const std::filesystem::path& vga9 = kVga9FontPath,
                                const std::filesystem::path& vga8 = kVga8FontPath,
                                const std::filesystem::path& console = kConsoleFontPath);
// The default font, drawn once per cell width and kept.
const Font& defaultFont(int cellWidth);

}  // namespace gq::platform
