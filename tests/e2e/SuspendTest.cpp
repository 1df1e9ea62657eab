#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

// Whether the cursor was shown when the output up to `end` had been sent:
// the last DECTCEM sequence from `from` on shows it.
bool cursorShownBy(const std::string& out, std::size_t from, std::size_t end) {
  const std::string part = out.substr(from, end - from);
  const std::size_t shown = part.rfind("\033[?25h"), hidden = part.rfind("\033[?25l");
  return shown != std::string::npos && (hidden == std::string::npos || hidden < shown);
}

// Back from a suspend the terminal shows the picture again, whole.
TEST(Suspend, ThePictureComesBackAfterASuspend) {
  TempDir dir;
  ScreenData screen('#', 0x1E);
  screen.text(3, 10, "BACK", 0x4F);
  dir.write("INTRO.GQL", screenImage(screen.bytes));
  PtySession s(dir.path());
  ASSERT_TRUE(captionShown(s));
  ASSERT_TRUE(s.waitFor([&] { return s.text(25, 1, 80) == std::string(80, '#'); }));
  const std::size_t before = s.output().size();
  s.signal(SIGTSTP);
  ASSERT_TRUE(s.waitFor([&] { return s.output().find("\033[?1049h", before) != std::string::npos; }));
  s.signal(SIGCONT);
  ASSERT_TRUE(s.waitFor([&] { return shownIn(s, 3, 10, "BACK", 15, 4) && s.text(25, 1, 80) == std::string(80, '#'); }));
  EXPECT_TRUE(captionShown(s));
  EXPECT_TRUE(shownIn(s, 1, 1, std::string(80, '#'), 14, 1));
  EXPECT_EQ(leaveAndQuit(s, "x"), 0);
}

// The shell gets its cursor at a suspend (the session's process group is
// orphaned, so the stop itself is dropped and the library draws its screen
// again at once); back, the screen hides it where it had it hidden, and
// shows it where the line editor waits.
TEST(Suspend, TheShellHasItsCursorAndTheResumeHidesItAgain) {
  struct Case {
    const char* where;
    bool atPrompt;
  };
  for (const Case& c : {Case{"the intro", false}, Case{"the prompt", true}}) {
    SCOPED_TRACE(c.where);
    TempDir dir;
    dir.write("INTRO.GQL", screenImage(ScreenData('#', 0x1E).bytes));
    PtySession s(dir.path());
    ASSERT_TRUE(captionShown(s));
    if (c.atPrompt) {
      s.send("x");
      ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));
    }
    ASSERT_TRUE(s.waitFor([&] { return s.cursorVisible() == c.atPrompt; }));
    s.settle();
    const std::size_t before = s.output().size();
    s.signal(SIGTSTP);
    ASSERT_TRUE(s.waitFor([&] { return s.output().find("\033[?1049h", before) != std::string::npos; }));
    const std::size_t left = s.output().find("\033[?1049l", before);
    ASSERT_NE(left, std::string::npos);
    EXPECT_TRUE(cursorShownBy(s.output(), 0, left));
    s.signal(SIGCONT);
    s.settle();
    EXPECT_EQ(s.cursorVisible(), c.atPrompt);
    if (!c.atPrompt) {
      ASSERT_TRUE(s.waitFor([&] { return s.text(25, 1, 80) == std::string(80, '#') && captionShown(s); }));
      s.send("x");
      ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));
    }
    s.send("q\r");
    EXPECT_EQ(s.waitExit(), 0);
    expectRestored(s);
  }
}

// The cursor's colour is reset and the shape the terminal reported given
// back before the shell has the terminal; the colour is set again after.
TEST(Suspend, TheCursorsColourAndShapeGoBackToTheShellAndComeAgain) {
  TempDir dir;
  dir.write("INTRO.GQL", screenImage(ScreenData('#', 0x1E).bytes));
  PtyOptions options;
  options.answers = Answers::Emulator;
  options.emulatorState = "\033[5 q";
  PtySession s(dir.path(), options);
  ASSERT_TRUE(captionShown(s));
  s.send("x");
  ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));
  ASSERT_TRUE(s.waitFor([&] { return s.output().find("\033]12;#") != std::string::npos; }));
  s.settle();
  const std::size_t before = s.output().size();
  s.signal(SIGTSTP);
  ASSERT_TRUE(s.waitFor([&] { return s.output().find("\033[?1049h", before) != std::string::npos; }));
  const std::string toShell = s.output().substr(before, s.output().find("\033[?1049l", before) - before);
  EXPECT_NE(toShell.find("\033]112\033\\"), std::string::npos) << ::testing::PrintToString(toShell);
  EXPECT_NE(toShell.find("\033[5 q"), std::string::npos) << ::testing::PrintToString(toShell);
  s.signal(SIGCONT);
  EXPECT_TRUE(s.waitFor([&] { return s.output().find("\033]12;#", before) != std::string::npos; }));
  s.send("q\r");
  EXPECT_EQ(s.waitExit(), 0);
  expectRestored(s);
}

}  // namespace
}  // namespace gq::test
