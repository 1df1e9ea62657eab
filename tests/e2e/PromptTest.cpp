#include <gtest/gtest.h>

#include <csignal>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

// libvterm's cursor shapes: block for insert mode, underline for overwrite.
constexpr int kBlock = 1, kUnderline = 2, kBar = 3;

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

// Esc alone erases the answer; then Q ends the program.
std::optional<int> eraseAndQuit(PtySession& s) {
  s.send("\033");
  EXPECT_TRUE(s.waitForText(6, 50, "     "));
  s.send("q\r");
  return s.waitExit();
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
  EXPECT_EQ(eraseAndQuit(s), 0);
  EXPECT_FALSE(s.altScreen());
  EXPECT_TRUE(s.output().find("\033[2 q") != std::string::npos);  // the cursor shape given back: terminfo's Se
}

// A UTF-8 terminal types UTF-8 whatever the locale: é and ═ reach the line
// as their code page 437 codes under LC_ALL=C as under C.UTF-8. Bytes that
// are no UTF-8 (a stray lead or continuation byte, a character cut short)
// are dropped alone: what follows them in the same burst still arrives.
TEST(PromptTyping, AUtf8TerminalTypesItsCharactersInAnyLocale) {
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    Folder f;
    PtyOptions options;
    options.answers = Answers::Emulator;
    options.environment = {{"LC_ALL", locale}};
    PtySession s(f.dir.path(), options);
    ASSERT_TRUE(atPrompt(s));
    s.send("a\xC3\xA9" "b\xE2\x95\x90" "c");
    EXPECT_TRUE(s.waitFor([&] { return s.cell(6, 54).glyph == U'c'; })) << s.text(6, 50, 6);
    EXPECT_EQ(s.cell(6, 51).glyph, U'\u00E9');
    EXPECT_EQ(s.cell(6, 53).glyph, U'\u2550');
    s.send("\033");
    ASSERT_TRUE(s.waitForText(6, 50, "     "));
    s.send("a\xFF" "b\x80" "c\xE2\x95" "d\xC3" "\xE2\x95\x90" "e\xF8\x88\x80\x80\x80" "f");
    EXPECT_TRUE(s.waitFor([&] { return s.text(6, 50, 8) == "abcd?ef "; })) << s.text(6, 50, 10);
    EXPECT_EQ(s.cell(6, 54).glyph, U'\u2550');
    s.send("\033");
    ASSERT_TRUE(s.waitForText(6, 50, "     "));
    s.send("q\r");
    EXPECT_EQ(s.waitExit(), 0);
  }
}

std::string hexOf(const VTermColor& c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02x%02x%02x", c.rgb.red, c.rgb.green, c.rgb.blue);
  return VTERM_COLOR_IS_RGB(&c) ? hex : "not RGB";
}

// The cursor takes the colour of the glyph under it, sent when it changes
// and reset at the end; the shape the terminal had at start (a bar, which it
// reports when asked) is what the shell gets back.
TEST(PromptTyping, TheCursorsColourAndTheShapeTheTerminalHad) {
  Folder f;
  PtyOptions options;
  options.answers = Answers::Emulator;
  options.emulatorState = "\033[5 q";
  PtySession s(f.dir.path(), options);
  ASSERT_TRUE(atPrompt(s));
  EXPECT_EQ(s.cursorShape(), kUnderline);
  const std::size_t set = s.output().rfind("\033]12;#");
  ASSERT_NE(set, std::string::npos);
  EXPECT_EQ(s.output().substr(set + 6, 6), hexOf(s.cell(6, 50).fg));
  EXPECT_EQ(s.output().find("\033]12;#", s.output().find("\033]12;#") + 1), std::string::npos)
      << "sent once: the colour under the cursor did not change";
  EXPECT_EQ(s.output().find("\033]112"), std::string::npos);
  s.send("q\r");
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_NE(s.output().find("\033]112\033\\", set), std::string::npos);
  EXPECT_EQ(s.cursorShape(), kBar);
  EXPECT_NE(s.output().find("\033[5 q", set), std::string::npos);
}

