#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "e2e/KeyboardChecks.h"
#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

// The key reporting the program switches on where the terminal has it, and
// off again on every way out; nothing where the terminal does not answer.
namespace gq::test {
namespace {

struct Kind {
  const char* name;
  Answers answers;
  std::string on, off;
};
const Kind kKitty{"kitty", Answers::Kitty, "\033[>5u", "\033[<u"};
const Kind kXterm{"xterm", Answers::Xterm, "\033[>4;2m", "\033[>4m"};

const std::string kLeaveAltScreen = "\033[?1049l", kEnterAltScreen = "\033[?1049h";

void writeStory(const TempDir& dir) {
  dir.write("INTRO.GQL", screenImage(ScreenData('%', 0x5F).bytes));
  dir.write("SIG.\xFF", "P\r\n.GQL\r\n");
  ScreenData page('*', 0x2E);
  page.text(1, 1, "PAGE", 0x0F);
  dir.write("P.GQL", screenImage(page.bytes));
}

enum class Place { Intro, Prompt, Page };

bool reach(PtySession& s, Place place) {
  if (!captionShown(s)) return false;
  if (place == Place::Intro) return true;
  s.send("x");
  if (!s.waitForText(6, 30, "Enter Story to Run? ")) return false;
  s.settle();
  if (place == Place::Prompt) return true;
  s.send("sig\r");
  return s.waitForText(1, 1, "PAGE****");
}

PtyOptions answering(Answers answers, const std::string& term = "xterm-256color") {
  PtyOptions options;
  options.answers = answers;
  options.term = term;
  return options;
}



TEST(KeyboardModes, OffAgainOnEveryWayOut) {
  struct Way {
    const char* name;
    Place place;
    int signal;  // 0: Q at the prompt
  };
  const Way ways[] = {
      {"Q at the prompt", Place::Prompt, 0},  {"SIGTERM at the prompt", Place::Prompt, SIGTERM},
      {"SIGHUP on a page", Place::Page, SIGHUP}, {"SIGINT at the intro", Place::Intro, SIGINT},
      {"a crash on a page", Place::Page, SIGSEGV}, {"an abort at the intro", Place::Intro, SIGABRT},
  };
  for (const Kind& kind : {kKitty, kXterm})
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(kind.name) + ", " + way.name);
      TempDir dir;
      writeStory(dir);
      PtySession s(dir.path(), answering(kind.answers));
      ASSERT_TRUE(reach(s, way.place));
      // Switched on once the first picture is drawn, before a key is read.
      EXPECT_TRUE(s.waitFor([&] { return !sequences(s).empty(); }));
      EXPECT_EQ(sequences(s), std::vector{kind.on});
      const bool crash = way.signal == SIGSEGV || way.signal == SIGABRT;
      if (way.signal == 0) s.send("q\r");
      else s.signal(way.signal);
      EXPECT_EQ(s.waitExit(), crash ? 128 + way.signal : 0);
      EXPECT_EQ(sequences(s), (std::vector{kind.on, kind.off}));
      EXPECT_FALSE(s.altScreen());
      EXPECT_LT(s.output().rfind(kind.off), s.output().rfind(kLeaveAltScreen));
    }
}

// A suspend gives the shell its keyboard back; the resume takes it again
// once the screen is drawn again. (Here the stop itself is discarded, as for
// every process the shell does not control.)
TEST(KeyboardModes, OffAtASuspendAndOnAgainAtTheResume) {
  for (const Kind& kind : {kKitty, kXterm}) {
    SCOPED_TRACE(kind.name);
    TempDir dir;
    writeStory(dir);
    PtySession s(dir.path(), answering(kind.answers));
    ASSERT_TRUE(reach(s, Place::Prompt));
    const std::size_t before = s.output().size();
    s.signal(SIGTSTP);
    ASSERT_TRUE(s.waitFor([&] { return s.keyboardModeChanges().size() >= 2; }));
    s.signal(SIGCONT);
    ASSERT_TRUE(s.waitFor([&] { return s.keyboardModeChanges().size() >= 3 && s.altScreen(); }));
    EXPECT_EQ(sequences(s), (std::vector{kind.on, kind.off, kind.on}));
    const std::string& out = s.output();
    const std::size_t off = out.find(kind.off, before), left = out.find(kLeaveAltScreen, before);
    const std::size_t back = out.find(kEnterAltScreen, before), on = out.find(kind.on, before);
    EXPECT_LT(off, left);
    EXPECT_LT(left, back);
    EXPECT_LT(back, on);
    EXPECT_NE(on, std::string::npos);
    EXPECT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));  // drawn again
    s.send("sig\r");
    EXPECT_TRUE(s.waitForText(1, 1, "PAGE****"));
    s.send("q");
    ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));
    s.send("q\r");
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_EQ(sequences(s), (std::vector{kind.on, kind.off, kind.on, kind.off}));
  }
}

