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
void stormSky(Canvas& c, int rows, int seed, double brightness = 0.0) {
  static const Tone tones[] = {{' ', Black, Black},      {' ', Black, Black},       {kLight, DarkGrey, Black},
                               {kLight, Blue, Black},    {kMedium, Blue, Black},    {kMedium, DarkGrey, Black},
                               {kLight, DarkGrey, Blue}, {kMedium, DarkGrey, Blue}, {kDense, DarkGrey, Blue},
                               {kLight, Grey, Blue}};
  constexpr int n = sizeof tones / sizeof tones[0];
  paintCells(1, 1, rows, kWidth, [&](int row, int col) {
    const double t = rows > 1 ? (row - 1.0) / (rows - 1.0) : 1.0;
    const double cloud = clouds(col / 9.0, row / 2.6, seed);
    double v = 0.02 + 0.3 * t + (cloud - 0.42) * 1.9 + brightness;
    v = std::clamp(v, 0.0, 0.999);
    const Tone& tone = tones[static_cast<int>(v * n)];
    c.put(row, col, tone.ch, attr(tone.fg, tone.bg));
  });
}

// Slanting rain over the cells of rows 1..rows that hold sky or sea; every
// third drop blinks.
void rain(Canvas& c, int rows, int seed, double density = 0.07) {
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
void lightning(Canvas& c, int x, int y0, int y1, int seed) {
  int px = x;
  for (int y = y0; y <= y1; ++y) {
    const int step = static_cast<int>(hash(y, 0, seed) % 5) - 2;
    const int nx = std::clamp(px + (step > 0 ? 1 : step < 0 ? -1 : 0) * (1 + (y % 3 == 0)), 0, kWidth - 1);
    line(c, px, y - 1 < y0 ? y : y - 1, nx, y, White);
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
void sea(Canvas& c, int y0, int seed, int x0 = 0, int x1 = kWidth - 1) {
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
    if (phase < 0.12) return s > 0.55 ? White : LightCyan;
    if (phase < 0.42) return Cyan;
    if (phase < 0.8) return Blue;
    return dither(x, y, Blue, Black, 8);
  });
}

// Foam where the sea meets rock: a band of white around x, from y0 down.
void surf(Canvas& c, int x, int y0, int y1, int seed) {
  for (int y = y0; y <= y1; ++y)
    for (int dx = -4; dx <= 4; ++dx) {
      const double r = random01(x + dx, y, seed);
      if (r > 0.25 + std::abs(dx) * 0.12) c.plot(x + dx, y, r > 0.75 ? White : LightCyan);
    }
}

// ---- Land ----

// Land where `inside` says, its cells shaded as rock, its edges in pixels.
void land(Canvas& c, int x0, int y0, int x1, int y1, const std::function<bool(int x, int y)>& inside, int seed) {
  static const Tone tones[] = {{' ', Black, Black},       {kLight, DarkGrey, Black}, {kMedium, DarkGrey, Black},
                               {kLight, Brown, Black},    {kMedium, Brown, Black},   {kDense, DarkGrey, Black},
                               {kMedium, Grey, Black}};
  constexpr int n = sizeof tones / sizeof tones[0];
  for (int row = y0 / 2 + 1; row <= y1 / 2 + 1; ++row)
    for (int x = x0; x <= x1; ++x) {
      const bool top = inside(x, 2 * row - 2), bottom = inside(x, 2 * row - 1);
      if (top && bottom) {
        const double v = std::clamp(clouds(x / 4.0, row / 1.5, seed) * 1.5 - 0.35 + random01(x, row, seed) * 0.2, 0.0, 0.999);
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
  const double n = random01(x, y, seed);
  return n > 0.8 ? LightGreen : n > 0.2 ? Green : Black;
}

// ---- The lighthouse ----

// The tower standing at (cx, base), `height` pixels from its foot to the tip.
void lighthouse(Canvas& c, int cx, int base, int height, bool lit) {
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

// The beams of a lit lamp at (x, y), reaching left and right; the near ends
// blink.
void beams(Canvas& c, int x, int y, int reach) {
  for (int d = 3; d <= reach; ++d) {
    const int spread = d / 6;
    for (int s = -spread; s <= spread; ++s) {
      const int colour = d < reach / 3 ? White : d < reach * 2 / 3 ? Yellow : Brown;
      c.plot(x - d, y + s, colour);
      if (d < reach / 2) c.plot(x + d, y + s, colour);
    }
  }
}

// ---- The scenes ----

// L: the headland, the dark tower, the storm coming in.
void headland(Canvas& c) {
  stormSky(c, 13, 11);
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
void stoneWall(Canvas& c, int row0, int row1, int light, int seed) {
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
void boards(Canvas& c, int y0) {
  paint(c, 0, y0, kWidth - 1, kBottom, [&](int x, int y) -> int {
    const double u = (x + 0.5 - 40.0) * 10.0 / (y + 0.5 - y0 + 6.0);
    const bool seam = std::abs(u - std::round(u / 8.0) * 8.0) < 0.6;
    if (seam) return Black;
    return y - y0 < 2 ? dither(x, y, Brown, Black, 8) : Brown;
  });
}

// L1: inside the door: the cold stove, the table laid for one, the stair
// up and the trapdoor down.
void keepersRoom(Canvas& c) {
  stoneWall(c, 1, 14, 40, 21);
  boards(c, 28);
  // The open door, the storm outside.
  rect(c, 2, 6, 12, 27, Black);
  stormSky(c, 0, 0);
  paint(c, 3, 7, 11, 27, [&](int x, int y) -> int {
    if (y > 22) return dither(x, y, Blue, Black, 6);
    return random01(x, y, 31) > 0.9 ? LightBlue : dither(x, y, Blue, Black, 3);
  });
  for (int x = 2; x <= 12; ++x) c.plot(x, 6, DarkGrey);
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

}  // namespace

Scene findScene(const std::string& name) {
  static const std::map<std::string, Scene> scenes = {
      {"headland", headland},
      {"keepers-room", keepersRoom},
  };
  const auto found = scenes.find(name);
  return found == scenes.end() ? nullptr : found->second;
}

}  // namespace gq::demo
