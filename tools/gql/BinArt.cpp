/*
 * Places byte pairs by their index alone, with no cursor or control bytes: at width 80, index 165
 * goes to row 3, column 6. An odd last byte is noted and not drawn.
 */
#include "gql/BinArt.h"

#include <algorithm>

namespace gq::gql {

void drawBin(std::string_view data, const BinSettings& settings, Canvas& canvas, Notes& notes) {
  const std::size_t width = static_cast<std::size_t>(std::max(1, settings.width));
  const std::size_t cells = data.size() / 2;
  for (std::size_t i = 0; i < cells; ++i) {
    const auto ch = static_cast<std::uint8_t>(data[2 * i]);
    const auto attr = static_cast<std::uint8_t>(data[2 * i + 1]);
    canvas.put(static_cast<int>(i / width) + 1, static_cast<int>(i % width) + 1,
               {ch, attr, settings.iceColours && (attr & 0x80)});
  }
  if (data.size() % 2) notes.add("the last byte has no attribute byte after it: dropped");
}

}  // namespace gq::gql
