#pragma once
#include <string>

#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {

inline std::string goodPage(char mark = '.') { return screenImage(ScreenData(mark, 0x1F).bytes); }

// The story ADV: A.GQL leads by 1 to a chain of 1s up to the eight-character
// key A1111111 (and a file of the nine-character key beside it), by 2 to a
// dead end, by 3 to a page shorter than its header says, by 5 to a page with
// a wrong marker, by 6 to a folder; 4 leads nowhere, though A42.GQL is there;
// A31.GQL lies behind the short page, A20.GQL has a key no press makes.
inline void writeFaultyAdventure(const TempDir& dir) {
  dir.write("INTRO.GQL", goodPage('#'));
  dir.write("ADV.\xFF", "Adventure\r\n.GQL\r\n");
  for (const std::string key : {"A", "A1", "A11", "A111", "A1111", "A11111", "A111111", "A1111111", "A11111111",
                                "A2", "A31", "A42", "A20"})
    dir.write(key + ".GQL", goodPage());
  std::vector<std::uint8_t> shortData = ScreenData('s', 0x4E).bytes;
  shortData.resize(100);
  dir.write("A3.GQL", screenImage(shortData, 4000));
  dir.write("A5.GQL", screenImage(ScreenData('m', 0x2E).bytes, 4000, 0x00));
  dir.mkdir("A6.GQL");
}

}  // namespace gq::test
