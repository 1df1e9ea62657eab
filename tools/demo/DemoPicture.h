// The demo's drawing surface: an 80x25 screen of cells, with half-cell
// pixels (80x50, two a row, drawn with the half blocks) and small drawing
// primitives on both.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gq::demo {

enum Colour { Black, Blue, Green, Cyan, Red, Magenta, Brown, Grey, DarkGrey, LightBlue, LightGreen,
              LightCyan, LightRed, LightMagenta, Yellow, White };
inline constexpr std::uint8_t kBlink = 0x80;
inline constexpr int kNone = -1;  // a painter's "leave this pixel"

constexpr std::uint8_t attr(int fg, int bg, std::uint8_t extra = 0) {
  return static_cast<std::uint8_t>(extra | (bg & 7) << 4 | (fg & 15));
}

class DemoPicture {
 public:
  explicit DemoPicture(std::uint8_t a = attr(Grey, Black));

  // Cells, 1-based.
  void put(int row, int column, std::uint8_t ch, std::uint8_t a);
  std::uint8_t charAt(int row, int column) const;
  std::uint8_t attrAt(int row, int column) const;
  void fill(int row, int column, int width, int height, std::uint8_t ch, std::uint8_t a);
  void text(int row, int column, const std::string& s, std::uint8_t a);
  void centred(int row, const std::string& s, std::uint8_t a);
  void frame(int row, int column, int width, int height, std::uint8_t a);
  // A glyph over what is there: the cell keeps its background.
  void over(int row, int column, std::uint8_t ch, int fg, std::uint8_t extra = 0);
  // Sets or clears the blink bit of a cell.
  void blink(int row, int column, bool on = true);

  // Pixels: x 0..79, y 0..49. Where two bright colours would share a cell
  // the lower one is drawn dark.
  void plot(int x, int y, int colour);
  int pixel(int x, int y) const;

  // The picture as ANSI art, for gql make.
  void save(const std::filesystem::path& path, const std::string& title) const;

 private:
  std::vector<std::uint8_t> cells_;
};

// Pixel primitives; corners inclusive.
void rect(DemoPicture& c, int x0, int y0, int x1, int y1, int colour);
void line(DemoPicture& c, int x0, int y0, int x1, int y1, int colour);
void disc(DemoPicture& c, double cx, double cy, double rx, double ry, int colour);
// Every pixel of the box gets what the painter says (kNone leaves it).
void paint(DemoPicture& c, int x0, int y0, int x1, int y1, const std::function<int(int x, int y)>& painter);
// A's share of an ordered mix of two colours, 0 to 16.
int dither(int x, int y, int a, int b, int share);

// Cell primitives.
void paintCells(int row0, int col0, int row1, int col1,
                const std::function<void(int row, int column)>& painter);
// A shaded cell: level 0 (all bg) to 4 (all fg) with the shade glyphs.
void shade(DemoPicture& c, int row, int column, int level, int fg, int bg, std::uint8_t extra = 0);

// Deterministic noise.
std::uint32_t hash(int x, int y, int seed);
double random01(int x, int y, int seed);
double noise(double x, double y, int seed);  // smooth, 0..1
double clouds(double x, double y, int seed);  // a few octaves of it

}  // namespace gq::demo
