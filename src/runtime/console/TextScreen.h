#pragma once
#include <cstdint>

namespace gq {

// The console's display model.
struct TextScreen {
  std::uint8_t width = 80;
  std::uint8_t height = 25;
  std::uint8_t viewportTop = 1;
  std::uint8_t viewportBottom = 24;
  std::uint8_t cursorRow = 1;
  std::uint8_t cursorColumn = 1;  // 81: a wrap is pending
  std::uint8_t foreground = 7;    // 16..31: 0..15 blinking
  std::uint8_t background = 0;
  std::uint8_t currentAttribute = 0x07;
  bool cursorVisible = false;
  bool keyLineShown = false;
};

}  // namespace gq
