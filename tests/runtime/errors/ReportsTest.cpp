/*
 * Checks the text that a failing or interrupted program leaves on the screen or in redirected
 * output. An error takes its line number on construction, from the StretchScope then in force. The
 * report is written later through the rig's system output and ends by throwing ProgramEnd; the key
 * wait is a separate step after that. Keys typed ahead are discarded, so they cannot answer the
 * wait.
 */
#include <gtest/gtest.h>

#include <regex>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/errors/Messages.h"
#include "runtime/errors/ProgramEnd.h"
#include "runtime/errors/Reports.h"
#include "support/Rig.h"

namespace gq::test {
namespace {

// Numbers with no message of their own, such as 0, 8 and 77, share one fallback text instead of
// failing.
TEST(MessageText, ListedAndUnlistedNumbers) {
  const std::pair<int, const char*> cases[] = {
      {2, "Syntax error"},         {5, "Illegal function call"},     {6, "Overflow"},
      {14, "Out of string space"}, {20, "RESUME without error"},     {52, "Bad file name or number"},
      {53, "File not found"},      {62, "Input past end of file"},   {69, "Communication-buffer overflow"},
      {75, "Path/File access error"}, {76, "Path not found"},        {255, "Unprintable error"},
      {1, "Unprintable error"},    {100, "Unprintable error"},       {0, "Unprintable error"},
      {8, "Unprintable error"},    {77, "Unprintable error"},
  };
  for (const auto& [number, text] : cases) EXPECT_STREQ(messageText(number), text) << number;
  EXPECT_STREQ(internalFailureText(InternalFailure::StringSpaceCorrupt), "String space corrupt");
  EXPECT_STREQ(internalFailureText(InternalFailure::OutOfStackSpace), "Out of stack space");
}

// Runs the report as the program end does: the report, then the key wait.
void reportAndEnd(Rig& rig, const RuntimeError& error) {
  try {
    reportFatalError(error, rig.systemOutput);
  } catch (const ProgramEnd& end) {
    EXPECT_TRUE(end.keyWait);
    keyWaitAfterReport(rig.systemOutput);
    return;
  }
  // Reached only when the report returns normally, since the handler above returns.
  ADD_FAILURE() << "the report did not end the program";
}

TEST(FatalReport, OnTheConsoleWithAndWithoutALineNumber) {
  struct Case {
    const char* name;
    int stretch;
    bool internal;
    std::string pattern;
    int rows;  // the report line's rows on the screen
  };
  const Case cases[] = {
      {"in the recovery step", 1600, false,
       "Illegal function call in line 1600 of module GLIMQUIL at address [0-9A-F]{4}:[0-9A-F]{4}", 1},
      {"outside every stretch", 0, true,
       "String space corrupt in line No line number in module GLIMQUIL at address [0-9A-F]{4}:[0-9A-F]{4}", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.console.clearScreen();
    rig.console.locateCursor(3, 1);
    rig.terminal.type("typed ahead");
    // Delivered only after the flush; a key queued earlier would be discarded with the type-ahead.
    rig.terminal.keysAfterFlush.push_back(platform::KeyEvent::character('k'));
    std::optional<RuntimeError> error;
    {
      StretchScope scope(c.stretch);
      error = c.internal ? RuntimeError::internal(InternalFailure::StringSpaceCorrupt)
                         : RuntimeError(err::IllegalFunctionCall);
    }
    reportAndEnd(rig, *error);
    // The report begins with a line end, which takes it from row 3 to row 4. The second message
    // has 83 characters, three more than a row, so its tail is on row 5; row 4 is joined untrimmed
    // to keep a blank at the seam.
    const std::string line = c.rows == 1 ? rig.trimmedRow(4) : rig.row(4) + rig.trimmedRow(5);
    EXPECT_TRUE(std::regex_match(line, std::regex(c.pattern))) << line;
    EXPECT_EQ(rig.trimmedRow(4 + c.rows), "");
    EXPECT_EQ(rig.trimmedRow(5 + c.rows), "Hit any key to return to system");
    EXPECT_EQ(rig.console.cursorRow(), 6 + c.rows);
    EXPECT_TRUE(rig.terminal.keys.empty());  // the type-ahead was discarded, the key taken
    EXPECT_EQ(rig.terminal.flushes, 1);
  }
}

TEST(FatalReport, KeepsCellColoursAndScrollsAllRowsAtTheBottom) {
  Rig rig;
  // Row r holds the letter 'a' + r % 26, so row 4 is all e and row 25 all z. After three scrolls e
  // stands on row 1, and a z past the report's end shows that the rest of its row was not blanked.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) rig.memory.setCell(r, c, static_cast<std::uint8_t>('a' + r % 26), 0x4E);
  rig.console.locateCursor(24, 1);
  std::optional<RuntimeError> error;
  {
    StretchScope scope(10);
    error = RuntimeError(err::FileNotFound);
  }
  rig.terminal.keysAfterFlush.push_back(platform::KeyEvent::character('k'));
  reportAndEnd(rig, *error);
  // The report went on row 25 over the old text; three line ends scrolled it to row 22.
  EXPECT_EQ(rig.row(22).substr(0, 31), "File not found in line 10 of mo");
  EXPECT_EQ(rig.memory.attrAt(22, 1), 0x4E);
  EXPECT_EQ(rig.row(22)[79], 'z');
  EXPECT_EQ(rig.trimmedRow(23), "");
  EXPECT_EQ(rig.trimmedRow(24), "Hit any key to return to system");
  EXPECT_EQ(rig.trimmedRow(25), "");
  EXPECT_EQ(rig.row(1)[0], 'a' + 4);
}

TEST(FatalReport, RedirectedOutputGetsTheReportAndNoKeyWait) {
  Rig rig(false, true);
  std::optional<RuntimeError> error;
  {
    StretchScope scope(20);
    error = RuntimeError(err::BadFileMode);
  }
  reportAndEnd(rig, *error);
  // regex_match has to match the whole stream, so a key prompt after the report would fail here.
  EXPECT_TRUE(std::regex_match(rig.streams.output,
                               std::regex("\r\nBad file mode in line 20 of module GLIMQUIL at address "
                                          "[0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << rig.streams.output;
  EXPECT_EQ(rig.terminal.waits, 0);
}

TEST(BreakReport, WrittenAtTheCursorAfterDiscardingTypeAhead) {
  Rig rig;
  rig.console.clearScreen();
  rig.console.locateCursor(6, 30);
  rig.console.printString(";");  // something before it on the line
  // printString ended the line, so the cursor must be put back on row 6.
  rig.console.locateCursor(6, 35);
  rig.terminal.type("abc");
  bool ended = false;
  try {
    reportBreak(rig.systemOutput);
  } catch (const ProgramEnd& end) {
    ended = end.keyWait;
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(rig.terminal.keys.empty());
  EXPECT_EQ(rig.row(6).substr(34, 7), "*Break*");
  // The text starts at the cursor and no line end follows: 35 + 7 = 42.
  EXPECT_EQ(rig.console.cursorColumn(), 42);
}

}  // namespace
}  // namespace gq::test
