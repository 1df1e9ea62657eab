#pragma once
#include <string>
#include <vector>

#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::bench {

// The story GROWN of n pages: each page leads by 1 to 9 to the next ones,
// breadth first, each a picture of its own.
inline void writeGeneratedStory(const test::TempDir& dir, int n) {
  dir.write("GROWN.\xFF", "G\r\n.GQL\r\n");
  std::vector<std::string> keys{"G"};
  for (std::size_t at = 0; keys.size() < static_cast<std::size_t>(n); ++at)
    for (char digit = '1'; digit <= '9' && keys.size() < static_cast<std::size_t>(n); ++digit)
      keys.push_back(keys[at] + digit);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    test::ScreenData page(' ', 0x17);
    page.text(2, 3, "Page " + keys[i], 0x1E);
    for (int row = 4; row <= 20; ++row)
      for (int column = 1; column <= 80; ++column)
        page.put(row, column, static_cast<std::uint8_t>(0xB0 + (row * column + i) % 3),
                 static_cast<std::uint8_t>(((row + column + i) % 7 + 1) << 4 | 0x0F));
    page.text(22, 3, "1-9  choose your way", 0x1F);
    dir.write(keys[i] + ".GQL", test::screenImage(page.bytes));
  }
}

}  // namespace gq::bench
