#pragma once
#include <string>
#include <vector>

#include "support/Rig.h"
#include "support/ScreenData.h"

namespace gq::test {

// A page whose first row names it, on a background of its own.
inline std::string namedPage(const std::string& name) {
  ScreenData screen('.', 0x17);
  screen.text(1, 1, name, 0x1F);
  return screenImage(screen.bytes);
}

// The story ADV: A.GQL branches to 1, 2 and 3; 2 is a dead end; 3 leads on
// only by its default branch to A31; a chain of 1s runs to an eight-character key.
inline void writeAdventure(const Rig& rig) {
  rig.dir.write("INTRO.GQL", screenImage(ScreenData('#', 0x1E).bytes));
  rig.dir.write("ADV.\xFF", "Adventure\r\n.GQL\r\n");
  for (const std::string key : {"A", "A1", "A2", "A3", "A31", "A11", "A111", "A1111", "A11111", "A111111",
                                "A1111111"})
    rig.dir.write(key + ".GQL", namedPage(key));
}

}  // namespace gq::test
