#include <gtest/gtest.h>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

// libvterm's cursor shapes: block for insert mode, underline for overwrite.
constexpr int kBlock = 1, kUnderline = 2;

struct Folder {
  Folder() {
    dir.write("INTRO.GQL", screenImage(ScreenData(' ', 0x07).bytes));
    dir.write("CAVE.\xFF", "C\r\n.GQL\r\n");
  }
  TempDir dir;
};

bool atPrompt(PtySession& s) {
  s.send("x");
  const bool shown = s.waitForText(6, 30, "Enter Story to Run? ");
  s.settle();
  return shown;
}

TEST(PromptTyping, EditingWithInsertModeAndItsCursor) {
  Folder f;
  PtySession s(f.dir.path());
  ASSERT_TRUE(atPrompt(s));
  EXPECT_TRUE(s.cursorVisible());
  EXPECT_EQ(s.cursorRow(), 6);
  EXPECT_EQ(s.cursorColumn(), 50);
  EXPECT_EQ(s.cursorShape(), kUnderline);
  s.send("helo");
  s.send("\033[D");  // Left
  s.send("\033[2~");  // Ins
  s.send("l");
  ASSERT_TRUE(s.waitForText(6, 50, "hello"));
  EXPECT_TRUE(s.waitFor([&] { return s.cursorShape() == kBlock && s.cursorColumn() == 54; }));
  EXPECT_TRUE(s.cursorVisible());
  s.send("\033[H");  // Home ends insert mode
  EXPECT_TRUE(s.waitFor([&] { return s.cursorShape() == kUnderline && s.cursorColumn() == 50; }));
  s.send("\033");  // Esc alone erases the line
  EXPECT_TRUE(s.waitForText(6, 50, "     "));
  s.send("q\r");
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_FALSE(s.altScreen());
  EXPECT_TRUE(s.output().find("\033[0 q") != std::string::npos);  // the cursor shape given back
}

TEST(PromptTyping, QuitWithBlanksAndRedoFromStart) {
  for (const std::string quit : {"q\r", "  Q  \r"}) {
    SCOPED_TRACE(quit);
    Folder f;
    PtySession s(f.dir.path());
    ASSERT_TRUE(atPrompt(s));
    s.send("a,b\r");
    ASSERT_TRUE(s.waitForText(8, 1, "Redo from start"));
    EXPECT_TRUE(s.waitForText(9, 1, "Enter Story to Run? "));
    s.send(quit);
    EXPECT_EQ(s.waitExit(), 0);
  }
}

TEST(PromptTyping, CtrlCBreaksAfterTheTypedText) {
  Folder f;
  PtySession s(f.dir.path());
  ASSERT_TRUE(atPrompt(s));
  s.send("abc");
  ASSERT_TRUE(s.waitForText(6, 50, "abc"));
  s.send("\x03");
  ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? abc*Break*"));
  ASSERT_TRUE(s.waitForText(7, 1, "Hit any key to return to system"));
  EXPECT_FALSE(s.waitExit(std::chrono::milliseconds(400)).has_value());  // it waits for a key
  s.send(" ");
  EXPECT_EQ(s.waitExit(), 0);
}

TEST(PromptTyping, RedirectedInputThatEnds) {
  Folder f;
  const auto input = f.dir.write("answers.txt", "xcave\r\rca");
  PtySession s(f.dir.path(), 25, 80, "xterm-256color", input);
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_FALSE(s.altScreen());
}

}  // namespace
}  // namespace gq::test
