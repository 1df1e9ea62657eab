// Pictures the presentation is measured on: busy art (every cell its own
// glyph and colours), drawn scenes (areas of one colour, shading, lines, text)
// and a scene where about a thousand cells blink.
#pragma once
#include <cstdint>
#include <string>

#include "support/ScreenData.h"

namespace gq::bench {

using test::ScreenData;

// Every cell a random glyph and random colours.
inline ScreenData busyPage(unsigned seed, std::uint8_t blink = 0) {
  ScreenData page;
  unsigned x = seed * 2654435761u + 1;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      x = x * 1103515245u + 12345u;
      page.put(row, column, static_cast<std::uint8_t>(33 + (x >> 16) % 200),
               static_cast<std::uint8_t>((((x >> 8) % 128) & 0x7F) | blink));
    }
  return page;
}

// A scene as an artist draws one: sky with clouds, stars and a moon, shaded
// hills, the sea, a lighthouse, and a framed caption. Odd seeds draw it by
// night, even ones by day with everything elsewhere.
inline ScreenData drawnScene(unsigned seed) {
  const bool night = seed % 2 == 1;
  unsigned x = seed * 2246822519u + 7;
  auto random = [&x](unsigned n) {
    x = x * 1103515245u + 12345u;
    return static_cast<int>((x >> 16) % n);
  };
  auto attr = [](int bg, int fg) { return static_cast<std::uint8_t>(bg << 4 | fg); };
  const int sky = night ? 1 : 3, sea = night ? 1 : 3;
  const int seaTop = night ? 15 : 17, tower = night ? 62 : 14, moon = night ? 11 : 68;
  ScreenData s(' ', attr(sky, 15));
  for (int row = 1; row <= 10; ++row)
    for (int column = 1; column <= 80; ++column) {
      const int cloud = (column / 9 + row / 3 + static_cast<int>(seed)) % 5 == 0 ? random(3) : 3;
      if (cloud < 3) s.put(row, column, static_cast<std::uint8_t>(0xB0 + cloud), attr(sky, night ? 8 : 7));
      else if (random(100) < (night ? 6 : 1)) s.put(row, column, random(3) ? '.' : '*', attr(sky, random(2) ? 15 : 14));
    }
  for (int row = 2; row <= 5; ++row)  // the moon or the sun
    for (int column = moon - 3; column <= moon + 3; ++column)
      if ((row - 3.5) * (row - 3.5) * 4 + (column - moon) * (column - moon) <= 12)
        s.put(row, column, 0xDB, attr(sky, night ? 15 : 14));
  for (int column = 1; column <= 80; ++column) {  // hills, shaded
    const int top = (night ? 11 : 9) + random(3);
    for (int row = top; row < seaTop; ++row)
      s.put(row, column, static_cast<std::uint8_t>(0xB0 + random(4) % 3 + (row > top + 1 ? 1 : 0)),
            attr(row == top ? sky : 0, random(3) ? (night ? 2 : 10) : (night ? 6 : 2)));
  }
  for (int row = seaTop; row <= 20; ++row)  // the sea
    for (int column = 1; column <= 80; ++column) {
      const int wave = random(10);
      s.put(row, column, wave < 3 ? '~' : wave < 4 ? 0xF7 : ' ', attr(sea, wave % 2 ? 11 : 9));
    }
  for (int row = 4; row <= seaTop; ++row)  // the lighthouse, striped, with windows
    for (int column = tower; column <= tower + 3; ++column)
      s.put(row, column, row % 5 == 2 && column == tower + 1 ? 0xFE : 0xDB,
            row % 4 < 2 ? attr(4, 12) : attr(4, 15));
  s.put(3, tower + 1, 0x0F, attr(sky, 14));
  s.put(3, tower + 2, 0x0F, attr(sky, 14));
  // The caption in a double frame.
  const std::uint8_t frame = night ? attr(0, 3) : attr(1, 11), text = night ? attr(0, 7) : attr(1, 15);
  for (int row = 21; row <= 25; ++row) s.text(row, 1, std::string(80, ' '), text);
  s.put(21, 1, 0xC9, frame);
  s.put(21, 80, 0xBB, frame);
  s.put(25, 1, 0xC8, frame);
  s.put(25, 80, 0xBC, frame);
  for (int column = 2; column <= 79; ++column) {
    s.put(21, column, 0xCD, frame);
    s.put(25, column, 0xCD, frame);
  }
  for (int row = 22; row <= 24; ++row) {
    s.put(row, 1, 0xBA, frame);
    s.put(row, 80, 0xBA, frame);
  }
  const char* story = night ? "The lamp is dark, and the storm is coming in from the sea."
                            : "Gulls circle the tower; the keeper waves.";
  s.text(22, 4, story, night ? attr(0, 15) : attr(1, 14));
  s.text(23, 4, night ? "> 1  Climb the stairs to the lamp room" : "> 1  Walk down to the harbour", text);
  s.text(24, 4, night ? "> 2  Row back to the village" : "> 2  Ask the keeper about the storm", text);
  return s;
}

// The night scene with the sea, the stars and the lamp blinking: about a
// thousand blinking cells, most of them not blank.
inline ScreenData blinkingScene(int* blinkingCells = nullptr) {
  ScreenData s = drawnScene(1);
  int count = 0;
  for (int row = 1; row <= 20; ++row)
    for (int column = 1; column <= 80; ++column) {
      const std::uint8_t ch = s.charAt(row, column), attr = s.attrAt(row, column);
      const bool sea = row >= 15, sky = row <= 10 && ch != ' ', lamp = row == 3 && (column == 63 || column == 64);
      const bool hills = row >= 11 && row <= 14 && column % 4 != 0;
      if (sea || sky || lamp || hills) {
        s.put(row, column, ch, static_cast<std::uint8_t>(attr | 0x80));
        ++count;
      }
    }
  if (blinkingCells) *blinkingCells = count;
  return s;
}

}  // namespace gq::bench
