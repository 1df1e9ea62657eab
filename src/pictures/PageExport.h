#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Cells.h"

namespace gq::pictures {

// A page that cannot be drawn or a picture that cannot be written, saying why.
class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A picture that cannot be written: the message names its file.
class ExportWriteError : public ExportError {
 public:
  using ExportError::ExportError;
};

struct ExportOptions {
  std::filesystem::path font{};      // empty: the VGA font (platform::defaultFont)
  std::optional<int> fontSize{};     // a TrueType or OpenType font's height in pixels
  int scale = 1;            // 1..16
  bool eightWide = false;   // cells 8 pixels wide instead of 9
  bool aspect = false;      // stretched to 4:3 as the PC's monitor showed it
  bool still = false;       // one frame, even when something blinks
};

struct ExportResult {
  bool gif = false;       // the file is a GIF (else a PNG)
  bool blinks = false;    // some cell has the blink bit
  bool animated = false;  // both blink phases were written
  int width = 0, height = 0;
};

// A page of a contact sheet: the text under it (code page 437) and the page file.
struct SheetPage {
  std::string label;
  std::string file;
};

// The 80x25 cells a page file shows, loaded at offset 0 of a blank screen as
// the viewer loads it; ExportError when the file is shorter than its header says.
std::array<std::uint8_t, platform::kVisibleBytes> pageCells(std::string_view pageFile);

// A page file as a picture. The name of `out` picks the format: .png, or
// .gif, which animates the two blink phases at the PC's rate unless `still`.
// A PNG is one frame: Debian's libpng writes no animated PNG.
ExportResult exportPage(std::string_view pageFile, const std::filesystem::path& out,
                        const ExportOptions& options = {});
// Every page in one picture, in rows of up to four, each with its label under it.
ExportResult exportSheet(std::span<const SheetPage> pages, const std::filesystem::path& out,
                         const ExportOptions& options = {});
// The same with the pages given one at a time, as often as they are drawn,
// so that no more than a row of them is held at once.
ExportResult exportSheet(std::size_t count, const std::function<SheetPage(std::size_t)>& page,
                         const std::filesystem::path& out, const ExportOptions& options = {});

}  // namespace gq::pictures
