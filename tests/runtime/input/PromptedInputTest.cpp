/*
 * Checks promptedInput from end to end: the prompt on the screen, the typed answer, its split into
 * typed items, and the repeat of the question after a bad answer. Keys are queued before the call,
 * so a script must hold a good answer at the end, or the call would run out of keys.
 */
#include <gtest/gtest.h>

#include "platform/ScanCodes.h"
#include "runtime/input/PromptedInput.h"
#include "support/Rig.h"

namespace gq::test {
namespace {

// std::get throws when the item is not text, so a wrong kind fails the test instead of being
// compared.
std::string textOf(const ItemValue& v) { return std::get<ByteString>(v).str(); }

// The story prompt's read at row 6, column 30, with row 7 marked beforehand.
struct StoryPrompt {
  // The whole dialogue runs inside the constructor, and a test only looks at what it left behind.
  // The marked row shows whether the line end after the answer moves to row 7 without erasing it.
  explicit StoryPrompt(const std::string& typed, std::vector<ItemKind> kinds = {ItemKind::Text}) {
    rig.console.clearScreen();
    rig.console.locateCursor(7, 1);
    rig.console.printString("ROW SEVEN");
    rig.console.locateCursor(6, 30);
    rig.terminal.type(typed);
    values = promptedInput(rig.console, rig.keyboard, rig.systemOutput, "Enter Story to Run", false, false, kinds);
  }
  Rig rig;
  std::vector<ItemValue> values;
};

TEST(PromptedInput, GoodAnswers) {
  struct Case {
    std::string typed;
    std::string value;
  };
  // Blanks around an answer are dropped, while quotes keep a comma as part of the text. The
  // closing quote may be missing, and blanks may follow it.
  const Case cases[] = {
      {"cave\r", "cave"},
      {"  q  \r", "q"},
      {"\r", ""},
      {"\"my, story\"\r", "my, story"},
      {"\"abc\r", "abc"},
      {"\"ab\"  \r", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    StoryPrompt p(c.typed);
    ASSERT_EQ(p.values.size(), 1u);
    EXPECT_EQ(textOf(p.values[0]), c.value);
    // The prompt has 18 characters, and "? " brings it to 20.
    EXPECT_EQ(p.rig.row(6).substr(29, 20), "Enter Story to Run? ");
    EXPECT_EQ(p.rig.trimmedRow(7), "ROW SEVEN");
    EXPECT_EQ(p.rig.console.cursorRow(), 7);
    EXPECT_EQ(p.rig.console.cursorColumn(), 1);
  }
}

// An answer with too many items, or with text after its closing quote, is refused whole and asked
// for again.
TEST(PromptedInput, BadAnswerRedoFromStart) {
  for (const std::string bad : {"a,b\r", "\"ab\"x\r", "x, y\r"}) {
    SCOPED_TRACE(bad);
    StoryPrompt p(bad + "good\r");
    ASSERT_EQ(p.values.size(), 1u);
    EXPECT_EQ(textOf(p.values[0]), "good");
    // The last character of bad is the carriage return, which is not shown, hence the size less
    // one.
    EXPECT_EQ(p.rig.row(6).substr(29, 20 + bad.size() - 1), "Enter Story to Run? " + bad.substr(0, bad.size() - 1));
    EXPECT_EQ(p.rig.trimmedRow(7), "ROW SEVEN");
    EXPECT_EQ(p.rig.trimmedRow(8), "Redo from start");
    EXPECT_EQ(p.rig.trimmedRow(9), "Enter Story to Run? good");
  }
}

TEST(PromptedInput, ItemErrorsShowTheirMessage) {
  // 99999 is above 32767, so the reason comes first, then the request to start again.
  StoryPrompt p("99999\r12\r", {ItemKind::Integer16});
  EXPECT_EQ(std::get<std::int16_t>(p.values[0]), 12);
  EXPECT_EQ(p.rig.trimmedRow(8), "Overflow");
  EXPECT_EQ(p.rig.trimmedRow(9), "Redo from start");
  EXPECT_EQ(p.rig.trimmedRow(10), "Enter Story to Run? 12");
}

TEST(PromptedInput, SeveralItemsAndTheirSeparators) {
  // The comma inside the quotes belongs to the first item; the one after the blank separates it
  // from the 7.
  StoryPrompt p("a\r\"x,y\" , 7\r", {ItemKind::Text, ItemKind::Integer32});
  ASSERT_EQ(p.values.size(), 2u);
  EXPECT_EQ(textOf(p.values[0]), "x,y");
  EXPECT_EQ(std::get<std::int32_t>(p.values[1]), 7);
  EXPECT_EQ(p.rig.trimmedRow(8), "Redo from start");  // "a" alone lacked its comma
}

// Without the line end the cursor stays behind the answer: 4 characters of prompt and 1 typed
// leave it in column 6.
TEST(PromptedInput, FlagsLeaveOutTheQuestionMarkAndTheLineEnd) {
  Rig rig;
  rig.console.clearScreen();
  rig.console.locateCursor(3, 1);
  rig.terminal.type("x\r");
  promptedInput(rig.console, rig.keyboard, rig.systemOutput, "Name", true, true, {ItemKind::Text});
  EXPECT_EQ(rig.trimmedRow(3), "Namex");
  EXPECT_EQ(rig.console.cursorRow(), 3);
  EXPECT_EQ(rig.console.cursorColumn(), 6);  // where Enter found it
}

TEST(PromptedInput, EnterOnTheFirstRowOfATwoRowAnswer) {
  Rig rig;
  rig.console.clearScreen();
  rig.console.locateCursor(6, 30);
  rig.terminal.type(std::string(40, 'a'));
  // The answer starts in column 50 and puts 31 characters on row 6 and 9 on row 7. From offset 40,
  // 35 steps left reach offset 5, back on row 6.
  for (int i = 0; i < 35; ++i) rig.terminal.press(platform::KeyEvent::extended(platform::scan::Left));
  rig.terminal.type("\r");
  std::vector<ItemValue> values = promptedInput(rig.console, rig.keyboard, rig.systemOutput, "Enter Story to Run", false, false, {ItemKind::Text});
  EXPECT_EQ(textOf(values[0]), std::string(40, 'a'));
  // The line end starts from row 6: what follows begins on the answer's second row.
  EXPECT_EQ(rig.console.cursorRow(), 7);
  EXPECT_EQ(rig.console.cursorColumn(), 1);
  EXPECT_EQ(rig.trimmedRow(7), std::string(9, 'a'));
}

}  // namespace
}  // namespace gq::test
