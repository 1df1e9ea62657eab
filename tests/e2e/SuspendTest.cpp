#include <gtest/gtest.h>

#include <csignal>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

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

}  // namespace
}  // namespace gq::test
