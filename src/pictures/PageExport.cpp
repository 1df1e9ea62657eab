/*
 * Turns saved text-screen pages into PNG or GIF pictures, one page alone or many on a contact
 * sheet. A page file is decoded to cells, a Raster draws the cells as pixels, a Rows object hands
 * these out one unscaled row at a time, and write scales each row and feeds it to the encoder.
 * Working by rows keeps a long sheet from being held whole. The file ending, the scale, the font
 * and the pages are checked before the output file is opened, and failures of font, encoder and
 * file reach the caller as ExportError or its subclass.
 */
#include "pictures/PageExport.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

#include "platform/image/GifFile.h"
#include "platform/image/ImageError.h"
#include "platform/image/PngFile.h"
#include "platform/image/Scaling.h"
#include "platform/posix/ReplacedFile.h"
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
// Foreground 7 on background 0, with the blink bit clear, so a label looks the same in both
// phases.
constexpr std::uint8_t kLabelAttribute = 0x07;
// GIF delays count hundredths of a second. Adding 5 rounds to the nearest: (267 + 5) / 10 is 27.
const int kCentiseconds = static_cast<int>((platform::kBlinkHalfPeriod.count() + 5) / 10);

// The name alone decides, and case does not matter: "Page.GIF" gives true. The lambda takes an
// unsigned char because std::tolower is undefined for negative values other than EOF.
bool isGif(const std::filesystem::path& out) {
  std::string ext = out.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".gif") return true;
  if (ext == ".png") return false;
  throw ExportError("the picture's name must end in .png or .gif: " + out.string());
}

// Font failures are rethrown as ExportError, so callers have one family of exceptions to catch.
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

// An unscaled picture given a row at a time, in each blink phase.
class Rows {
 public:
  virtual ~Rows() = default;
  // The pointer covers `width` pixels and holds just until the next call, since a sheet may redraw
  // its buffer then.
  virtual const std::uint8_t* row(int y, bool blinkOn) = 0;

  int width = 0, height = 0;
  bool blinks = false;
  platform::Box changed;  // where the phases differ (one pixel when nowhere)
};

// A page: both phases held whole (720x400 each at most).
class PageRows : public Rows {
 public:
  PageRows(const Raster& raster, platform::VisibleCells cells, bool bothPhases) : on_(raster.screen(cells, true)) {
    width = on_.width;
    height = on_.height;
    blinks = platform::hasBlinkingCells(cells);
    // Without bothPhases, off_ stays empty and row must not be asked for the off phase. write asks
    // for it just when animating, which needs the same conditions: a GIF and not `still`. `blinks`
    // is set either way, because the result reports it.
    if (bothPhases) {
      off_ = raster.screen(cells, false);
      changed = platform::changedBox(on_, off_);
    }
  }
  const std::uint8_t* row(int y, bool blinkOn) override {
    return &(blinkOn ? on_ : off_).pixels[static_cast<std::size_t>(y) * width];
  }

 private:
  Picture on_, off_;
};

// A contact sheet: only the row of pages being written is drawn, and only
// its pages are held.
class SheetRows : public Rows {
 public:
  using Pages = std::function<SheetPage(std::size_t)>;

  // The count must not be 0, as columns_ would then be 0 and is divided by below; exportSheet
  // refuses that first.
  SheetRows(std::size_t count, const Pages& pages, const Raster& raster)
      : count_(count), pages_(pages), raster_(raster), columns_(std::min<int>(kSheetColumns, static_cast<int>(count))),
        tileWidth_(raster.width() + kGap), tileHeight_(raster.height() + kLabelSpace + raster.cellHeight() + kGap) {
    // Rounded up to whole rows. With pages of 720x400 and cells 16 high, a tile is 736 by 436, so
    // five pages take four columns and two rows: 16 + 4 * 736 = 2960 wide and 16 + 2 * 436 = 888
    // tall.
    const long long rows = static_cast<long long>((count + columns_ - 1) / columns_);
    const long long tall = kGap + rows * tileHeight_;
    // Computed in long long and held to a sixteenth of the int range, so the height times the
    // largest scale still fits an int.
    if (tall > std::numeric_limits<int>::max() / kMaxScale)
      throw ExportError("a sheet of " + std::to_string(count) + " pages is too tall for any picture");
    width = kGap + columns_ * tileWidth_;
    height = static_cast<int>(tall);
    blank_.assign(static_cast<std::size_t>(width), 0);
    band_ = Picture(width, tileHeight_);
    // Every page read once before anything is written: a broken one is
    // refused, and where the blink phases differ is found.
    int left = width, top = height, right = -1, bottom = -1;
    for (std::size_t i = 0; i < count; ++i) {
      const auto cells = cellsOf(i);
      if (!platform::hasBlinkingCells(cells)) continue;
      blinks = true;
      const Picture on = raster.screen(cells, true), off = raster.screen(cells, false);
      const platform::Box box = platform::changedBox(on, off);
      // changedBox gives one pixel both when nothing differs and when a single pixel does;
      // comparing that pixel tells the two apart.
      if (box.width == 1 && box.height == 1 && on.at(box.left, box.top) == off.at(box.left, box.top))
        continue;  // blinking cells that look the same in both phases
      // From page to sheet coordinates. right and bottom are inclusive, hence the - 1 here and the
      // + 1 when the box is made: a box 9 wide at x = 770 ends at 778, and 778 - 770 + 1 is 9
      // again.
      const int x = tileX(i) + box.left, y = tileY(i) + box.top;
      left = std::min(left, x), top = std::min(top, y);
      right = std::max(right, x + box.width - 1), bottom = std::max(bottom, y + box.height - 1);
    }
    // right is still -1 when no page differs. The one-pixel box then gives an animated GIF a valid
    // second frame.
    changed = right < 0 ? platform::Box{0, 0, 1, 1} : platform::Box{left, top, right - left + 1, bottom - top + 1};
  }

