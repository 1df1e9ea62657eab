#include <gtest/gtest.h>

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

}  // namespace
}  // namespace gq::test
