/*
 * Runs the whole viewer against scripted keys or redirected input, then checks the screen, the
 * cursor at each key wait and the viewer's state. Each script starts with "x", which satisfies the
 * intro's wait; what follows goes to the story prompt. run() returns when the script is used up or
 * the program ends, so the checks look at a finished run. Typed names gain the extension 0xFF when
 * they have none, which is why the descriptors on disk carry it.
 */
#include <gtest/gtest.h>

#include "support/Rig.h"
#include "support/ScreenData.h"
#include "viewer/StoryFixture.h"

#include <sys/stat.h>

#include <filesystem>
#include "viewer/Viewer.h"

namespace gq::test {
namespace {

// A folder with an intro and one story; the viewer runs the script to its end.
struct PromptRun {
  // The run happens inside the constructor, so a test's first check already sees the final screen.
  // The same text goes to the terminal or to the redirected stream, depending on inputConsole.
  explicit PromptRun(const std::string& typedAtPrompt, bool inputConsole = true) : rig(true, inputConsole) {
    rig.dir.write("INTRO.GQL", screenImage(ScreenData('#', 0x1E).bytes));
    rig.dir.write("CAVE.\xFF", "C\r\n.GQL\r\n");
    if (inputConsole) rig.terminal.type("x" + typedAtPrompt);
    else rig.streams.input = "x" + typedAtPrompt;
    viewer.run();
  }
  // Must stay declared before viewer: members are built in this order, and viewer's initializer
  // uses rig.services.
  Rig rig;
  Viewer viewer{rig.services};
};

TEST(StoryPrompt, QuitEndsOnABlankScreen) {
  for (const std::string answer : {"q\r", "Q\r", "  q  \r"}) {
    SCOPED_TRACE(answer);
    // The extra text must stay unread; were Q taken for a story name, the next prompt would
    // consume it.
    PromptRun run(answer + "never read");
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(run.rig.trimmedRow(row), "") << row;
    EXPECT_FALSE(run.rig.terminal.keys.empty());  // the program ended at Q
    // Blanks round the answer are dropped, its case is kept, and no extension is added to a quit
    // answer.
    EXPECT_EQ(run.viewer.state().storyName.str(), answer == "Q\r" ? "Q" : "q");
  }
}

TEST(StoryPrompt, EmptyAnswerPromptsAgainInTheSamePlace) {
  Rig rig;
  rig.dir.write("INTRO.GQL", screenImage(ScreenData('#', 0x1E).bytes));
  rig.dir.write("CAVE.\xFF", "C\r\n.GQL\r\n");
  // Gives the cursor record one entry for each scripted key, plus one for the last wait, which
  // finds no key.
  rig.terminal.typingSpeed = true;
  rig.terminal.type("x\r   \r");
  Viewer(rig.services).run();
  // The intro's wait, then the waits of three prompts (the second one's blanks typed).
  ASSERT_EQ(rig.terminal.cursorsAtWaits.size(), 7u);
  // Wait 0 is the intro's. Wait 1 is the first prompt, answered by Enter; wait 2 opens the second,
  // whose three blanks cause waits 3 to 5; wait 6 opens the third.
  for (std::size_t wait : {1u, 2u, 6u}) {
    SCOPED_TRACE(wait);
    EXPECT_EQ(rig.terminal.cursorsAtWaits[wait].row, 6);
    EXPECT_EQ(rig.terminal.cursorsAtWaits[wait].column, 50);
  }
  EXPECT_EQ(rig.row(6).substr(29, 20), "Enter Story to Run? ");
  EXPECT_EQ(rig.trimmedRow(7), "");
}

TEST(StoryPrompt, NameOfNoStoryBringsThePromptBack) {
  PromptRun run("moon\r");  // then the script ends
  EXPECT_EQ(run.viewer.state().storyName.str(), "moon.\xFF");
  // The new prompt is printed over the old line without erasing the answer, so "moon" is still
  // visible behind the cursor.
  EXPECT_EQ(run.rig.row(6).substr(29, 24), "Enter Story to Run? moon");
  EXPECT_EQ(run.rig.trimmedRow(7), "");
  // The story list further down must survive the repeated prompt, with its name padded to eight
  // columns.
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
  // The prompt's 20 characters fill columns 30 to 49, leaving the cursor at 50. In the zero-based
  // row string the same text starts at 29.
  EXPECT_EQ(atPrompt.column, 50);
  EXPECT_EQ(rig.row(6).substr(29, 20), "Enter Story to Run? ");
}

TEST(StoryPrompt, EndOfRedirectedInputEndsTheProgram) {
  PromptRun run("moon\rmo", false);
  EXPECT_EQ(run.rig.streams.inputPosition, run.rig.streams.input.size());
  // The input ends inside the second answer, so "mo" is not accepted and the name from the first
  // answer remains.
  EXPECT_EQ(run.viewer.state().storyName.str(), "moon.\xFF");
  EXPECT_EQ(run.rig.row(6).substr(29, 24), "Enter Story to Run? moon");  // "mo" typed over "moon"
  EXPECT_EQ(run.rig.terminal.waits, 0);
}

TEST(StoryPrompt, BreakEndsWithTheReportAndTheKeyWait) {
  Rig rig;
  rig.dir.write("INTRO.GQL", screenImage(ScreenData(' ', 0x07).bytes));
  rig.terminal.type("xabc\x03");
  // This key is queued apart from the script because it has to answer the wait after the report,
  // not the prompt.
  rig.terminal.keysAfterFlush.push_back(platform::KeyEvent::character('k'));
  Viewer(rig.services).run();
  EXPECT_EQ(rig.row(6).substr(29, 30), "Enter Story to Run? abc*Break*");
  EXPECT_EQ(rig.trimmedRow(7), "Hit any key to return to system");
  EXPECT_TRUE(rig.terminal.keysAfterFlush.empty());
  EXPECT_TRUE(rig.terminal.keys.empty());  // the key wait took the key
}

}  // namespace
}  // namespace gq::test