// rxvt-unicode neither reports its cursor colour nor knows OSC 112: its own
// cursor has the foreground's colour, which COLORFGBG names as a palette
// index and OSC 12 takes as one. Without that index there is no way back, and
// the cursor is not coloured.
TEST(PromptTyping, ACursorColourOnlyWhereTheTerminalsOwnComesBack) {
  struct Case {
    const char* colourFgBg;
    std::optional<std::string> back;  // none: no colour is set
  };
  const Case cases[] = {
      {"0;default;15", "\033]12;0\033\\"},
      {"15;default;0", "\033]12;15\033\\"},
      {"default;default", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colourFgBg);
    Folder f;
    PtyOptions options;
    options.term = "rxvt-unicode-256color";
    options.answers = Answers::Emulator;
    options.environment = {{"COLORFGBG", c.colourFgBg}};
    PtySession s(f.dir.path(), options);
    ASSERT_TRUE(atPrompt(s));
    const std::size_t set = s.output().rfind("\033]12;#");
    EXPECT_EQ(set != std::string::npos, c.back.has_value());
    s.send("q\r");
    EXPECT_EQ(s.waitExit(), 0);
    if (c.back) {
      const std::size_t back = s.output().find(*c.back, set);
      ASSERT_NE(back, std::string::npos);
      EXPECT_EQ(s.output().find("\033]12;#", back), std::string::npos) << "nothing coloured after";
    }
  }
}

