/*
 * Checks what the viewer does before any story is chosen: it loads the intro, prints the caption
 * over it and waits for a key. A rig supplies the intro file and the keys; the tests then inspect
 * the shown cells, the output stream and the recorded failure. Without a usable intro the run must
 * end before the caption and the wait.
 */
#include <gtest/gtest.h>

#include "runtime/errors/ErrorNumbers.h"
#include "platform/ScanCodes.h"
#include "support/Rig.h"
#include "support/ScreenData.h"
#include "viewer/Viewer.h"

namespace gq::test {
namespace {

// A cell is two bytes, the character first and its attribute after it.
std::uint8_t shownChar(const Rig& rig, int row, int column) {
  return rig.terminal.shown[cellOffset(row, column)];
}
std::uint8_t shownAttr(const Rig& rig, int row, int column) {
  return rig.terminal.shown[cellOffset(row, column) + 1];
}

TEST(StartUp, IntroWithCaptionShownWhileTheKeyIsAwaited) {
  Rig rig;
  rig.dir.write("INTRO.GQL", screenImage(ScreenData('#', 0x1E).bytes));
  Viewer viewer(rig.services);
  viewer.run();  // the script has no key: the wait ends the program
  ASSERT_GE(rig.terminal.waits, 1);
  const std::string caption = "Press Any Key to Continue";
  for (int c = 1; c <= 80; ++c) {
    // The caption has 25 characters, so it covers columns 27 to 51; the picture must be intact on
    // both sides.
    const bool inCaption = c >= 27 && c <= 51;
    EXPECT_EQ(shownChar(rig, 19, c), inCaption ? caption[c - 27] : '#') << c;
    EXPECT_EQ(shownAttr(rig, 19, c), inCaption ? 0x06 : 0x1E) << c;
  }
  EXPECT_EQ(shownChar(rig, 18, 40), '#');
  EXPECT_EQ(shownChar(rig, 20, 1), '#');
  EXPECT_FALSE(rig.terminal.cursor.visible);
  // The same segment as a signed 16-bit number: 0xB800 is 47104, and 47104 - 65536 = -18432.
  EXPECT_EQ(viewer.state().displaySegmentValue, -18432);
  EXPECT_EQ(rig.images.displaySegment(), 0xB800);
}

TEST(StartUp, MissingOrShortIntroClearsAndEndsWithoutAWait) {
  for (bool present : {false, true})
    for (bool outputConsole : {true, false}) {
      SCOPED_TRACE(std::string(present ? "short" : "missing") + (outputConsole ? "" : ", output redirected"));
      Rig rig(outputConsole);
      if (present) {
        std::vector<std::uint8_t> data = ScreenData('@', 0x4F).bytes;
        // Keeps 100 bytes of cells, while 4000, a full screen of 80 x 25 x 2, is still passed as
        // the length.
        data.resize(100);
        rig.dir.write("INTRO.GQL", screenImage(data, 4000));
      }
      rig.terminal.type("x");
      Viewer viewer(rig.services);
      viewer.run();
      EXPECT_EQ(rig.terminal.waits, 0);
      EXPECT_EQ(rig.terminal.keys.size(), 1u);  // no key was taken
      for (int r = 1; r <= 25; ++r) EXPECT_EQ(rig.trimmedRow(r), "") << r;
      // Nothing is printed: redirected, the caption would have reached the stream.
      EXPECT_EQ(rig.streams.output, "");
      ASSERT_TRUE(viewer.startUpFailure().has_value());
      EXPECT_EQ(viewer.startUpFailure()->number(), present ? err::BadFileMode : err::FileNotFound);
    }
}

TEST(StartUp, RedirectedOutputTakesTheCaption) {
  Rig rig(false);
  rig.dir.write("INTRO.GQL", screenImage(ScreenData('#', 0x1E).bytes));
  Viewer(rig.services).run();
  // 25 characters of caption and the two line-end bytes make 27.
  EXPECT_EQ(rig.streams.output.substr(0, 27), "Press Any Key to Continue\r\n");
}

TEST(StartUp, TwoByteKeyEndsTheIntroWait) {
  Rig rig;
  rig.dir.write("INTRO.GQL", screenImage(ScreenData(' ', 0x07).bytes));
  rig.terminal.press(platform::KeyEvent::extended(platform::scan::Up));
  Viewer viewer(rig.services);
  viewer.run();
  // The explicit length is needed because the string starts with a zero byte, which would
  // otherwise end it at once.
  EXPECT_EQ(viewer.state().lastKey, ByteString(std::string("\0H", 2)));
}

}  // namespace
}  // namespace gq::test