// A terminal that never answers, or answers only the device attributes: the
// program goes on as without the question, and replies that come late type
// nothing.
TEST(KeyboardModes, NothingIsSwitchedWhereTheTerminalDoesNotSayYes) {
  struct Case {
    const char* name;
    Answers answers;
    std::string term;
    std::string question;
  };
  const Case cases[] = {
      {"no answer", Answers::None, "xterm-256color", "\033[?u\033[>0q\033P$q q\033\\"},
      {"the attributes only", Answers::Attributes, "xterm-256color", "\033[?u\033[>0q\033P$q q\033\\"},
      {"xterm's answers under screen", Answers::Xterm, "screen", "\033[?u\033]12;?\033\\"},
  };
  const std::string lateReplies = "\033[?0u\033P>|XTerm(390)\033\\\033[?62;22c";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeStory(dir);
    PtySession s(dir.path(), answering(c.answers, c.term));
    ASSERT_TRUE(reach(s, Place::Prompt));
    EXPECT_NE(s.output().find(c.question), std::string::npos);
    const std::size_t before = s.output().size();
    s.send("ab" + lateReplies + "cd");
    EXPECT_TRUE(s.waitForText(6, 50, "abcd  ")) << s.text(6, 50, 6);
    s.send("\033");
    ASSERT_TRUE(s.waitForText(6, 50, "    "));
    s.send("q\r");
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_TRUE(s.keyboardModeChanges().empty());
    EXPECT_EQ(beeps(s, before), 0u);
  }
}

// The Linux console, and a terminal the user says does not answer, are not
// asked at all: nothing waits for the deadline, nothing is switched.
TEST(KeyboardModes, NoQuestionWhereTheTerminalIsKnownNotToAnswer) {
  struct Case {
    const char* name;
    std::string term;
    std::vector<std::pair<std::string, std::string>> environment;
  };
  const Case cases[] = {
      {"the Linux console", "linux", {}},
      {"GLIMMERQUILL_QUERY=no", "xterm-256color", {{"GLIMMERQUILL_QUERY", "no"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeStory(dir);
    PtyOptions options = answering(Answers::Kitty, c.term);
    options.environment = c.environment;
    PtySession s(dir.path(), options);
    ASSERT_TRUE(reach(s, Place::Prompt));
    EXPECT_EQ(s.output().find("\033[?u"), std::string::npos);
    EXPECT_EQ(s.output().find("\033[c"), std::string::npos);
    s.send("q\r");
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_TRUE(s.keyboardModeChanges().empty());
  }
}

TEST(KeyboardModes, TheKittyProtocolWhateverTheTerminalType) {
  TempDir dir;
  writeStory(dir);
  PtySession s(dir.path(), answering(Answers::Kitty, "screen"));
  ASSERT_TRUE(reach(s, Place::Prompt));
  s.send("q\r");
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_EQ(sequences(s), (std::vector{kKitty.on, kKitty.off}));
}

// xterm's modifyOtherKeys: keys with Ctrl and Alt in its own form.
TEST(KeyboardModes, XtermsModifiedKeys) {
  TempDir dir;
  writeStory(dir);
  PtySession s(dir.path(), answering(Answers::Xterm));
  ASSERT_TRUE(reach(s, Place::Prompt));
  s.send("a\033[27;5;97~b\033[27;5;13~c\033[27;5;32~d");  // Ctrl+A types its glyph; Ctrl+Enter nothing
  EXPECT_TRUE(s.waitFor([&] {
    return s.cell(6, 51).glyph == U'☺' && s.text(6, 52, 4) == "bc d";
  })) << s.text(6, 50, 6);
  for (const char* refused : {"\033[27;3;97~", "\033[27;5;50~", "\033[27;2;9~"}) {  // Alt+A, Ctrl+2, Shift+Tab
    SCOPED_TRACE(refused + 1);
    const std::size_t before = s.output().size();
    s.send(refused);
    EXPECT_TRUE(s.waitFor([&] { return beeps(s, before) == 1; }));
  }
  s.send("\033[27;5;99~");  // Ctrl+C
  EXPECT_TRUE(s.waitForText(6, 30, "Enter Story to Run? a?bc d*Break*"));
  ASSERT_TRUE(s.waitForText(7, 1, "Hit any key to return to system"));
  EXPECT_FALSE(s.waitExit(std::chrono::milliseconds(400)).has_value());  // it waits for a key
  s.send(" ");
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_EQ(sequences(s), (std::vector{kXterm.on, kXterm.off}));
}

}  // namespace
}  // namespace gq::test
