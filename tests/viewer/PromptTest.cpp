#include <gtest/gtest.h>

#include "support/Rig.h"
#include "support/ScreenData.h"
#include "viewer/Viewer.h"

namespace gq::test {
namespace {

// A folder with an intro and one story; the viewer runs the script to its end.
struct PromptRun {
  explicit PromptRun(const std::string& typedAtPrompt, bool inputConsole = true) : rig(true, inputConsole) {
    rig.dir.write("INTRO.GQL", screenImage(ScreenData('#', 0x1E).bytes));
    rig.dir.write("CAVE.\xFF", "C\r\n.GQL\r\n");
    if (inputConsole) rig.terminal.type("x" + typedAtPrompt);
    else rig.streams.input = "x" + typedAtPrompt;
    viewer.run();
  }
  Rig rig;
  Viewer viewer{rig.services};
};

TEST(StoryPrompt, QuitEndsOnABlankScreen) {
  for (const std::string answer : {"q\r", "Q\r", "  q  \r"}) {
    SCOPED_TRACE(answer);
    PromptRun run(answer + "never read");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(run.rig.trimmedRow(row), "") << row;
    EXPECT_FALSE(run.rig.terminal.keys.empty());  // the program ended at Q
    EXPECT_EQ(run.viewer.state().storyName.str(), answer == "Q\r" ? "Q" : "q");
  }
}

TEST(StoryPrompt, EmptyAnswerPromptsAgainInTheSamePlace) {
  PromptRun run("\r\rq\r");
  // Each prompt starts at row 6, column 30; the last one got the Q.
  EXPECT_EQ(run.rig.trimmedRow(6), "");  // the screen was cleared by Q
  EXPECT_EQ(run.rig.terminal.cursorsAtWaits.size(), 0u);  // everything was typed ahead
}

TEST(StoryPrompt, NameOfNoStoryBringsThePromptBack) {
  PromptRun run("moon\r");  // then the script ends
  EXPECT_EQ(run.viewer.state().storyName.str(), "moon.\xFF");
  EXPECT_EQ(run.rig.row(6).substr(29, 24), "Enter Story to Run? moon");
  EXPECT_EQ(run.rig.trimmedRow(7), "");
  EXPECT_EQ(run.rig.trimmedRow(10).substr(0, 8), "CAVE    ");
}

TEST(StoryPrompt, PromptShownAtRowSixWithTheCursorAtColumn50) {
  Rig rig;
  rig.terminal.typingSpeed = true;
  rig.dir.write("INTRO.GQL", screenImage(ScreenData('#', 0x1E).bytes));
  rig.terminal.type("x");
  Viewer(rig.services).run();
  ASSERT_EQ(rig.terminal.cursorsAtWaits.size(), 2u);  // the intro's wait, then the prompt's
  const platform::CursorState atPrompt = rig.terminal.cursorsAtWaits[1];
  EXPECT_TRUE(atPrompt.visible);
  EXPECT_EQ(atPrompt.row, 6);
  EXPECT_EQ(atPrompt.column, 50);
  EXPECT_EQ(rig.row(6).substr(29, 20), "Enter Story to Run? ");
}

TEST(StoryPrompt, EndOfRedirectedInputEndsTheProgram) {
  PromptRun run("moon\rmo", false);
  EXPECT_EQ(run.rig.streams.inputPosition, run.rig.streams.input.size());
  EXPECT_EQ(run.viewer.state().storyName.str(), "moon.\xFF");
  EXPECT_EQ(run.rig.row(6).substr(29, 24), "Enter Story to Run? moon");  // "mo" typed over "moon"
  EXPECT_EQ(run.rig.terminal.waits, 0);
}

TEST(StoryPrompt, BreakEndsWithTheReportAndTheKeyWait) {
  Rig rig;
  rig.dir.write("INTRO.GQL", screenImage(ScreenData(' ', 0x07).bytes));
  rig.terminal.type("xabc\x03");
  rig.terminal.keysAfterFlush.push_back(platform::KeyEvent::character('k'));
  Viewer(rig.services).run();
  EXPECT_EQ(rig.row(6).substr(29, 30), "Enter Story to Run? abc*Break*");
  EXPECT_EQ(rig.trimmedRow(7), "Hit any key to return to system");
  EXPECT_TRUE(rig.terminal.keysAfterFlush.empty());
  EXPECT_TRUE(rig.terminal.keys.empty());  // the key wait took the key
}

}  // namespace
}  // namespace gq::test