// A terminal that reports no shape and whose terminfo names no reset: the
// normal cursor is left as the terminal's own; once insert mode has changed
// it, rxvt-unicode gets its own default back, a steady block (2), not the
// blinking one that 0 is there. Elsewhere 0 is the terminal's default.
TEST(PromptTyping, TheShapeGivenBackWhereNoneIsKnown) {
  struct Case {
    const char* term;
    const char* back;
  };
  const Case cases[] = {{"vt220", "\033[0 q"}, {"rxvt-unicode-256color", "\033[2 q"}, {"rxvt-unicode", "\033[2 q"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    Folder f;
    PtyOptions options;
    options.term = c.term;
    options.answers = Answers::Attributes;
    PtySession s(f.dir.path(), options);
    ASSERT_TRUE(atPrompt(s));
    EXPECT_EQ(s.output().find("\033[3 q"), std::string::npos) << "the normal shape is the terminal's own";
    s.send("\033[2~");  // Ins
    ASSERT_TRUE(s.waitFor([&] { return s.output().find("\033[1 q") != std::string::npos; }));
    const std::size_t inserting = s.output().find("\033[1 q") + 5;
    s.send("q\r");
    EXPECT_EQ(s.waitExit(), 0);
    const std::string end = s.output().substr(inserting);
    const std::size_t back = end.find(c.back);
    ASSERT_NE(back, std::string::npos) << ::testing::PrintToString(end);
    EXPECT_EQ(end.find(" q", back + 4), std::string::npos) << "the last shape sent";
  }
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

// The keys each terminal type sends, decoded into the editor's keys.
TEST(PromptTyping, KeySequencesOfEachTerminalType) {
  struct Keys {
    const char* term;
    const char *left, *home, *end, *del, *f1, *up;
  };
  const Keys terms[] = {
      {"xterm-256color", "\033OD", "\033OH", "\033OF", "\033[3~", "\033OP", "\033OA"},
      {"xterm", "\033OD", "\033OH", "\033OF", "\033[3~", "\033OP", "\033OA"},
      {"screen", "\033OD", "\033[1~", "\033[4~", "\033[3~", "\033OP", "\033OA"},
      {"tmux-256color", "\033OD", "\033[1~", "\033[4~", "\033[3~", "\033OP", "\033OA"},
      {"linux", "\033[D", "\033[1~", "\033[4~", "\033[3~", "\033[[A", "\033[A"},
  };
  for (const Keys& k : terms) {
    SCOPED_TRACE(k.term);
    Folder f;
    PtySession s(f.dir.path(), 25, 80, k.term);
    ASSERT_TRUE(atPrompt(s));
    const std::size_t before = s.output().size();
    auto step = [&](const std::string& keys, const std::string& expected) {
      s.send(keys);
      EXPECT_TRUE(s.waitForText(6, 50, expected)) << keys.substr(1) << " -> " << s.text(6, 50, 10);
    };
    step("ab cd", "ab cd");
    step(std::string(k.left) + "X", "ab cX");
    step(std::string(k.home) + "Y", "Yb cX");
    step(std::string(k.end) + "Z", "Yb cXZ");
    step(std::string("\033[1;5D") + "W", "Yb WXZ");  // Ctrl-Left to the word's start
    step(std::string(k.home) + k.del, "b WXZ ");
    step(std::string(k.f1) + "\xC3\xA9", "? WXZ");  // F1 does nothing; UTF-8 e acute is code 130
    EXPECT_EQ(s.cell(6, 50).glyph, U'\u00E9');
    EXPECT_EQ(s.output().find('\a', before), std::string::npos);
    s.send(k.up);  // refused: a beep
    EXPECT_TRUE(s.waitFor([&] { return s.output().find('\a', before) != std::string::npos; }));
    EXPECT_TRUE(s.waitForText(6, 56, " "));
    EXPECT_EQ(eraseAndQuit(s), 0);
  }
}

// What a terminal sends besides keys (reports, replies, mouse events) never
// types into the answer, whatever prefix of it the terminal type names a key.
TEST(PromptTyping, EscapeSequencesThatNameNoKeyAreDroppedWhole) {
  const std::pair<const char*, std::string> sequences[] = {
      {"a CSI of 40 bytes", "\033[" + std::string(37, '9') + "z"},
      {"an OSC ended by BEL", "\033]0;a title\a"},
      {"an OSC ended by ST", "\033]2;another title\033\\"},
      {"a DCS", "\033P1$r0;1m\033\\"},
      {"an APC", "\033_Gi=1;OK\033\\"},
      {"an SGR mouse press and release", "\033[<0;12;5M\033[<0;12;5m"},
      {"an X10 mouse report", "\033[M #%"},
  };
  for (const char* term : {"xterm-256color", "screen"}) {
    SCOPED_TRACE(term);
    Folder f;
    PtySession s(f.dir.path(), 25, 80, term);
    ASSERT_TRUE(atPrompt(s));
    const std::size_t before = s.output().size();
    s.send("ab");
    ASSERT_TRUE(s.waitForText(6, 50, "ab"));
    for (const auto& [name, bytes] : sequences) s.send(bytes);
    s.send("cd");
    EXPECT_TRUE(s.waitForText(6, 50, "abcd" + std::string(27, ' '))) << s.text(6, 50, 31);
    // Once more with everything in one write, the keys close behind each sequence.
    s.send("\033");
    ASSERT_TRUE(s.waitForText(6, 50, "    "));
    std::string all = "ab";
    for (const auto& [name, bytes] : sequences) all += bytes + "-";
    s.send(all + "cd");
    EXPECT_TRUE(s.waitForText(6, 50, "ab-------cd" + std::string(20, ' '))) << s.text(6, 50, 31);
    EXPECT_EQ(s.output().find('\a', before), std::string::npos);  // no refused key among them
    EXPECT_EQ(eraseAndQuit(s), 0);
  }
}

// Alt with a key is ESC and the key; ESC alone is Esc, even where a key
// could start a sequence.
TEST(PromptTyping, EscapeAloneAndAltKeys) {
  Folder f;
  PtySession s(f.dir.path());
  ASSERT_TRUE(atPrompt(s));
  const std::size_t before = s.output().size();
  s.send("abc");
  ASSERT_TRUE(s.waitForText(6, 50, "abc"));
  s.send("\033");  // Esc erases the answer
  ASSERT_TRUE(s.waitForText(6, 50, "   "));
  s.send("x");
  ASSERT_TRUE(s.waitForText(6, 50, "x"));
  s.send("\033x");  // Alt-X: refused with a beep, nothing typed
  EXPECT_TRUE(s.waitFor([&] { return s.output().find('\a', before) != std::string::npos; }));
  const std::size_t afterAltX = s.output().size();
  s.send("\033P");  // Alt-Shift-P, which could start a DCS: a beep too
  EXPECT_TRUE(s.waitFor([&] { return s.output().find('\a', afterAltX) != std::string::npos; }));
  s.send("y");
  EXPECT_TRUE(s.waitForText(6, 50, "xy "));
  s.send("\033\033[<0;12;5Mz");  // Esc, then a mouse report right behind it
  EXPECT_TRUE(s.waitForText(6, 50, "z         ")) << s.text(6, 50, 10);
  EXPECT_EQ(eraseAndQuit(s), 0);
}

// Standard input a pipe that is written slowly: each character is shown as it
// comes, and the display keeps blinking and follows a resize meanwhile.
TEST(PromptTyping, SlowRedirectedInputIsShownAsItComes) {
  Folder f;
  ScreenData intro(' ', 0x07);
  intro.text(3, 10, "STAR", 0x8E);
  f.dir.write("INTRO.GQL", screenImage(intro.bytes));
  PtyOptions options;
  options.stdinPipe = true;
  PtySession s(f.dir.path(), options);
  ASSERT_TRUE(s.waitForText(19, 27, "Press Any Key to Continue"));
  EXPECT_TRUE(s.waitFor([&] { return s.text(3, 10, 4) == "    "; }, std::chrono::seconds(2)));
  EXPECT_TRUE(s.waitFor([&] { return s.text(3, 10, 4) == "STAR"; }, std::chrono::seconds(2)));
  s.resize(27, 84);
  EXPECT_TRUE(s.waitForText(20, 29, "Press Any Key to Continue"));
  s.writeInput("x");
  ASSERT_TRUE(s.waitForText(7, 32, "Enter Story to Run? "));
  const std::string answer = "slowly";
  for (std::size_t i = 0; i < answer.size(); ++i) {
    s.writeInput(answer.substr(i, 1));
    ASSERT_TRUE(s.waitForText(7, 52, answer.substr(0, i + 1))) << i;
  }
  s.closeInput();
  EXPECT_EQ(s.waitExit(), 0);
}

// The terminal going away ends the program, even when the hang-up signal
// never arrives.
TEST(PromptTyping, HangUpEndsTheProgramWhateverTheSignalDoes) {
  enum class Where { Intro, Prompt, PromptWithPipedInput };
  for (HangUpSignal hangUp : {HangUpSignal::Default, HangUpSignal::Ignored, HangUpSignal::Blocked}) {
    for (Where where : {Where::Intro, Where::Prompt, Where::PromptWithPipedInput}) {
      SCOPED_TRACE(testing::Message() << "signal " << static_cast<int>(hangUp) << ", at " << static_cast<int>(where));
      Folder f;
      PtyOptions options;
      options.hangUp = hangUp;
      options.stdinPipe = where == Where::PromptWithPipedInput;
      PtySession s(f.dir.path(), options);
      ASSERT_TRUE(s.waitForText(19, 27, "Press Any Key to Continue"));
      if (where == Where::Prompt) {
        ASSERT_TRUE(atPrompt(s));
      }
      if (where == Where::PromptWithPipedInput) {
        s.writeInput("x");
        ASSERT_TRUE(s.waitForText(6, 30, "Enter Story to Run? "));
      }
      s.settle();
      s.hangUp();
      EXPECT_EQ(s.waitExit(), 0);
    }
  }
}

TEST(PromptTyping, KeysTypedAheadAreKeptInOrder) {
  Folder f;
  PtySession s(f.dir.path());
  ASSERT_TRUE(s.waitForText(19, 27, "Press Any Key to Continue"));
  s.send("xstory");  // the intro's key and an answer, all before the menu is drawn
  EXPECT_TRUE(s.waitForText(6, 30, "Enter Story to Run? story"));
  EXPECT_EQ(eraseAndQuit(s), 0);
}

TEST(PromptTyping, TerminationSignalEndsAndRestoresTheTerminal) {
  Folder f;
  PtySession s(f.dir.path());
  ASSERT_TRUE(atPrompt(s));
  s.send("abc");
  ASSERT_TRUE(s.waitForText(6, 50, "abc"));
  s.signal(SIGTERM);
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_FALSE(s.altScreen());
  EXPECT_TRUE(s.cursorVisible());
}

}  // namespace
}  // namespace gq::test

namespace gq::test {
namespace {

TEST(PromptTyping, AReportNobodyCouldSeeIsRepeatedAfterTheEnd) {
  TempDir dir;
  dir.write("INTRO.GQL", screenImage(ScreenData(' ', 0x07).bytes));
  const std::filesystem::path keys = dir.write("keys.txt", "xstory\x03");
  PtySession s(dir.path(), 25, 80, "xterm-256color", keys);
  EXPECT_EQ(s.waitExit(), 0);
  ASSERT_EQ(s.altScreenAtExit().size(), 25u);
  EXPECT_EQ(s.altScreenAtExit()[5].substr(29, 32), "Enter Story to Run? story*Break*");
  EXPECT_TRUE(s.waitForText(1, 1, "*Break*"));  // on standard error, after the terminal is restored
}

}  // namespace
}  // namespace gq::test