  // Rows are expected in rising order within a phase: a change of band or phase redraws the tiles
  // and fetches their pages again. With tiles 436 high, y = 500 is row 48 of band 1, since 500 -
  // 16 = 484 = 436 + 48.
  const std::uint8_t* row(int y, bool blinkOn) override {
    if (y < kGap) return blank_.data();
    const int band = (y - kGap) / tileHeight_;
    if (band != bandIndex_ || blinkOn != bandPhase_) draw(band, blinkOn);
    return &band_.pixels[static_cast<std::size_t>((y - kGap) % tileHeight_) * width];
  }

 private:
  int tileX(std::size_t i) const { return kGap + static_cast<int>(i % columns_) * tileWidth_; }
  int tileY(std::size_t i) const { return kGap + static_cast<int>(i / columns_) * tileHeight_; }

  // Fetches the page anew at each call and keeps just its cells. The label goes in front of an
  // error, so one broken page among many can be found.
  std::array<std::uint8_t, platform::kVisibleBytes> cellsOf(std::size_t i, std::string* label = nullptr) const {
    const SheetPage page = pages_(i);
    if (label) *label = page.label;
    try {
      return pageCells(page.file);
    } catch (const ExportError& e) {
      throw ExportError(page.label + ": " + e.what());
    }
  }

  void draw(int band, bool blinkOn) {
    // Cleared first, because a shorter label or a last row with fewer pages would otherwise leave
    // the previous band's pixels showing.
    std::fill(band_.pixels.begin(), band_.pixels.end(), std::uint8_t{0});
    // A label is cut at the page's width: 720 / 9 gives 80 characters.
    const int labelCells = raster_.width() / raster_.cellWidth();
    const std::size_t first = static_cast<std::size_t>(band) * columns_;
    for (std::size_t i = first; i < std::min(count_, first + columns_); ++i) {
      const int x = tileX(i);
      std::string label;
      raster_.drawScreen(cellsOf(i, &label), blinkOn, page_);
      for (int r = 0; r < page_.height; ++r)
        std::copy_n(&page_.pixels[static_cast<std::size_t>(r) * page_.width], page_.width, &band_.at(x, r));
      for (int c = 0; c < std::min<int>(labelCells, static_cast<int>(label.size())); ++c)
        raster_.drawCell(static_cast<std::uint8_t>(label[c]), kLabelAttribute, true, band_,
                         x + c * raster_.cellWidth(), page_.height + kLabelSpace);
    }
    bandIndex_ = band;
    bandPhase_ = blinkOn;
  }

  std::size_t count_;
  // Both references must outlive this object; exportSheet holds them until write has returned.
  const Pages& pages_;
  const Raster& raster_;
  int columns_, tileWidth_, tileHeight_;
  std::vector<std::uint8_t> blank_;
  Picture band_;
  Picture page_{raster_.width(), raster_.height()};
  int bandIndex_ = -1;
  bool bandPhase_ = true;
};

