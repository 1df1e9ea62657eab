#include "pictures/PageExport.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/image/GifFile.h"
#include "platform/image/ImageError.h"
#include "platform/image/PngFile.h"
#include "platform/image/Scaling.h"
#include "platform/raster/FontFiles.h"
#include "platform/raster/Raster.h"
#include "runtime/files/ImageFormat.h"

namespace gq::pictures {
namespace {

using platform::Picture;
using platform::Raster;

constexpr int kMaxScale = 16;
constexpr int kSheetColumns = 4;
constexpr int kGap = 16;          // around and between the pages of a sheet
constexpr int kLabelSpace = 4;    // between a page and its label
constexpr std::uint8_t kLabelAttribute = 0x07;
const int kCentiseconds = static_cast<int>((platform::kBlinkHalfPeriod.count() + 5) / 10);

bool isGif(const std::filesystem::path& out) {
  std::string ext = out.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".gif") return true;
  if (ext == ".png") return false;
  throw ExportError("the picture's name must end in .png or .gif: " + out.string());
}

Raster rasterFor(const ExportOptions& options) {
  if (options.scale < 1 || options.scale > kMaxScale)
    throw ExportError("the scale must be 1 to " + std::to_string(kMaxScale));
  const int cellWidth = options.eightWide ? 8 : 9;
  try {
    if (options.font.empty()) return Raster(platform::defaultFont(cellWidth), cellWidth);
    return Raster(platform::loadFont(options.font, options.fontSize), cellWidth);
  } catch (const platform::FontError& e) {
    throw ExportError(e.what());
  }
}

// One frame per blink phase (only the first for a still), scaled, written.
ExportResult write(const std::vector<Picture>& phases, bool blinks, const std::filesystem::path& out,
                   const ExportOptions& options, const Raster& raster) {
  ExportResult result;
  result.gif = isGif(out);
  result.blinks = blinks;
  result.animated = result.gif && blinks && !options.still;
  std::vector<Picture> frames;
  for (std::size_t i = 0; i < (result.animated ? phases.size() : 1); ++i)
    frames.push_back(platform::scaled(phases[i], options.scale, options.aspect, raster.width(), raster.height()));
  result.width = frames.front().width;
  result.height = frames.front().height;
  try {
    if (result.gif) platform::writeGif(out, frames, kCentiseconds);
    else platform::writePng(out, frames.front());
  } catch (const platform::ImageError& e) {
    throw ExportError(e.what());
  }
  return result;
}

}  // namespace

std::array<std::uint8_t, platform::kVisibleBytes> pageCells(std::string_view pageFile) {
  if (pageFile.size() < kImageHeaderSize) throw ExportError("the page is shorter than a screen image's header");
  HeaderBytes raw{};
  std::copy_n(pageFile.begin(), kImageHeaderSize, raw.begin());
  const ScreenImageHeader header = decodeHeader(raw);
  const std::string_view data = pageFile.substr(kImageHeaderSize);
  if (data.size() < header.imageLength)
    throw ExportError("the page is shorter than its header says (" + std::to_string(data.size()) + " of " +
                      std::to_string(header.imageLength) + " bytes)");
  std::array<std::uint8_t, platform::kVisibleBytes> cells{};
  const std::size_t shown = std::min<std::size_t>(header.imageLength, cells.size());
  std::copy_n(data.begin(), shown, cells.begin());
  return cells;
}

ExportResult exportPage(std::string_view pageFile, const std::filesystem::path& out, const ExportOptions& options) {
  const bool gif = isGif(out);
  const auto cells = pageCells(pageFile);
  const Raster raster = rasterFor(options);
  const bool blinks = platform::hasBlinkingCells(cells);
  std::vector<Picture> phases = {raster.screen(cells, true)};
  if (gif && blinks && !options.still) phases.push_back(raster.screen(cells, false));  // the off phase
  return write(phases, blinks, out, options, raster);
}

ExportResult exportSheet(std::span<const SheetPage> pages, const std::filesystem::path& out,
                         const ExportOptions& options) {
  isGif(out);
  if (pages.empty()) throw ExportError("there are no pages to draw");
  std::vector<std::array<std::uint8_t, platform::kVisibleBytes>> cells;
  for (const SheetPage& page : pages) {
    try {
      cells.push_back(pageCells(page.file));
    } catch (const ExportError& e) {
      throw ExportError(page.label + ": " + e.what());
    }
  }
  const Raster raster = rasterFor(options);
  const int columns = std::min<int>(kSheetColumns, static_cast<int>(pages.size()));
  const int rows = static_cast<int>((pages.size() + columns - 1) / columns);
  const int tileWidth = raster.width() + kGap;
  const int tileHeight = raster.height() + kLabelSpace + raster.cellHeight() + kGap;
  const int labelCells = raster.width() / raster.cellWidth();

  bool blinks = false;
  std::vector<Picture> phases;
  for (bool blinkOn : {true, false}) {
    Picture sheet(kGap + columns * tileWidth, kGap + rows * tileHeight);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const int x = kGap + static_cast<int>(i % columns) * tileWidth;
      const int y = kGap + static_cast<int>(i / columns) * tileHeight;
      const Picture page = raster.screen(cells[i], blinkOn);
      for (int r = 0; r < page.height; ++r)
        std::copy_n(&page.pixels[static_cast<std::size_t>(r) * page.width], page.width, &sheet.at(x, y + r));
      const std::string& label = pages[i].label;
      for (int c = 0; c < std::min<int>(labelCells, static_cast<int>(label.size())); ++c)
        raster.drawCell(static_cast<std::uint8_t>(label[c]), kLabelAttribute, true, sheet,
                        x + c * raster.cellWidth(), y + page.height + kLabelSpace);
      blinks = blinks || platform::hasBlinkingCells(cells[i]);
    }
    phases.push_back(std::move(sheet));
  }
  return write(phases, blinks, out, options, raster);
}

}  // namespace gq::pictures
