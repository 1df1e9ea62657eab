// LANTERN's scenes: the lighthouse on Gull Point in a storm.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "demo/Scenes.h"

namespace gq::demo {
namespace {

constexpr int kWidth = 80;
constexpr int kBottom = kPictureHeight - 1;
constexpr std::uint8_t kLight = 0xB0, kMedium = 0xB1, kDense = 0xB2;

double lerp(double a, double b, double t) { return a + (b - a) * t; }
int round(double v) { return static_cast<int>(std::lround(v)); }

// ---- Skies ----

struct Tone {
  std::uint8_t ch;
  int fg, bg;
};

// Night storm clouds, dark above, lighter towards the horizon at `rows`.
// Light in the clouds round a cell, fading over `radius` columns.
struct Glow {
  double row = 0, column = 0, radius = 0;
};

void stormSky(DemoPicture& c, int rows, int seed, double brightness = 0.0, Glow glow = {}) {
  static const Tone tones[] = {{' ', Black, Black},       {kLight, Blue, Black},     {kMedium, Blue, Black},
                               {kDense, Blue, Black},     {kLight, DarkGrey, Blue},  {kMedium, DarkGrey, Blue},
                               {kDense, DarkGrey, Blue},  {kLight, Grey, Blue},      {kMedium, Grey, Blue}};
  constexpr int n = sizeof tones / sizeof tones[0];
  paintCells(1, 1, rows, kWidth, [&](int row, int col) {
    const double t = rows > 1 ? (row - 1.0) / (rows - 1.0) : 1.0;
    const double cloud = clouds(col / 14.0, row / 3.5, seed) * 0.8 + noise(col / 3.0, row / 1.5, seed + 5) * 0.2;
    double v = -0.05 + 0.38 * t + (cloud - 0.45) * 2.2 + brightness;
    if (glow.radius > 0) {
      const double d = std::hypot(col - glow.column, (row - glow.row) * 2.2) / glow.radius;
      if (d < 1) v += 0.8 * (1 - d) * (0.3 + cloud);
    }
    v = std::clamp(v, 0.0, 0.999);
    const Tone& tone = tones[static_cast<int>(v * n)];
    c.put(row, col, tone.ch, attr(tone.fg, tone.bg));
  });
}

// Slanting rain over the cells of rows 1..rows that hold sky or sea; every
// third drop blinks.
void rain(DemoPicture& c, int rows, int seed, double density = 0.07) {
  paintCells(1, 1, rows, kWidth, [&](int row, int col) {
    const std::uint8_t ch = c.charAt(row, col);
    if (ch != ' ' && ch != kLight && ch != kMedium) return;
    const double r = random01(col, row, seed);
    if (r >= density) return;
    const bool blinking = hash(col, row, seed + 7) % 3 == 0;
    c.over(row, col, r < density / 2 ? '/' : 0xF9, r < density / 3 ? LightBlue : Cyan, blinking ? kBlink : 0);
  });
}

// A blinking bolt of lightning from (x, y0) down to y1.
void lightning(DemoPicture& c, int x, int y0, int y1, int seed) {
  int px = x;
  for (int y = y0; y <= y1; ++y) {
    const int step = static_cast<int>(hash(y, 0, seed) % 5) - 2;
    const int nx = std::clamp(px + (step > 0 ? 1 : step < 0 ? -1 : 0) * (1 + (y % 3 == 0)), 0, kWidth - 1);
    line(c, px, y - 1 < y0 ? y : y - 1, nx, y, White);
    if (y < y0 + (y1 - y0) / 3) c.plot(nx + 1, y, White);
    if (y == y0 + (y1 - y0) / 2) {
      // a fork
      int fx = nx, fy = y;
      for (int i = 0; i < 4; ++i) {
        const int gx = fx + 2 + static_cast<int>(hash(i, 1, seed) % 2), gy = fy + 2;
        line(c, fx, fy, gx, gy, White);
        fx = gx;
        fy = gy;
      }
    }
    px = nx;
  }
  paintCells(y0 / 2 + 1, 1, y1 / 2 + 1, kWidth, [&](int row, int col) {
    const int top = c.pixel(col - 1, 2 * row - 2), bottom = c.pixel(col - 1, 2 * row - 1);
    if (top == White || bottom == White || top == Yellow || bottom == Yellow) c.blink(row, col);
  });
}

// ---- The sea ----

// Waves from the horizon at y0 to the bottom of the picture; the rows grow
// towards the viewer.
void sea(DemoPicture& c, int y0, int seed, int x0 = 0, int x1 = kWidth - 1) {
  paint(c, x0, y0, x1, kBottom, [&](int x, int y) -> int {
    // Band k is k + 1 rows deep, up to 4.
    const int d = y - y0;
    int k = static_cast<int>((std::sqrt(8.0 * d + 1) - 1) / 2), within = d - k * (k + 1) / 2, rows = k + 1;
    if (d >= 10) {
      k = 4 + (d - 10) / 4;
      within = (d - 10) % 4;
      rows = 4;
    }
    const double f = 0.8 / (k + 1) + 0.15;
    const double s = std::sin(x * f + k * 1.7 + seed + noise(x / 7.0, k, seed) * 3.0);
    const double phase = (within + 0.5) / rows - 0.3 * s;
    if (phase < 0.12) return s > 0.75 ? White : s > -0.3 ? LightCyan : Cyan;
    if (phase < 0.42) return Cyan;
    if (phase < 0.8) return Blue;
    return dither(x, y, Blue, Black, 8);
  });
}

// Foam where the sea meets rock: a band of white around x, from y0 down.
void surf(DemoPicture& c, int x, int y0, int y1, int seed) {
  for (int y = y0; y <= y1; ++y)
    for (int dx = -4; dx <= 4; ++dx) {
      const double r = random01(x + dx, y, seed);
      if (r > 0.25 + std::abs(dx) * 0.12) c.plot(x + dx, y, r > 0.75 ? White : LightCyan);
    }
}

// ---- Land ----

// Land where `inside` says, its cells shaded as rock, its edges in pixels.
void land(DemoPicture& c, int x0, int y0, int x1, int y1, const std::function<bool(int x, int y)>& inside, int seed) {
  static const Tone tones[] = {{' ', Black, Black},       {kLight, DarkGrey, Black}, {kMedium, DarkGrey, Black},
                               {kLight, Brown, Black},    {kMedium, Brown, Black},   {kDense, DarkGrey, Black},
                               {kMedium, Grey, Black}};
  constexpr int n = sizeof tones / sizeof tones[0];
  for (int row = y0 / 2 + 1; row <= y1 / 2 + 1; ++row)
    for (int x = x0; x <= x1; ++x) {
      const bool top = inside(x, 2 * row - 2), bottom = inside(x, 2 * row - 1);
      if (top && bottom) {
        const double depth = (2.0 * row - y0) / std::max(1, y1 - y0);
        const double v = std::clamp(clouds(x / 4.0, row / 1.5, seed) * 1.5 - 0.25 - depth * 0.35 + random01(x, row, seed) * 0.2,
                                    0.0, 0.999);
        const Tone& tone = tones[static_cast<int>(v * n)];
        c.put(row, x + 1, tone.ch, attr(tone.fg, tone.bg));
      } else if (top) {
        c.plot(x, 2 * row - 2, Black);
      } else if (bottom) {
        c.plot(x, 2 * row - 1, Black);
      }
    }
}

int grass(int x, int y, int seed) {
  const double n = random01(x, y, seed), m = noise(x / 5.0, y / 2.0, seed);
  if (n > 0.96) return LightGreen;
  if (n < 0.1) return Black;
  return m < 0.35 ? dither(x, y, Green, Black, 8) : m < 0.5 ? dither(x, y, Green, Black, 12) : Green;
}

// Dressed stone where `inside` says: grey blocks in courses, darker to the
// right; its edges in pixels.
void masonry(DemoPicture& c, int x0, int y0, int x1, int y1, const std::function<bool(int x, int y)>& inside, int seed) {
  for (int row = y0 / 2 + 1; row <= y1 / 2 + 1; ++row)
    for (int x = x0; x <= x1; ++x) {
      const bool top = inside(x, 2 * row - 2), bottom = inside(x, 2 * row - 1);
      const double u = (x - x0) / double(std::max(1, x1 - x0));
      const int stone = u < 0.7 ? Grey : DarkGrey, dim = u < 0.7 ? DarkGrey : Black;
      if (top && bottom) {
        const bool joint = (x + (row % 2) * 3) % 6 == 0;
        const double r = random01((x + (row % 2) * 3) / 6, row, seed);
        if (joint) c.put(row, x + 1, 0xB3, attr(dim, stone & 7));
        else if (stone == DarkGrey) c.put(row, x + 1, r > 0.5 ? kLight : kMedium, attr(DarkGrey, Black));
        else c.put(row, x + 1, r > 0.7 ? kLight : '_', attr(dim, Grey));
      } else if (top) {
        c.plot(x, 2 * row - 2, stone);
      } else if (bottom) {
        c.plot(x, 2 * row - 1, stone);
      }
    }
}

// ---- The lighthouse ----

// The tower standing at (cx, base), `height` pixels from its foot to the tip.
void lighthouse(DemoPicture& c, int cx, int base, int height, bool lit) {
  const int tip = base - height;
  const int roof = tip + 1, lamp = tip + 3, gallery = tip + 7, towerTop = tip + 8;
  const double topHalf = std::max(2.0, height / 10.0), footHalf = std::max(3.0, height / 6.5);
  for (int y = towerTop; y <= base; ++y) {
    const double t = (y - towerTop) / double(std::max(1, base - towerTop));
    const double half = lerp(topHalf, footHalf, t);
    const bool red = ((y - towerTop) / 4) % 2 == 1;
    for (int x = round(cx - half); x <= round(cx + half); ++x) {
      const double u = (x - (cx - half)) / (2 * half);  // 0 at the left, 1 at the right
      int colour = red ? (u < 0.6 ? LightRed : Red) : (u < 0.6 ? White : Grey);
      if (u > 0.85) colour = red ? Red : DarkGrey;
      c.plot(x, y, colour);
    }
  }
  // The door and a window.
  rect(c, cx - 1, base - 3, cx, base, Brown);
  c.plot(cx - 1, base - 3, DarkGrey);
  c.plot(cx, (towerTop + base) / 2 - 1, Black);
  c.plot(cx, (towerTop + base) / 2, Black);
  // The gallery and its rail.
  const int g = round(topHalf) + 2;
  for (int x = cx - g; x <= cx + g; ++x) c.plot(x, gallery, DarkGrey);
  for (int x = cx - g; x <= cx + g; x += 2) c.plot(x, gallery - 1, DarkGrey);
  // The lamp room: glass between bars.
  const int l = round(topHalf);
  for (int y = lamp; y < gallery - 1; ++y)
    for (int x = cx - l; x <= cx + l; ++x) {
      const bool bar = x == cx - l || x == cx + l || x == cx;
      c.plot(x, y, bar ? DarkGrey : lit ? (std::abs(x - cx) <= 1 ? White : Yellow) : dither(x, y, Blue, Black, 6));
    }
  // The roof and the vane.
  for (int x = cx - l - 1; x <= cx + l + 1; ++x) c.plot(x, lamp - 1, Red);
  for (int x = cx - l + 1; x <= cx + l - 1; ++x) c.plot(x, roof, Red);
  c.plot(cx, tip, DarkGrey);
}

// A lighthouse far off: two pixels wide, `height` tall from its foot.
void distantLighthouse(DemoPicture& c, int x, int base, int height, bool lit) {
  for (int y = base - height + 4; y <= base; ++y) {
    const bool red = (y - base) / 2 % 2 != 0;
    c.plot(x, y, red ? LightRed : White);
    c.plot(x + 1, y, red ? Red : Grey);
  }
  rect(c, x - 1, base - height + 3, x + 2, base - height + 3, DarkGrey);
  c.plot(x, base - height + 2, lit ? Yellow : DarkGrey);
  c.plot(x + 1, base - height + 2, lit ? Yellow : Black);
  rect(c, x, base - height + 1, x + 1, base - height + 1, Red);
}

// ---- The scenes ----

// L: the headland, the dark tower, the storm coming in.
void headland(DemoPicture& c) {
  stormSky(c, 13, 11, 0.0, {2, 15, 14});
  sea(c, 24, 1, 0, 79);
  // The headland rises from the sea to the right.
  auto ground = [](int x) -> double {
    if (x < 30) return 99;
    if (x < 40) return 37 - (x - 30) * 1.1;
    return 26 - (x - 40) * 0.04 + (x > 70 ? (x - 70) * 0.3 : 0);
  };
  land(c, 28, 20, 79, kBottom, [&](int x, int y) { return y >= ground(x) + 1; }, 4);
  for (int x = 38; x < 80; ++x) {
    const int top = round(ground(x));
    c.plot(x, top, grass(x, top, 5));
    if (x > 41) c.plot(x, top + 1, dither(x, top, Green, Black, 8));
  }
  surf(c, 31, 33, kBottom, 2);
  surf(c, 26, 36, kBottom, 3);
  // Spray thrown up the cliff, blinking.
  for (int i = 0; i < 9; ++i) {
    const int x = 27 + static_cast<int>(hash(i, 0, 61) % 10), y = 25 + static_cast<int>(hash(i, 1, 61) % 8);
    c.over(y / 2 + 1, x + 1, i % 2 ? 0xF9 : 0xFA, White, i % 3 ? kBlink : 0);
  }
  lighthouse(c, 56, 26, 25, false);
  // The keeper's cottage.
  rect(c, 66, 22, 74, 25, Grey);
  rect(c, 72, 22, 74, 25, DarkGrey);
  for (int x = 65; x <= 75; ++x) c.plot(x, 21, Red);
  for (int x = 66; x <= 74; ++x) c.plot(x, 20, Red);
  c.plot(68, 23, Black);
  c.plot(70, 23, Black);
  lightning(c, 14, 2, 24, 3);
  rain(c, kPictureRows, 9);
}

// Stone walls inside: blocks in courses, lighter towards `light` (a column).
void stoneWall(DemoPicture& c, int row0, int row1, int light, int seed) {
  paintCells(row0, 1, row1, kWidth, [&](int row, int col) {
    const double side = std::abs(col - light) / 45.0;
    const bool joint = (col + (row / 2 % 2) * 4) % 8 == 0;
    const double v = 0.8 - side + (random01((col + (row / 2 % 2) * 4) / 8, row / 2, seed) - 0.5) * 0.3;
    const bool course = row % 2 == 0;
    if (v < 0.05) return c.put(row, col, ' ', attr(Black, Black));
    if (joint) return c.put(row, col, course ? 0xD9 : 0xB3, attr(Black, v > 0.5 ? Brown : Black));
    const std::uint8_t ch = course ? 0x5F : v > 0.5 ? kMedium : kLight;
    if (v > 0.5) return c.put(row, col, ch, attr(course ? Black : DarkGrey, Brown));
    return c.put(row, col, ch, attr(course ? Black : DarkGrey, v > 0.25 ? Black : Black));
  });
}

// Wooden boards from y0 down, meeting towards the middle.
void boards(DemoPicture& c, int y0) {
  paint(c, 0, y0, kWidth - 1, kBottom, [&](int x, int y) -> int {
    const double u = (x + 0.5 - 40.0) * 10.0 / (y + 0.5 - y0 + 6.0);
    const bool seam = std::abs(u - std::round(u / 8.0) * 8.0) < 0.6;
    if (seam) return Black;
    return y - y0 < 2 ? dither(x, y, Brown, Black, 8) : Brown;
  });
}

// L1: inside the door: the cold stove, the table laid for one, the stair
// up and the trapdoor down.
void keepersRoom(DemoPicture& c) {
  stoneWall(c, 1, 14, 22, 21);
  boards(c, 28);
  // The open door, the storm outside.
  rect(c, 1, 4, 13, 27, DarkGrey);
  rect(c, 2, 6, 12, 27, Black);
  paintCells(4, 4, 10, 12, [&](int row, int col) {
    const double r = random01(col, row, 31);
    if (r < 0.35) c.put(row, col, '/', attr(r < 0.12 ? LightBlue : Blue, Black, r < 0.1 ? kBlink : 0));
    else if (r < 0.45) c.put(row, col, kLight, attr(Blue, Black));
  });
  sea(c, 21, 4, 3, 11);
  boards(c, 28);
  rect(c, 2, 26, 12, 27, DarkGrey);
  rect(c, 12, 6, 15, 29, Brown);  // the door leaf, swung in
  for (int y = 6; y <= 29; y += 5) line(c, 12, y, 15, y + 1, Black);
  c.plot(14, 18, Yellow);
  // The stove and its pipe.
  rect(c, 20, 3, 21, 15, DarkGrey);
  rect(c, 17, 16, 25, 29, DarkGrey);
  rect(c, 18, 22, 24, 26, Black);
  rect(c, 16, 15, 26, 15, Grey);
  for (int x = 19; x <= 23; x += 2) c.plot(x, 24, Red);
  // The table laid for one and the logbook.
  rect(c, 30, 21, 52, 22, Brown);
  rect(c, 31, 23, 51, 23, Black);
  rect(c, 32, 23, 33, 30, Brown);
  rect(c, 49, 23, 50, 30, Brown);
  disc(c, 35.5, 20.0, 3.0, 1.2, White);
  c.plot(35, 20, Grey);
  rect(c, 30, 21, 52, 21, Brown);
  rect(c, 44, 16, 44, 18, White);
  c.plot(44, 15, Black);
  rect(c, 39, 18, 40, 20, LightCyan);
  rect(c, 43, 19, 47, 20, White);
  rect(c, 48, 19, 51, 20, White);
  c.plot(47, 19, Grey);
  for (int x = 43; x <= 51; x += 2) c.plot(x, 20, Grey);
  // The stair up along the wall, into the dark.
  for (int i = 0; i < 10; ++i) {
    const int y = 27 - i * 3, x = 56 + i * 3;
    const int tread = i < 4 ? Brown : i < 7 ? DarkGrey : Black;
    rect(c, x, y, x + 7, y, tread);
    rect(c, x, y + 1, x + 7, y + 2, Black);
    if (i < 7) c.plot(x + 1, y - 4, Grey);
    if (i < 7) c.plot(x + 2, y - 4, i < 4 ? Grey : DarkGrey);
  }
  line(c, 56, 23, 76, 3, DarkGrey);
  // The trapdoor and its ring.
  paint(c, 36, 31, 56, 36, [&](int x, int y) -> int {
    const double left = 38 - (y - 31) * 0.6, right = 52 + (y - 31) * 0.6;
    if (x < left || x > right) return kNone;
    if (x < left + 1 || x > right - 1 || y == 31 || y == 36) return Black;
    return (x % 4 == 0) ? DarkGrey : Brown;
  });
  c.put(17, 46, 'o', attr(Grey, Brown));
}

// ---- Things ----

// A person standing with feet at (x, feet), seven pixels tall.
void figure(DemoPicture& c, int x, int feet, int coat, bool lantern = false) {
  const int shadow = coat > 7 ? coat - 8 : DarkGrey;
  rect(c, x, feet - 8, x + 1, feet - 8, Black);  // the hat
  c.plot(x, feet - 7, LightRed);
  c.plot(x + 1, feet - 7, Brown);
  rect(c, x - 1, feet - 6, x + 2, feet - 6, coat);
  rect(c, x, feet - 5, x + 1, feet - 3, coat);
  c.plot(x + 1, feet - 4, shadow);
  c.plot(x - 1, feet - 5, coat);
  c.plot(x + 2, feet - 5, shadow);
  rect(c, x, feet - 2, x, feet, DarkGrey);
  rect(c, x + 1, feet - 2, x + 1, feet, Black);
  if (lantern) {
    c.plot(x + 3, feet - 6, coat);
    c.plot(x + 4, feet - 7, coat);
    c.plot(x + 4, feet - 8, Yellow);
    c.blink((feet - 8) / 2 + 1, x + 5);
  }
}

// A fishing boat on the water at `water`, bow to the left or the right;
// scale 1 or 2.
void boat(DemoPicture& c, int x, int water, bool bowLeft, int scale, bool lights) {
  const int length = 14 * scale, depth = 3 * scale;
  for (int px = x; px <= x + length; ++px) {
    const double t = (px - x) / double(length), bow = bowLeft ? 1 - t : t;  // 1 at the bow
    const int deck = round(water - depth - bow * bow * 1.5 * scale);
    const int keel = round(water - (bow > 0.7 ? (bow - 0.7) / 0.3 * depth * 0.8 : 0));
    for (int y = deck; y <= keel; ++y) c.plot(px, y, y == deck ? White : y >= water - scale + 1 ? Black : Red);
  }
  // The wheelhouse and the mast.
  const int house = bowLeft ? x + length - 5 * scale : x + 2 * scale;
  rect(c, house, water - depth - 3 * scale, house + 3 * scale, water - depth - 1, White);
  rect(c, house + 3 * scale, water - depth - 3 * scale, house + 3 * scale, water - depth - 1, Grey);
  rect(c, house + scale, water - depth - 2 * scale, house + 2 * scale, water - depth - 2 * scale, lights ? Yellow : Cyan);
  rect(c, house - 1, water - depth - 3 * scale - 1, house + 3 * scale + 1, water - depth - 3 * scale - 1, DarkGrey);
  const int mast = x + length * (bowLeft ? 2 : 3) / 5;
  line(c, mast, water - depth - 1, mast, water - depth - 6 * scale, Brown);
  line(c, mast, water - depth - 6 * scale, bowLeft ? x : x + length, water - depth - scale, DarkGrey);
  if (lights) {
    c.plot(mast, water - depth - 6 * scale, Yellow);
    c.blink((water - depth - 6 * scale) / 2 + 1, mast + 1);
    c.plot(bowLeft ? x + 1 : x + length - 1, water - depth - scale - 1, LightRed);
  }
}

// The beam of a lamp at (x, y) towards (tx, ty): shade over the cells it
// crosses, denser near the lamp.
void beam(DemoPicture& c, int x, int y, int tx, int ty, double spread) {
  const double dx = tx - x, dy = ty - y, length = std::sqrt(dx * dx + dy * dy);
  paintCells(1, 1, kPictureRows, kWidth, [&](int row, int col) {
    const double px = col - 0.5 - x, py = (row - 0.75) * 2 - y;
    const double along = (px * dx + py * dy) / length, across = std::abs(px * dy - py * dx) / length;
    if (along < 2 || along > length || across > 1 + along * spread) return;
    const double t = along / length;
    const std::uint8_t ch = c.charAt(row, col);
    if (ch != ' ' && ch != kLight && ch != kMedium && ch != kDense && ch != '/' && ch != 0xF9) return;
    const int bg = (c.attrAt(row, col) >> 4) & 7;
    c.put(row, col, t < 0.25 ? kDense : t < 0.6 ? kMedium : kLight, attr(t < 0.35 ? White : Yellow, bg));
  });
}

// Black round a circle of view, with a rim.
void spyglass(DemoPicture& c, double cx, double cy, double r) {
  paint(c, 0, 0, kWidth - 1, kBottom, [&](int x, int y) -> int {
    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    if (d < r) return kNone;
    if (d < r + 1) return Grey;
    if (d < r + 2) return DarkGrey;
    return Black;
  });
}

// Sand or shingle from the line `edge(x)` down: pebbles of grey and brown.
void shingle(DemoPicture& c, const std::function<double(int)>& edge, int seed) {
  paint(c, 0, 0, kWidth - 1, kBottom, [&](int x, int y) -> int {
    if (y < edge(x)) return kNone;
    const double r = random01(x, y, seed);
    const double n = noise(x / 2.0, y / 1.2, seed);
    if (n > 0.78 && r > 0.3) return r > 0.8 ? Grey : DarkGrey;
    if (y < edge(x) + 2) return dither(x, y, Brown, Black, 8);
    return r > 0.9 ? Black : Brown;
  });
}

// A bottle lying along y from x, `length` long.
void bottle(DemoPicture& c, int x, int y, int length) {
  rect(c, x, y - 1, x + length, y, Green);
  rect(c, x, y - 1, x + length, y - 1, LightGreen);
  rect(c, x + length + 1, y - 1, x + length + 3, y - 1, Green);
  c.plot(x + length + 4, y - 1, Red);
  rect(c, x + 2, y, x + length - 3, y, White);
}

// ---- More scenes ----

// L11: the lamp room: the great lens, dark, and the storm through the glass.
void lampRoom(DemoPicture& c) {
  stormSky(c, 10, 17);
  sea(c, 20, 5);
  // The Teeth and a boat's light far out.
  for (int i = 0; i < 5; ++i) {
    const int x = 14 + i * 2, h = 1 + static_cast<int>(hash(i, 3, 1) % 3);
    rect(c, x, 20 - h, x + 1, 21, Black);
    c.plot(x - 1, 21, White);
    c.plot(x + 2, 21, LightCyan);
  }
  boat(c, 2, 21, false, 1, true);
  lightning(c, 66, 1, 18, 12);
  // Glazing bars.
  for (int x : {0, 1, 26, 27, 52, 53, 78, 79}) rect(c, x, 0, x, kBottom, DarkGrey);
  rect(c, 0, 0, 79, 0, DarkGrey);
  rect(c, 0, 29, 79, 30, DarkGrey);
  paintCells(17, 1, kPictureRows, kWidth, [&](int row, int col) { shade(c, row, col, col % 4 == 0 ? 2 : 1, DarkGrey, Black); });
  // The lens, dark and dusty: prisms above and below the bull's eye, in
  // a brass frame on its pedestal.
  rect(c, 34, 32, 46, kBottom, DarkGrey);
  rect(c, 35, 32, 36, kBottom, Grey);
  paint(c, 28, 2, 52, 31, [](int x, int y) -> int {
    const double v = (y + 0.5 - 16.5) / 15.0, half = 11.0 - 3.0 * v * v;
    const double u = (x + 0.5 - 40.0) / half;
    if (std::abs(u) > 1) return kNone;
    if (std::abs(u) > 0.9 || y == 9 || y == 23) return u < -0.3 ? Yellow : Brown;  // brass
    if (random01(x, y, 77) < 0.12) return DarkGrey;  // dust
    const int shine = u < -0.45 ? 2 : u < 0.35 ? 1 : 0;
    if (y < 9 || y > 23) {
      if ((y % 2 == 0) != (y > 23)) return shine == 2 ? LightCyan : shine == 1 ? Cyan : Blue;
      return shine ? Blue : Black;
    }
    const double d = std::hypot(x + 0.5 - 40.0, (y + 0.5 - 16.5) * 1.1);
    if (d < 6.5) {
      if (d < 1.5) return Cyan;
      return static_cast<int>(d) % 2 ? (shine == 2 ? LightCyan : Cyan) : (shine ? Blue : Black);
    }
    return x % 3 == 0 ? Black : shine == 2 ? Cyan : Blue;
  });
  rain(c, 10, 4, 0.05);
}

// L111: the lamp lit, its beam on the sea, the boat turning from the rocks.
void lightOnTheWater(DemoPicture& c) {
  stormSky(c, 12, 23, -0.1);
  sea(c, 24, 2);
  auto ground = [](int x) -> double {
    if (x > 34) return 99;
    if (x > 24) return 37 - (34 - x) * 1.1;
    return 26 - x * 0.04;
  };
  land(c, 0, 20, 36, kBottom, [&](int x, int y) { return y >= ground(x) + 1; }, 8);
  for (int x = 0; x < 27; ++x) c.plot(x, round(ground(x)), grass(x, round(ground(x)), 5));
  surf(c, 33, 33, kBottom, 6);
  lighthouse(c, 14, 26, 25, true);
  beam(c, 14, 5, 79, 12, 0.07);
  beam(c, 14, 5, 0, 6, 0.07);
  for (int row = 3; row <= 4; ++row)
    for (int col = 14; col <= 17; ++col) c.blink(row, col);
  // The rocks, the boat turning away.
  for (int i = 0; i < 4; ++i) {
    const int x = 62 + i * 4, h = 2 + static_cast<int>(hash(i, 5, 2) % 3);
    rect(c, x, 27 - h, x + 2, 27, Black);
    c.plot(x - 1, 27, White);
    c.plot(x + 3, 26, White);
  }
  boat(c, 44, 29, false, 1, true);
  rain(c, kPictureRows, 13, 0.04);
}

// L112: the boat in the telescope, the keeper on her deck with a lantern.
void telescope(DemoPicture& c) {
  stormSky(c, 9, 29, 0.1);
  sea(c, 18, 3);
  boat(c, 25, 29, true, 2, false);
  c.text(13, 27, "MARY ANN", attr(White, Red));
  // The keeper in his oilskins, waving a lantern.
  rect(c, 31, 15, 33, 20, Yellow);
  rect(c, 33, 15, 33, 20, Brown);
  rect(c, 31, 13, 33, 14, LightRed);
  rect(c, 30, 12, 34, 12, Yellow);
  line(c, 34, 15, 37, 10, Yellow);
  rect(c, 37, 7, 39, 9, Yellow);
  c.plot(38, 8, White);
  c.plot(38, 6, DarkGrey);
  for (int row = 4; row <= 5; ++row)
    for (int col = 37; col <= 41; ++col) c.blink(row, col);
  spyglass(c, 40, 18.5, 18);
}

// L1121: the MARY ANN on the sand, the keeper climbing down.
void beachLanding(DemoPicture& c) {
  stormSky(c, 11, 37, -0.05);
  sea(c, 22, 7);
  shingle(c, [](int x) { return 29 + std::sin(x / 7.0) * 1.2; }, 3);
  surf(c, 20, 28, 29, 4);
  surf(c, 50, 28, 29, 5);
  boat(c, 10, 29, true, 2, true);
  c.text(13, 14, "MARY ANN", attr(White, Red));
  figure(c, 50, 34, Yellow);
  figure(c, 57, 34, LightBlue, true);
  rain(c, 11, 21, 0.04);
}

// L12: the cellar: barrels, nets, empty cans, the trapdoor shut above.
void cellar(DemoPicture& c) {
  stoneWall(c, 1, 16, 14, 41);
  paintCells(17, 1, kPictureRows, kWidth, [&](int row, int col) {
    shade(c, row, col, random01(col, row, 42) > 0.8 ? 2 : 1, row == 17 ? Brown : DarkGrey, Black);
  });
  // The ladder to the trapdoor.
  rect(c, 34, 0, 46, 1, Brown);
  rect(c, 36, 2, 36, 31, Brown);
  rect(c, 44, 2, 44, 31, Brown);
  for (int y = 4; y < 31; y += 4) rect(c, 37, y, 43, y, Brown);
  // Barrels.
  for (int i = 0; i < 3; ++i) {
    const int x = 4 + i * 9, top = i == 1 ? 18 : 22;
    paint(c, x - 1, top, x + 8, 33, [&](int px, int y) -> int {
      const double t = (y - top) / double(33 - top), half = 3.2 + 1.3 * std::sin(t * 3.14159);
      const double u = (px + 0.5 - (x + 4)) / half;
      if (std::abs(u) > 1) return kNone;
      if (y == top + 2 || y == 31) return u > 0.5 ? Black : DarkGrey;
      if (y == top) return DarkGrey;
      return u < -0.5 ? Brown : u < 0.1 ? Brown : u < 0.6 ? Brown : Black;
    });
  }
  // Nets hanging on the wall.
  paintCells(2, 52, 9, 66, [&](int row, int col) {
    if (std::abs(col - 59) > (row - 1) * 0.9) return;
    c.put(row, col, (row + col) % 2 ? '/' : '\\', attr(Grey, Black));
  });
  rect(c, 50, 1, 68, 1, Brown);
  // A shelf of empty cans.
  rect(c, 52, 26, 78, 26, Brown);
  for (int i = 0; i < 5; ++i) {
    const int x = 53 + i * 5;
    rect(c, x, 20, x + 3, 25, Grey);
    rect(c, x + 3, 20, x + 3, 25, DarkGrey);
    c.plot(x + 1, 19, DarkGrey);
  }
  figure(c, 13, 17, LightBlue);
}

// L2: the path along the cliff, the rope at its stake, the chapel ahead.
void cliffPath(DemoPicture& c) {
  stormSky(c, 9, 43);
  sea(c, 17, 8, 0, 79);
  auto edge = [](int y) { return 46 - (y - 16) * 1.5; };  // the cliff's edge, x at y
  paint(c, 0, 16, 79, kBottom, [&](int x, int y) -> int {
    if (x < edge(y)) return kNone;
    const double path = std::abs(x - (48 + (y - 16) * 0.3 - (y - 16) * (y - 16) * 0.02 + 20 * (1 - (y - 16) / 21.0))) -
                        (0.5 + (y - 16) * 0.25);
    if (path < 0) return dither(x, y, Brown, Black, 12);
    if (path < 1) return dither(x, y, Brown, Green, 6);
    return grass(x, y, 51);
  });
  land(c, 0, 16, 79, kBottom, [&](int x, int y) { return x >= edge(y) - 3 && x < edge(y); }, 53);
  // Gorse in clumps.
  const int clumps[][2] = {{54, 30}, {62, 26}, {70, 33}, {47, 22}, {75, 21}, {38, 35}};
  for (const auto& g : clumps) {
    disc(c, g[0], g[1], 3.5, 1.8, Green);
    for (int i = 0; i < 5; ++i)
      c.plot(g[0] - 2 + static_cast<int>(hash(i, g[0], 1) % 5), g[1] - 1 + static_cast<int>(hash(i, g[1], 2) % 3), Yellow);
  }
  // The chapel at the end of the path, the lighthouse across the water.
  rect(c, 66, 13, 72, 16, DarkGrey);
  for (int x = 66; x <= 72; ++x) c.plot(x, 12 - std::min(x - 66, 72 - x) / 2, DarkGrey);
  rect(c, 69, 8, 69, 9, DarkGrey);
  c.plot(69, 14, Black);
  land(c, 0, 14, 18, 19, [](int x, int y) { return y > 15 + x * 0.2; }, 54);
  distantLighthouse(c, 7, 16, 12, false);
  // The stake and the rope over the edge.
  rect(c, 31, 26, 32, 29, DarkGrey);
  c.plot(31, 25, Grey);
  line(c, 31, 27, 25, 29, Brown);
  line(c, 25, 29, 22, kBottom, Brown);
  rain(c, kPictureRows, 17);
}

// L21: on the ledge, halfway down: the rope, the gull's nest, the storm.
void ledge(DemoPicture& c) {
  stormSky(c, 12, 59, 0.0, {3, 8, 10});
  sea(c, 24, 9, 0, 44);
  lightning(c, 8, 1, 22, 5);
  auto face = [](int y) { return 44 + std::sin(y / 3.0) * 2 - y * 0.15; };  // the cliff face, x at y
  land(c, 30, 0, 79, kBottom, [&](int x, int y) { return x > face(y); }, 61);
  surf(c, round(face(36)) - 2, 33, kBottom, 7);
  // The ledge, the nest on it and the gulls.
  land(c, 14, 27, 46, 33, [&](int x, int y) { return y >= 28 && x <= face(y) + 1 && y <= 28 + (x - 14) / 5.0; }, 62);
  for (int x = 15; x <= 44; ++x) c.plot(x, 27, x % 3 ? Grey : DarkGrey);
  disc(c, 24, 25.5, 4, 1.5, Brown);
  rect(c, 21, 26, 27, 26, Brown);
  c.plot(23, 25, White);
  c.plot(25, 25, White);
  const int gulls[][2] = {{14, 10}, {26, 5}, {30, 14}};
  for (const auto& g : gulls) {
    line(c, g[0] - 3, g[1] - 1, g[0], g[1], White);
    line(c, g[0], g[1], g[0] + 3, g[1] - 1, White);
  }
  // The rope from above, you at its end.
  line(c, 40, 0, 38, 20, Brown);
  figure(c, 36, 26, LightBlue);
  c.plot(38, 20, LightRed);
  rain(c, 12, 27, 0.05);
}

// L22: the roofless chapel, its bell ringing by itself.
void chapel(DemoPicture& c) {
  stormSky(c, 16, 67);
  paint(c, 0, 30, 79, kBottom, [](int x, int y) -> int { return grass(x, y, 71); });
  // The walls: a gable with its bell-cote, an arched window, the porch.
  masonry(c, 18, 4, 62, 30, [](int x, int y) {
    if (x < 20 || x > 60) return false;
    const double roof = 14 - std::min(x - 20, 60 - x) * 0.45;
    if (y < roof) return x >= 38 && x <= 42 && y >= 2;
    if (std::abs(x - 40) < 4 && y > 16 && y < 26 && y > 19 - std::sqrt(std::max(0.0, 16.0 - (x - 40) * (x - 40)))) return false;
    if (std::abs(x - 40) <= 3 && y < 7 && y >= 3) return false;
    return true;
  }, 73);
  paint(c, 36, 17, 44, 26, [&](int x, int y) -> int {
    return c.pixel(x, y) == Black && c.charAt(y / 2 + 1, x + 1) == ' ' ? dither(x, y, Blue, Black, 6) : kNone;
  });
  // The bell and its ringing.
  disc(c, 40, 6, 2, 1.5, Yellow);
  rect(c, 38, 6, 42, 6, Yellow);
  c.plot(40, 7, Brown);
  for (int col : {33, 47}) {
    c.over(3, col, 0x0E, Yellow, kBlink);
    c.over(5, col + (col < 40 ? -2 : 2), 0x0D, Yellow, kBlink);
  }
  rect(c, 36, 26, 44, 30, Black);
  figure(c, 40, 29, LightBlue);
  rain(c, kPictureRows, 31, 0.05);
}

// L3: the beach, waves on the shingle, a bottle glinting in the weed.
void beach(DemoPicture& c) {
  stormSky(c, 8, 79);
  sea(c, 16, 11);
  auto edge = [](int x) { return 23 + std::sin(x / 9.0) * 1.5 + std::sin(x / 4.0) * 0.5; };
  shingle(c, edge, 7);
  for (int x = 0; x < kWidth; ++x) {
    const int e = round(edge(x));
    c.plot(x, e, random01(x, 0, 5) > 0.3 ? White : LightCyan);
    c.plot(x, e - 1, random01(x, 1, 5) > 0.6 ? White : Cyan);
  }
  // Pebbles, near and large.
  for (int i = 0; i < 16; ++i) {
    const double x = hash(i, 0, 83) % 80, y = 27 + hash(i, 1, 83) % 10, r = 1.0 + (hash(i, 2, 83) % 3) * 0.5;
    disc(c, x, y, r * 1.4, r, i % 3 ? DarkGrey : Grey);
    c.plot(static_cast<int>(x - r * 0.5), static_cast<int>(y - r * 0.5), i % 3 ? Grey : White);
  }
  // Weed, and the bottle in it.
  for (int i = 0; i < 22; ++i) {
    const int x = 14 + static_cast<int>(hash(i, 0, 81) % 50), y = 29 + static_cast<int>(hash(i, 1, 81) % 8);
    line(c, x, y, x + 3 + static_cast<int>(hash(i, 2, 81) % 5), y + (i % 2 ? 1 : -1), i % 3 ? Green : Black);
  }
  const int x = 24, y = 33;  // the bottle's lower left
  paint(c, x, y - 3, x + 27, y, [&](int px, int py) -> int {
    const int along = px - x, up = y - py;
    if (along == 0 && (up == 0 || up == 3)) return kNone;
    if (along <= 17) return up == 3 ? LightGreen : (up == 1 && along >= 3 && along <= 14) ? White : Green;
    if (along <= 19) return up == 0 || up == 3 ? kNone : up == 2 ? LightGreen : Green;
    if (along <= 24) return up == 2 ? LightGreen : up == 1 ? Green : kNone;
    return up >= 1 ? Red : kNone;  // the wax
  });
  c.over(16, x + 6, 0x0F, White, kBlink);
  rain(c, 8, 35, 0.05);
}

// L31: the map from the bottle.
void map(DemoPicture& c) {
  paintCells(1, 1, kPictureRows, kWidth, [&](int row, int col) {
    const double n = random01(col, row, 91);
    c.put(row, col, n > 0.5 ? kMedium : kLight, attr(Brown, Black));
  });
  paintCells(2, 9, 18, 72, [&](int row, int col) {
    const double n = noise(col / 3.0, row / 2.0, 92);
    c.put(row, col, n > 0.65 ? kLight : ' ', attr(Brown, Brown));
  });
  // Edges of the paper, singed.
  paintCells(2, 9, 18, 72, [&](int row, int col) {
    if (row == 2 || row == 18 || col == 9 || col == 72) c.put(row, col, kDense, attr(Brown, Black));
  });
  // The headland: sea to the left, land to the right.
  paint(c, 20, 6, 68, 32, [](int x, int y) -> int {
    const double coast = 38 + std::sin(y / 3.0) * 3 - (y > 20 ? (y - 20) * 0.8 : 0);
    if (std::abs(x - coast) < 0.8) return Black;
    return kNone;
  });
  paintCells(3, 10, 17, 40, [&](int row, int col) {
    const double coast = 38 + std::sin((2 * row - 1) / 3.0) * 3 - (2 * row - 1 > 20 ? (2 * row - 1 - 20) * 0.8 : 0);
    if (col < coast - 1 && (row + col / 3) % 3 == 0 && col % 3 != 0) c.put(row, col, '~', attr(Blue, Brown));
  });
  // The path to the cross, the tower.
  for (int i = 0; i < 10; ++i) c.plot(60 - i * 2, 28 - i, Black);
  for (int y = 10; y <= 16; ++y) rect(c, 44, y, 45, y, y % 2 ? Red : White);
  rect(c, 44, 9, 45, 9, Black);
  line(c, 47, 16, 51, 20, Red);
  line(c, 51, 16, 47, 20, Red);
  c.text(13, 48, "Spare oil.", attr(Black, Brown));
  c.text(14, 48, "Just in case.", attr(Black, Brown));
  c.text(4, 14, "GULL PT", attr(Black, Brown));
  // A compass rose.
  c.put(15, 16, 'N', attr(Black, Brown));
  c.put(16, 16, 0x18, attr(Black, Brown));
  bottle(c, 6, 36, 12);
}

// L311: six cans of oil at the foot of the tower, the light above.
void spareOil(DemoPicture& c) {
  stormSky(c, kPictureRows, 97, -0.1);
  beam(c, 20, -8, 79, 10, 0.05);
  beam(c, 20, -8, 0, 2, 0.05);
  // The foot of the tower, white stone, round.
  paint(c, 4, 0, 40, 31, [](int x, int y) -> int {
    const double left = 6 + y * 0.08, right = 38 - y * 0.08;
    if (x < left || x > right) return kNone;
    const double u = (x - left) / (right - left);
    const int course = y / 3;
    if ((x + (course % 2) * 5) % 10 == 0 || y % 3 == 2) return u < 0.7 ? Grey : DarkGrey;
    return u < 0.12 ? Grey : u < 0.6 ? White : u < 0.85 ? Grey : DarkGrey;
  });
  // The loose stone, taken out, and the hole behind it.
  rect(c, 14, 23, 21, 28, Black);
  rect(c, 16, 25, 17, 28, Red);
  paint(c, 22, 29, 29, 31, [](int x, int y) -> int { return y == 29 ? White : (x == 29 ? DarkGrey : Grey); });
  paint(c, 0, 32, 79, kBottom, [](int x, int y) -> int { return grass(x, y, 98); });
  // Six cans of oil in a row.
  for (int i = 0; i < 6; ++i) {
    const int x = 40 + i * 6, base = 35;
    rect(c, x, base - 6, x + 3, base, Red);
    rect(c, x + 3, base - 6, x + 3, base, Brown);
    rect(c, x, base - 4, x + 2, base - 3, Yellow);
    c.plot(x + 1, base - 7, DarkGrey);
    c.plot(x + 4, base, Black);
  }
  rain(c, 14, 99, 0.04);
}

// L312: the bottle bobbing away, home along the beach in the first rain.
void backToTheSea(DemoPicture& c) {
  stormSky(c, 11, 101);
  sea(c, 22, 13);
  shingle(c, [](int x) { return 31 - x * 0.06; }, 9);
  for (int x = 0; x < kWidth; ++x) c.plot(x, round(31 - x * 0.06) - 1, random01(x, 3, 4) > 0.4 ? White : LightCyan);
  rect(c, 22, 25, 25, 26, Green);
  c.plot(24, 24, Red);
  c.over(13, 24, 0x0F, White, kBlink);
  for (int i = 1; i < 8; ++i) c.plot(60 - i * 3, 35 + (i % 2), Black);
  figure(c, 60, 35, LightBlue);
  distantLighthouse(c, 73, 20, 12, false);
  land(c, 66, 19, 79, 22, [](int x, int y) { return y > 21 - (x - 66) * 0.3; }, 103);
  rain(c, kPictureRows, 41, 0.05);
}

}  // namespace

Scene findScene(const std::string& name) {
  static const std::map<std::string, Scene> scenes = {
      {"headland", headland},
      {"keepers-room", keepersRoom},
      {"lamp-room", lampRoom},
      {"light-on-the-water", lightOnTheWater},
      {"telescope", telescope},
      {"beach-landing", beachLanding},
      {"cellar", cellar},
      {"cliff-path", cliffPath},
      {"ledge", ledge},
      {"chapel", chapel},
      {"beach", beach},
      {"map", map},
      {"spare-oil", spareOil},
      {"back-to-the-sea", backToTheSea},
  };
  const auto found = scenes.find(name);
  return found == scenes.end() ? nullptr : found->second;
}

}  // namespace gq::demo
