#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/PtySession.h"

namespace gq::test {

// The key reporting changes, each on the program's own screen.
inline std::vector<std::string> sequences(const PtySession& s) {
  std::vector<std::string> out;
  for (const KeyboardModeChange& change : s.keyboardModeChanges()) {
    EXPECT_TRUE(change.onAltScreen) << change.sequence.substr(1);
    out.push_back(change.sequence);
  }
  return out;
}

// The bells the program sent from a place in its output on.
inline std::size_t beeps(const PtySession& s, std::size_t from = 0) {
  return static_cast<std::size_t>(std::count(s.output().begin() + static_cast<long>(from), s.output().end(), '\a'));
}

}  // namespace gq::test
