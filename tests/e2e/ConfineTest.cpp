#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

// With --confine the menu lists only the folder and a name that leads out of
// it is a missing story: the prompt comes back.
TEST(Confine, ANameThatLeadsOutIsAMissingStory) {
  TempDir dir;
  dir.write("OUT.\xFF", "O\r\n.GQL\r\n");
  dir.write("story/O.GQL", screenImage(pageNamed("OUTSIDE").bytes));  // the outside story's page, as C:\O.GQL
  dir.write("story/INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes));
  dir.write("story/TRAIL.\xFF", "T\r\n.GQL\r\n");
  dir.write("story/T.GQL", screenImage(pageNamed("TRAIL").bytes));
  std::filesystem::create_directory_symlink("..", dir.path() / "story" / "UP");
  std::filesystem::create_symlink("../OUT.\xFF", dir.path() / "story" / "LINKED.\xFF");
  PtySession s(dir.path(), 25, 80, "xterm-256color", {}, {}, {"--confine", "story"});
  ASSERT_TRUE(captionShown(s));
  s.send("x");
  ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));
  ASSERT_TRUE(s.waitFor([&] { return s.text(10, 1, 10) == "TRAIL   .?"; }));
  EXPECT_EQ(s.text(10, 11, 70).find("LINKED"), std::string::npos);
  for (const std::string escape : {"up\\out", "..\\out", "/tmp/out", "d:out", "linked"}) {
    SCOPED_TRACE(escape);
    s.send(escape + "\r");
    s.send("trail\r");  // read at the prompt that came back
    ASSERT_TRUE(s.waitFor([&] { return pageShown(s, pageNamed("TRAIL")); }));
    s.send("Q");
    ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));
  }
  s.send("q\r");
  EXPECT_EQ(s.waitExit(), 0);
}

// Run as an SSH forced command, the start folder is confined as with
// --confine, and the end says so in one line.
TEST(Confine, AnSshForcedCommandIsConfinedToItsFolder) {
  for (const bool forced : {false, true}) {
    SCOPED_TRACE(forced);
    TempDir dir;
    dir.write("OUT.\xFF", "O\r\n.GQL\r\n");
    dir.write("story/O.GQL", screenImage(pageNamed("OUTSIDE").bytes));
    dir.write("story/INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes));
    std::filesystem::create_directory_symlink("..", dir.path() / "story" / "UP");
    PtyOptions options;
    options.arguments = {"story"};
    if (forced) options.environment = {{"SSH_ORIGINAL_COMMAND", "glimmerquill"}};
    PtySession s(dir.path(), options);
    ASSERT_TRUE(captionShown(s));
    s.send("x");
    ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));
    s.send("up\\out\r");
    if (forced) {
      s.send("q\r");  // read at the prompt that came back
    } else {
      ASSERT_TRUE(s.waitFor([&] { return pageShown(s, pageNamed("OUTSIDE")); }));
      s.send("Q");
      ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));
      s.send("q\r");
    }
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_EQ(s.output().find("OUTSIDE") == std::string::npos, forced);
    EXPECT_EQ(s.output().find("glimmerquill: run as an SSH forced command, so every name was kept inside ") !=
                  std::string::npos,
              forced);
  }
}

}  // namespace
}  // namespace gq::test
