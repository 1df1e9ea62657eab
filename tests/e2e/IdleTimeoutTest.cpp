#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

// No key for the idle time ends the program as the end of input does: the
// terminal given back, status 0. Keys before it keep it going.
TEST(IdleTimeout, NoKeyForASecondEndsTheProgram) {
  TempDir dir;
  dir.write("INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes));
  dir.write("TRAIL.\xFF", "T\r\n.GQL\r\n");
  PtySession s(dir.path(), 25, 80, "xterm-256color", {}, {}, {"--idle-timeout", "1"});
  ASSERT_TRUE(captionShown(s));
  s.send("x");
  ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));
  s.send("ab");
  ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? ab"));
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_NE(s.output().find("\033[?1049l"), std::string::npos);  // the alternate screen left
}

// With no terminal at all (ssh -T: standard input and output pipes, no
// controlling terminal) no key for the idle time ends the run as well.
TEST(IdleTimeout, NoKeyEndsARunWithoutATerminal) {
  TempDir dir;
  dir.write("INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes));
  PtyOptions options;
  options.launcher = {"/usr/bin/setsid", "-w"};  // a session of its own: no /dev/tty
  options.stdinPipe = true;
  options.stdoutFile = dir.path() / "out.txt";
  options.arguments = {"--idle-timeout", "1"};
  PtySession s(dir.path(), options);
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_NE(fileBytes(dir.path() / "out.txt").find("Press Any Key to Continue"), std::string::npos);
}

// Keys each within the idle time keep the run going past it, at a terminal
// and without one.
TEST(IdleTimeout, KeysWithinTheIdleTimeKeepTheRunGoing) {
  for (const bool terminal : {true, false}) {
    SCOPED_TRACE(terminal ? "at a terminal" : "without one");
    TempDir dir;
    dir.write("INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes));
    PtyOptions options;
    if (!terminal) {
      options.launcher = {"/usr/bin/setsid", "-w"};
      options.stdinPipe = true;
      options.stdoutFile = dir.path() / "out.txt";
    }
    options.arguments = {"--idle-timeout", "2"};
    PtySession s(dir.path(), options);
    if (terminal) {
      ASSERT_TRUE(captionShown(s));
    }
    const auto start = std::chrono::steady_clock::now();
    // A reader's pace, a key every half second, for longer than the idle time.
    for (const char key : std::string("xabcdefg")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      if (terminal) s.send(std::string(1, key));
      else s.writeInput(std::string(1, key));
    }
    ASSERT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(s.waitExit(std::chrono::milliseconds(0)).has_value()) << "ended while keys came";
    EXPECT_EQ(s.waitExit(), 0);
  }
}

}  // namespace
}  // namespace gq::test
