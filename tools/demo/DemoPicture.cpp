/*
 * Draws on an 80x25 array of character and attribute pairs and writes the result as ANSI art.
 * Cells count from 1 and pixels from 0, so pixel (x, y) lies in column x + 1 of row y / 2 + 1. The
 * shape functions reach the array through plot, which reads a cell's other half with pixel and
 * rewrites the whole cell through put. Coordinates outside the screen are ignored, so shapes may
 * run over its edges.
 */
#include "demo/DemoPicture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "gql/AnsiWriter.h"
#include "platform/Cells.h"
#include "runtime/files/ImageFormat.h"

namespace gq::demo {

using platform::kColumns;
using platform::kRows;

namespace {

constexpr std::uint8_t kFull = 0xDB, kUpper = 0xDF, kLower = 0xDC;

// Drops the brightness bit: Yellow (14) becomes Brown (6).
int dark(int colour) { return colour & 7; }

}  // namespace

DemoPicture::DemoPicture(std::uint8_t a) : cells_(gq::kScreenBytes) { fill(1, 1, kColumns, kRows, ' ', a); }

void DemoPicture::put(int row, int column, std::uint8_t ch, std::uint8_t a) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  const std::size_t at = gq::cellOffset(row, column);
  cells_[at] = ch;
  cells_[at + 1] = a;
}

std::uint8_t DemoPicture::charAt(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return ' ';
  return cells_[gq::cellOffset(row, column)];
}

std::uint8_t DemoPicture::attrAt(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return 0;
  return cells_[gq::cellOffset(row, column) + 1];
}

void DemoPicture::fill(int row, int column, int width, int height, std::uint8_t ch, std::uint8_t a) {
  for (int r = row; r < row + height; ++r)
    for (int c = column; c < column + width; ++c) put(r, c, ch, a);
}

void DemoPicture::text(int row, int column, const std::string& s, std::uint8_t a) {
  for (std::size_t i = 0; i < s.size(); ++i) put(row, column + static_cast<int>(i), static_cast<std::uint8_t>(s[i]), a);
}

void DemoPicture::centred(int row, const std::string& s, std::uint8_t a) {
  // An odd spare column goes to the right: 25 characters start at column 28, with 27 columns free
  // before them and 28 after. Text wider than the screen starts left of column 1 and is cut at
  // both ends.
  text(row, (kColumns - static_cast<int>(s.size())) / 2 + 1, s, a);
}

void DemoPicture::frame(int row, int column, int width, int height, std::uint8_t a) {
  for (int c = column + 1; c < column + width - 1; ++c) {
    put(row, c, 0xCD, a);
    put(row + height - 1, c, 0xCD, a);
  }
  for (int r = row + 1; r < row + height - 1; ++r) {
    put(r, column, 0xBA, a);
    put(r, column + width - 1, 0xBA, a);
  }
  put(row, column, 0xC9, a);
  put(row, column + width - 1, 0xBB, a);
  put(row + height - 1, column, 0xC8, a);
  put(row + height - 1, column + width - 1, 0xBC, a);
}

// The old blink bit is not kept; pass kBlink in extra to have the new glyph blink. Yellow over
// 0x1F gives 0x1E.
void DemoPicture::over(int row, int column, std::uint8_t ch, int fg, std::uint8_t extra) {
  const std::uint8_t a = attrAt(row, column);
  put(row, column, ch, static_cast<std::uint8_t>(extra | (a & 0x70) | (fg & 15)));
}

void DemoPicture::blink(int row, int column, bool on) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  std::uint8_t& a = cells_[gq::cellOffset(row, column) + 1];
  a = static_cast<std::uint8_t>(on ? a | kBlink : a & ~kBlink);
}

int DemoPicture::pixel(int x, int y) const {
  const int row = y / 2 + 1, column = x + 1;
  const std::uint8_t ch = charAt(row, column), a = attrAt(row, column);
  const int fg = a & 15, bg = (a >> 4) & 7;
  const bool top = y % 2 == 0;
  // Only the full and half blocks and the densest shade show a foreground here. Letters and
  // lighter shades count as plain background, so plotting one half of such a cell loses its glyph.
  switch (ch) {
    case kFull:
    case 0xB2: return fg;
    case kUpper: return top ? fg : bg;
    case kLower: return top ? bg : fg;
    default: return bg;
  }
}