// The rows scaled and written, one output row held at a time: a PNG of the
// first phase, or a GIF that animates both phases unless `still`.
ExportResult write(Rows& rows, const std::filesystem::path& out, const ExportOptions& options, const Raster& raster) {
  ExportResult result;
  result.gif = isGif(out);
  result.blinks = rows.blinks;
  result.animated = result.gif && rows.blinks && !options.still;
  const platform::RowScaling scaling(rows.width, rows.height, options.scale, options.aspect, raster.width(),
                                      raster.height());
  // The cap just keeps the casts in range. The size checks below get the uncapped values, and they
  // run before the output file is created.
  result.width = static_cast<int>(std::min<long long>(scaling.outWidth, std::numeric_limits<int>::max()));
  result.height = static_cast<int>(std::min<long long>(scaling.outHeight, std::numeric_limits<int>::max()));
  const std::string failed = "cannot write " + out.string() + ": ";
  try {
    if (result.gif) platform::checkGifSize(scaling.outWidth, scaling.outHeight);
    else platform::checkPngSize(scaling.outWidth, scaling.outHeight);
    platform::ReplacedFile file(out);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(scaling.outWidth));
    // Output rows first..last of a phase, each from its source row, widened once.
    auto rowsOf = [&](long long first, long long last, bool blinkOn, int left, auto&& put) {
      // No source row is -1, so the first row is always widened. Later output rows from the same
      // source row reuse the line. Each call starts afresh, so the off phase never reuses a line
      // of the on phase.
      int widened = -1;
      for (long long y = first; y <= last; ++y) {
        const int from = scaling.sourceRow(y);
        if (from != widened) scaling.widen(rows.row(from, blinkOn), line.data());
        widened = from;
        put(line.data() + left);
      }
    };
    if (!result.gif) {
      platform::PngWriter png(file, result.width, result.height);
      rowsOf(0, scaling.outHeight - 1, true, 0, [&](const std::uint8_t* row) { png.row(row); });
      png.finish();
    } else {
      platform::GifWriter gif(file, result.width, result.height, result.animated);
      gif.frame({0, 0, result.width, result.height}, kCentiseconds);
      rowsOf(0, scaling.outHeight - 1, true, 0, [&](const std::uint8_t* row) { gif.row(row); });
      if (result.animated) {
        // The off phase carries only what changed; the rest stays from before.
        const platform::Box& c = rows.changed;
        // The changed box in output pixels. Columns grow by the scale alone, but aspect may
        // stretch rows unevenly, so their bounds come from the scaling: the last row is the one
        // before the first row of the source line below the box.
        const long long top = scaling.firstRowFrom(c.top), bottom = scaling.firstRowFrom(c.top + c.height) - 1;
        const platform::Box box{c.left * scaling.scale, static_cast<int>(top), c.width * scaling.scale,
                                static_cast<int>(bottom - top + 1)};
        gif.frame(box, kCentiseconds);
        rowsOf(top, bottom, false, box.left, [&](const std::uint8_t* row) { gif.row(row); });
      }
      gif.finish();
    }
    // Committed last, after the encoder has finished, so an exception on the way skips it.
    file.commit();
  } catch (const platform::ImageError& e) {
    // The encoder's error does not carry the path, so it is put in front here. An ExportError from
    // a page fetched during writing passes through both handlers unchanged.
    throw ExportWriteError(failed + e.what());
  } catch (const platform::FileWriteError& e) {
    throw ExportWriteError(e.what());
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
  // Starts as zeros, so a short image leaves the remaining cells blank. A length of 2000 fills
  // 1000 cells; one of 4096 is accepted if the file has the bytes, but just the first 4000 are
  // shown.
  std::array<std::uint8_t, platform::kVisibleBytes> cells{};
  const std::size_t shown = std::min<std::size_t>(header.imageLength, cells.size());
  std::copy_n(data.begin(), shown, cells.begin());
  return cells;
}

ExportResult exportPage(std::string_view pageFile, const std::filesystem::path& out, const ExportOptions& options) {
  const bool gif = isGif(out);
  const auto cells = pageCells(pageFile);
  const Raster raster = rasterFor(options);
  PageRows rows(raster, cells, gif && !options.still);
  return write(rows, out, options, raster);
}

ExportResult exportSheet(std::span<const SheetPage> pages, const std::filesystem::path& out,
                         const ExportOptions& options) {
  // The lambda becomes a temporary std::function that lives until this call returns, which covers
  // the whole of the writing.
  return exportSheet(pages.size(), [&](std::size_t i) { return pages[i]; }, out, options);
}

ExportResult exportSheet(std::size_t count, const std::function<SheetPage(std::size_t)>& page,
                         const std::filesystem::path& out, const ExportOptions& options) {
  // Called for its exception alone: a wrong ending is refused before a font is loaded or a page is
  // fetched.
  isGif(out);
  if (count == 0) throw ExportError("there are no pages to draw");
  const Raster raster = rasterFor(options);
  SheetRows rows(count, page, raster);
  return write(rows, out, options, raster);
}

}  // namespace gq::pictures
