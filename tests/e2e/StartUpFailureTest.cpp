/*
 * Makes start-up fail at one named step per run and checks the order of what the program wrote.
 * The step is passed in an environment variable, and the raw output is then searched backwards
 * from the error message. A mode that was never switched on is not required to be switched off,
 * since early steps can fail before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/KeyboardChecks.h"
#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

// A start-up that fails at any step, as an allocation failing would: the
// terminal is given back to the shell before anything is said.
namespace gq::test {
namespace {

const std::string kLeaveAltScreen = "\033[?1049l", kEnterAltScreen = "\033[?1049h";

TEST(StartUpFailure, EachStepGivesTheTerminalBackBeforeSayingWhy) {
  struct Case {
    const char* step;
    const char* said;
  };
  // The last step differs in its message: by then the failure is reported as an end of the run,
  // not of the terminal's set-up.
  const Case cases[] = {
      {"newterm", "glimmerquill: cannot set up the terminal: out of memory"},
      {"screen", "glimmerquill: cannot set up the terminal: out of memory"},
      {"modes", "glimmerquill: cannot set up the terminal: out of memory"},
      {"keys", "glimmerquill: cannot set up the terminal: out of memory"},
      {"cleared", "glimmerquill: cannot set up the terminal: out of memory"},
      {"display", "glimmerquill: cannot set up the terminal: out of memory"},
      {"suspends", "glimmerquill: cannot set up the terminal: out of memory"},
      {"asked", "glimmerquill: cannot set up the terminal: out of memory"},
      {"runtime", "glimmerquill: ended by running out of memory"},
  };
  TempDir dir;
  dir.write("INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    PtyOptions options;
    options.answers = Answers::Kitty;
    options.environment = {{"GQ_TEST_FAIL_AT", c.step}};
    PtySession s(dir.path(), options);
    // Only that the program ended is checked, not its status.
    ASSERT_TRUE(s.waitExit().has_value());
    expectRestored(s);
    const std::string& out = s.output();
    const std::size_t said = out.find(c.said);
    ASSERT_NE(said, std::string::npos) << out;
    // Whatever was switched on was switched off before the words.
    if (out.find(kEnterAltScreen) != std::string::npos) {
      // rfind gives the last match starting at or before the message. A missing one gives npos,
      // the largest size_t, so the comparison fails then too.
      EXPECT_LT(out.rfind(kLeaveAltScreen, said), said) << out;
    }
    const std::vector<std::string> changes = sequences(s);
    if (!changes.empty()) {
      // The last keyboard change must be the pop of the kitty keyboard mode, so nothing is pushed
      // again after it.
      EXPECT_EQ(changes.back(), "\033[<u");
      EXPECT_LT(out.rfind("\033[<u", said), said);
    }
    // Starts from the last hiding of the cursor before the message, so an earlier hide and show
    // pair does not count.
    const std::size_t hidden = out.rfind("\033[?25l", said);
    if (hidden != std::string::npos) {
      EXPECT_NE(out.find("\033[?25h", hidden), std::string::npos);
    }
    if (hidden != std::string::npos) {
      EXPECT_LT(out.find("\033[?25h", hidden), said) << out;  // shown again first
    }
  }
}

}  // namespace
}  // namespace gq::test