void DemoPicture::plot(int x, int y, int colour) {
  // A negative colour is dropped here, which is how kNone leaves a pixel alone.
  if (x < 0 || x >= kColumns || y < 0 || y >= 2 * kRows || colour < 0) return;
  const int row = y / 2 + 1, column = x + 1;
  int top = y % 2 == 0 ? colour : pixel(x, y - 1);
  int bottom = y % 2 == 1 ? colour : pixel(x, y + 1);
  // The attribute has room for 16 foregrounds but only 8 backgrounds, so a bright half must be the
  // foreground. Yellow above Blue is an upper block with 0x1E; Blue above Yellow is a lower block
  // with the same 0x1E. Every branch writes an attribute without the blink bit, so blink() has to
  // follow the plotting.
  if (top == bottom) {
    if (top < 8) put(row, column, ' ', attr(top, top));
    else put(row, column, kFull, attr(top, Black));
  } else if (bottom < 8) {
    put(row, column, kUpper, attr(top, bottom));
  } else if (top < 8) {
    put(row, column, kLower, attr(bottom, top));
  } else {
    put(row, column, kUpper, attr(top, dark(bottom)));
  }
}

void DemoPicture::save(const std::filesystem::path& path, const std::string& title) const {
  gq::gql::PageCells cells{};
  std::copy(cells_.begin(), cells_.end(), cells.begin());
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << gq::gql::pageAsAnsi(cells, title, "");
  // A stream that failed to open stays failed, so this one check covers opening as well as
  // writing.
  if (!out.flush()) throw std::runtime_error(path.string() + ": cannot write it");
}

void rect(DemoPicture& c, int x0, int y0, int x1, int y1, int colour) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) c.plot(x, y, colour);
}

// Bresenham's algorithm for all directions, with dy held negative so one error term serves both
// axes. Both ends are drawn: (0,0) to (2,1) plots (0,0), (1,1) and (2,1).
void line(DemoPicture& c, int x0, int y0, int x1, int y1, int colour) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    c.plot(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void disc(DemoPicture& c, double cx, double cy, double rx, double ry, int colour) {
  paint(c, static_cast<int>(std::floor(cx - rx)), static_cast<int>(std::floor(cy - ry)),
        static_cast<int>(std::ceil(cx + rx)), static_cast<int>(std::ceil(cy + ry)), [&](int x, int y) -> int {
          // Tests the centre of the pixel, hence the 0.5. Both radii must be non-zero.
          const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
          return u * u + v * v <= 1.0 ? colour : kNone;
        });
}

void paint(DemoPicture& c, int x0, int y0, int x1, int y1, const std::function<int(int, int)>& painter) {
  // The painter is called only for pixels on the picture, and each result is plotted before the
  // next call, so a painter that reads the picture sees its earlier pixels.
  for (int y = std::max(y0, 0); y <= std::min(y1, 2 * kRows - 1); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, kColumns - 1); ++x) c.plot(x, y, painter(x, y));
}

int dither(int x, int y, int a, int b, int share) {
  static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The table holds 0 to 15 once each, so a share of 8 gives a to half of every 4x4 block, 0 to
  // none and 16 to all. Adding 4 keeps the index in range for negative coordinates: -1 becomes 3.
  return bayer[((y % 4) + 4) % 4][((x % 4) + 4) % 4] < share ? a : b;
}

void paintCells(int row0, int col0, int row1, int col1, const std::function<void(int, int)>& painter) {
  for (int r = std::max(row0, 1); r <= std::min(row1, kRows); ++r)
    for (int col = std::max(col0, 1); col <= std::min(col1, kColumns); ++col) painter(r, col);
}

void shade(DemoPicture& c, int row, int column, int level, int fg, int bg, std::uint8_t extra) {
  static const std::uint8_t glyphs[] = {' ', 0xB0, 0xB1, 0xB2, kFull};
  level = std::clamp(level, 0, 4);
  c.put(row, column, glyphs[level], attr(fg, bg, extra));
}

std::uint32_t hash(int x, int y, int seed) {
  // Unsigned arithmetic, because these products overflow and only unsigned overflow is defined to
  // wrap. Equal arguments give equal values, so a scene comes out the same on every run.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

double random01(int x, int y, int seed) { return (hash(x, y, seed) & 0xFFFF) / 65535.0; }

double noise(double x, double y, int seed) {
  // floor, not a plain cast, keeps fx and fy in 0 to 1 for negative coordinates too.
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  // Eases the blend so that its slope is zero at the grid points, which avoids visible creases
  // between squares. 0, 0.5 and 1 map to themselves.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = random01(ix, iy, seed), b = random01(ix + 1, iy, seed);
  const double c = random01(ix, iy + 1, seed), d = random01(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double clouds(double x, double y, int seed) {
  // The weights add up to 1, so the sum stays within 0 to 1. Each finer layer has its own seed to
  // keep it from repeating the coarser one.
  return (noise(x, y, seed) * 0.57 + noise(x * 2, y * 2, seed + 1) * 0.29 + noise(x * 4, y * 4, seed + 2) * 0.14);
}

}  // namespace gq::demo