namespace gq::test {
namespace {

// Each answer fails at the descriptor; the prompt comes back silently at row 6.
TEST(StoryPrompt, DescriptorFailuresBringThePromptBackSilently) {
  // Every case gets the same folder, so only the typed answer decides which failure is met.
  struct Case {
    const char* name;
    std::string answer;
  };
  const Case cases[] = {
      {"no such story", "moon"},
      {"an extension", "adv.txt"},
      {"nine letters", "adventure"},
      {"a forbidden character", "a+b"},
      {"a wildcard", "ad*"},
      {"a folder on the path that does not exist", "nodir\\adv"},
      {"a descriptor that is a folder", "attic"},
      {"one field only", "one"},
      {"lines ending in line feeds alone", "lf"},
      {"an empty descriptor", "empty"},
      {"the screen device", "scrn:"},
      {"the printer device", "lpt1:"},
      {"the pipe device", "pipe:"},
      {"another drive", "d:adv"},
      {"a FIFO", "fifo"},
      {"a link to the zero device", "zero"},
      {"a link to a FIFO", "tofifo"},
      {"a huge descriptor of blanks", "blanks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    writeAdventure(rig);
    rig.dir.mkdir("ATTIC.\xFF");
    rig.dir.write("ONE.\xFF", "A\r\n");
    rig.dir.write("LF.\xFF", "A\n.GQL\n");
    rig.dir.write("EMPTY.\xFF", "");
    rig.dir.write("BLANKS.\xFF", std::string(20'000'000, ' '));
    // Opening a FIFO for reading blocks until a writer appears, and the zero device has no end. A
    // viewer that opened or read these like plain files would hang here instead of failing.
    ASSERT_EQ(mkfifo((rig.dir.path() / "FIFO.\xFF").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", rig.dir.path() / "ZERO.\xFF");
    std::filesystem::create_symlink("FIFO.\xFF", rig.dir.path() / "TOFIFO.\xFF");
    rig.terminal.typingSpeed = true;
    rig.terminal.type("x" + c.answer + "\r");
    Viewer viewer(rig.services);
    viewer.run();
    // The intro, one wait a key typed, then the prompt again.
    ASSERT_EQ(rig.terminal.cursorsAtWaits.size(), c.answer.size() + 3);
    const platform::CursorState again = rig.terminal.cursorsAtWaits.back();
    EXPECT_EQ(again.row, 6);
    EXPECT_EQ(again.column, 50);
    EXPECT_EQ(rig.row(6).substr(29, 20), "Enter Story to Run? ");
    EXPECT_EQ(rig.trimmedRow(7), "");  // no message
    EXPECT_EQ(viewer.state().stage, Stage::Descriptor);
    // Channel 1 has to be closed even when the descriptor could be opened and only its fields were
    // missing, as with "one".
    EXPECT_FALSE(rig.channels.isOpen(1));
  }
}

TEST(StoryPrompt, AfterAFailedDescriptorACorrectNameOpensNormally) {
  Rig rig;
  writeAdventure(rig);
  rig.dir.write("ONE.\xFF", "A\r\n");
  // The first name fails for want of a second field, the second opens ADV at page A, and "2" then
  // selects the branch A2.
  rig.terminal.type("xone\radv\r2");
  Viewer viewer(rig.services);
  viewer.run();
  EXPECT_EQ(viewer.state().pageKey.str(), "A2");
  EXPECT_EQ(rig.trimmedRow(1).substr(0, 3), "A2.");
}

TEST(StoryPrompt, DescriptorFormsThatOpen) {
  struct Case {
    const char* name;
    std::string descriptor;
  };
  // A comma or a carriage return separates the two fields. The first field's initial gives the
  // starting page, so "Alpha" also leads to A.
  const Case cases[] = {
      {"one line with a comma", "A,.GQL"},
      {"carriage returns alone", "Alpha\r.GQL\r"},
      {"quoted fields", "\"A\" , \".GQL\""},
      {"more after the second field", "A\r\n.GQL\r\nnever read\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    writeAdventure(rig);
    rig.dir.write("adv.\xC2\xA0", c.descriptor);  // lower case, stored as U+00A0
    // With the fixture's own descriptor gone, only the lower-case file can satisfy the name. The
    // typed "AdV" must match it regardless of case, and 0xFF must match U+00A0.
    std::filesystem::remove(rig.dir.path() / "ADV.\xFF");
    rig.terminal.type("xAdV\r1");
    Viewer viewer(rig.services);
    viewer.run();
    EXPECT_EQ(viewer.state().pageKey.str(), "A1");
    EXPECT_EQ(viewer.state().storyName.str(), "AdV.\xFF");
  }
}

TEST(StoryPrompt, TheKeyboardDeviceReadsTheFieldsFromKeys) {
  Rig rig;
  writeAdventure(rig);
  // After the device name, "A" and Enter give the first field, and the comma ends the second. The
  // "3" is left over as the choice on page A.
  rig.terminal.type("xkybd:\rA\r.GQL,3");
  Viewer viewer(rig.services);
  viewer.run();
  EXPECT_EQ(viewer.state().pageSuffix.str(), ".GQL");
  EXPECT_EQ(viewer.state().pageKey.str(), "A3");
}

}  // namespace
}  // namespace gq::test

namespace gq::test {
namespace {

TEST(StoryPrompt, AReportWithNoKeyWaitIsKeptForAfterTheEnd) {
  for (bool inputConsole : {true, false}) {
    SCOPED_TRACE(inputConsole ? "keys from the terminal" : "input redirected");
    Rig rig(true, inputConsole);
    rig.dir.write("INTRO.GQL", screenImage(ScreenData(' ', 0x07).bytes));
    if (inputConsole) {
      rig.terminal.type("xab\x03");
      rig.terminal.keysAfterFlush.push_back(platform::KeyEvent::character('k'));
    } else {
      rig.streams.input = "xab\x03";
    }
    Viewer viewer(rig.services);
    viewer.run();
    EXPECT_EQ(rig.row(6).substr(29, 29), "Enter Story to Run? ab*Break*");
    // On the terminal the key wait has already let the user see the report, so nothing is kept.
    // With redirected input there is no such wait, and the text is held for the caller.
    EXPECT_EQ(viewer.unseenReport(), inputConsole ? "" : "*Break*");
  }
}

}  // namespace
}  // namespace gq::test
