#include <gtest/gtest.h>

#include "support/Rig.h"

namespace gq {
namespace {

using test::Rig;

// The streams are the console only while neither is redirected.
TEST(ConsoleSystemOutput, StreamsAreConsoleOnlyWithBothOnTheTerminal) {
  const struct {
    bool outputConsole, inputConsole, expected;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}, {false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.outputConsole) + std::to_string(c.inputConsole));
    Rig rig(c.outputConsole, c.inputConsole);
    EXPECT_EQ(rig.systemOutput.streamsAreConsole(), c.expected);
  }
}

// The short pause shows the display before it waits.
TEST(ConsoleSystemOutput, ShortPauseShowsTheDisplayFirst) {
  Rig rig;
  rig.console.putChar('x');
  rig.systemOutput.shortPause();
  EXPECT_EQ(rig.terminal.presents, 1);
  EXPECT_EQ(rig.terminal.shown[0], 'x');
}

}  // namespace
}  // namespace gq
