/*
 * Checks the command line, the start folder and the environment choices by running the built
 * program itself. Cases that end without a screen go through run or runBinary, which give back the
 * exit status and both outputs. The others open a PtySession in a TempDir of their own, wait for
 * the intro, leave with leaveAndQuit and then search the whole output, because messages meant for
 * after the end are there only once the program has exited.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/RunBinary.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"

namespace gq::test {
namespace {

// The directory matters where an argument is a relative folder name, which the program looks up
// from there.
Result run(const std::vector<std::string>& arguments, const std::filesystem::path& directory = ".") {
  return runBinary(GQ_BINARY, arguments, directory);
}

TEST(CommandLine, HelpVersionAndUsage) {
  const Result help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the start, so the result 0 means that the output
  // begins with this text, whatever follows it.
  EXPECT_EQ(help.out.rfind("usage: glimmerquill [--window [--font FILE [--font-size N]]] [--idle-timeout SECONDS]\n"
                           "                    [--demo | FOLDER | --confine FOLDER]\n",
                           0),
            0u);
  EXPECT_NE(help.out.find("--confine FOLDER"), std::string::npos);
  EXPECT_NE(help.out.find("--demo"), std::string::npos);
  EXPECT_NE(help.out.find("--window"), std::string::npos);
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  const Result version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("glimmerquill ", 0), 0u);
  // The lists cover unknown options, missing or empty values, options that exclude each other,
  // --font-size without --font, and numbers out of range or with a letter behind them. The sizes 7
  // and 33 and the times 0 and 86401 are refused; 86401 is one second more than a day, 24 * 3600 =
  // 86400.
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"--colour"}, {"a", "b"}, {"-x"}, {""}, {"--"}, {"--font", "F.PSF"},
        {"--window", "--font"}, {"--window", "a", "b"}, {"--help", "--window"},
        {"--window", "--font-size", "16"}, {"--window", "--font", "F.TTF", "--font-size"},
        {"--window", "--font", "F.TTF", "--font-size", "7"}, {"--window", "--font", "F.TTF", "--font-size", "33"},
        {"--window", "--font", "F.TTF", "--font-size", "1x"}, {"--demo", "a"}, {"a", "--demo"},
        {"--demo", "--demo"}, {"--confine"}, {"--confine", ""}, {"--confine", "a", "b"}, {"a", "--confine", "b"},
        {"--demo", "--confine", "a"}, {"--idle-timeout"}, {"--idle-timeout", "0"}, {"--idle-timeout", "1x"},
        {"--idle-timeout", "86401"}}) {
    SCOPED_TRACE(testing::PrintToString(wrong));
    const Result r = run(wrong);
    EXPECT_EQ(r.status, 2);
    // Usage after a mistake goes to the error output alone, so a pipe reading the normal output
    // gets nothing.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "usage: glimmerquill [--window [--font FILE [--font-size N]]] [--idle-timeout SECONDS]\n"
              "                    [--demo | FOLDER | --confine FOLDER] | --help | --version\n");
  }
}

TEST(CommandLine, AFolderThatCannotBeOpened) {
  TempDir dir;
  dir.write("file", "x");
  // A name that is not there, a plain file in place of a folder, and a missing name with an escape
  // sequence in it.
  for (const std::string folder : {"no-such-folder", "file", "bad\x1b[31mname"}) {
    SCOPED_TRACE(folder);
    const Result r = run({folder}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("glimmerquill: cannot open the story folder ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos);  // names never carry control codes
  }
}

TEST(CommandLine, TheFolderArgumentIsDriveC) {
  TempDir dir;
  ScreenData intro(' ', 0x07);
  intro.text(1, 1, "FOLDER INTRO", 0x0F);
  dir.write("stories/INTRO.GQL", screenImage(intro.bytes));
  // The descriptor's name ends in the byte 255, as descriptorFileName builds it; its lines are the
  // page key S and the suffix .GQL. The page S.GQL is not written, since the test only looks for
  // the story's name in the listing.
  dir.write("stories/SAGA.\xFF", "S\r\n.GQL\r\n");
  PtySession s(dir.path(), 25, 80, "xterm-256color", {}, {}, {"stories"});
  ASSERT_TRUE(s.waitForText(1, 1, "FOLDER INTRO"));
  EXPECT_EQ(leaveAndQuit(s, "x"), 0);
  // The listing pads the name to eight columns, so four blanks follow SAGA before the dot. The
  // whole output is searched because the program has already ended.
  EXPECT_NE(s.output().find("SAGA    ."), std::string::npos);
}

// --window without its module (a copy of the viewer alone elsewhere): said
// in one line, status 2.
TEST(CommandLine, AWindowWithoutItsModuleIsRefused) {
  TempDir dir;
  // Only the program is copied, into an otherwise empty folder, so no module lies beside it.
  const std::filesystem::path copy = dir.path() / "glimmerquill";
  std::filesystem::copy_file(GQ_BINARY, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  const Result r = runBinary(copy.c_str(), {"--window", "."}, dir.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("glimmerquill: cannot open a window: its module cannot be loaded (it is not installed)", 0), 0u)
      << r.err;
}

// --demo: the bundled stories, wherever the viewer is started (here the
// build tree's, beside the binary).
TEST(CommandLine, TheDemoWhereverTheViewerStarts) {
  // Left empty, so the stories found below cannot come from the working directory.
  TempDir dir;
  PtySession s(dir.path(), 25, 80, "xterm-256color", {}, {}, {"--demo"});
  ASSERT_TRUE(captionShown(s));
  EXPECT_EQ(leaveAndQuit(s, "x"), 0);
  EXPECT_NE(s.output().find("LANTERN"), std::string::npos);
  EXPECT_NE(s.output().find("CAVE"), std::string::npos);
}

// A colour mode the viewer does not know is named after the end, with the
// values it takes; a known one is not.
TEST(CommandLine, AnUnknownColourChoiceIsNamedAfterTheEnd) {
  struct Case {
    const char* chosen;
    bool named;
  };
  const Case cases[] = {{"lots", true}, {"truecolor", false}, {"24bit", false}, {"8", false}};
  const std::string line = "glimmerquill: GLIMMERQUILL_COLORS=lots was ignored; it takes direct (or truecolor, 24bit), 256, 16 or 8";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    TempDir dir;
    ScreenData intro(' ', 0x07);
    intro.text(1, 1, "PLAIN", 0x0F);
    dir.write("INTRO.GQL", screenImage(intro.bytes));
    PtyOptions options;
    options.environment = {{"GLIMMERQUILL_COLORS", c.chosen}};
    PtySession s(dir.path(), options);
    ASSERT_TRUE(s.waitForText(1, 1, "PLAIN"));
    ASSERT_EQ(leaveAndQuit(s, "x"), 0);
    // Compared with c.named, so the accepted values also prove that no message is printed for
    // them.
    EXPECT_EQ(s.output().find("GLIMMERQUILL_COLORS=") != std::string::npos, c.named);
    if (c.named) {
      EXPECT_NE(s.output().find(line), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace gq::test

namespace gq::test {
namespace {

TEST(CommandLine, WithoutAUtf8LocaleTheLookAlikesAreNamedAfterTheEnd) {
  TempDir dir;
  ScreenData intro(' ', 0x07);
  intro.text(1, 1, "PLAIN", 0x0F);
  intro.put(2, 1, 0xDB, 0x0F);  // a full block: '#' without UTF-8
  dir.write("INTRO.GQL", screenImage(intro.bytes));
  PtyOptions options;
  // LC_ALL overrides the other locale variables, so the program sees the C locale whatever else is
  // set.
  options.environment = {{"LC_ALL", "C"}};
  PtySession s(dir.path(), options);
  ASSERT_TRUE(s.waitForText(1, 1, "PLAIN"));
  EXPECT_TRUE(s.waitForText(2, 1, "#"));
  ASSERT_EQ(leaveAndQuit(s, "x"), 0);
  EXPECT_NE(s.output().find("glimmerquill: the locale is not UTF-8, so the pictures were drawn with ASCII look-alikes; "
                            "run with LC_ALL=C.UTF-8 for the real glyphs"),
            std::string::npos);
}

// The terminal decides, not the locale: asked, one that decodes UTF-8 gets
// the glyphs under LC_ALL=C (nothing of ncurses garbles them), one that does
// not gets the look-alikes, and the end says why.
TEST(CommandLine, TheGlyphsAreUtf8WhereTheTerminalDecodesIt) {
  // A null locale selects the case set through LC_CTYPE, and a null said means that no look-alike
  // message may appear. block is the glyph expected for the byte 0xDB.
  struct Case {
    const char* name;
    const char* locale;
    bool decodes;
    char32_t block;
    const char* said;
    int answerDelayMs = 0;
  };
  // Drawn before the answer came, the intro is drawn again with the glyphs
  // the answer chose, letters too (the look-alike of ¶ is P).
  const Case cases[] = {
      {"LC_ALL=C, a UTF-8 terminal", "C", true, U'\u2588', nullptr},
      {"LC_ALL=C, the answer after the intro was drawn", "C", true, U'\u2588', nullptr, 40},
      {"LC_CTYPE=C alone, a UTF-8 terminal", nullptr, true, U'\u2588', nullptr},
      {"a UTF-8 locale, a terminal of single bytes", "C.UTF-8", false, U'#',
       "glimmerquill: the terminal does not decode UTF-8, so the pictures were drawn with ASCII look-alikes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScreenData intro(' ', 0x07);
    intro.text(1, 1, "PLAIN", 0x0F);
    intro.put(2, 1, 0xDB, 0x0F);
    intro.put(3, 1, 0xC9, 0x0F);  // a double corner: '+' without UTF-8
    dir.write("INTRO.GQL", screenImage(intro.bytes));
    PtyOptions options;
    options.answers = Answers::Emulator;
    options.decodesUtf8 = c.decodes;
    options.answerDelay = std::chrono::milliseconds(c.answerDelayMs);
    // LC_ALL wins over LC_CTYPE, which wins over LANG. An empty LC_ALL counts as unset, so
    // LC_CTYPE=C decides the character set although LANG names a UTF-8 locale.
    if (c.locale) options.environment = {{"LC_ALL", c.locale}};
    else options.environment = {{"LC_ALL", ""}, {"LANG", "C.UTF-8"}, {"LC_CTYPE", "C"}};
    PtySession s(dir.path(), options);
    ASSERT_TRUE(s.waitForText(1, 1, "PLAIN"));
    // Waits instead of reading once: with a late answer the cell may hold '#' first and get the
    // block with the second drawing.
    EXPECT_TRUE(s.waitFor([&] { return s.cell(2, 1).glyph == c.block; })) << static_cast<int>(s.cell(2, 1).glyph);
    s.settle(std::chrono::milliseconds(250));  // past the deadline: the answer taken
    EXPECT_EQ(s.text(1, 1, 5), "PLAIN");
    EXPECT_EQ(s.cell(3, 1).glyph, c.decodes ? U'\u2554' : U'+');
    EXPECT_EQ(s.cell(2, 2).glyph, U' ') << "the probe's character is gone";
    ASSERT_EQ(leaveAndQuit(s, "x"), 0);
    EXPECT_EQ(s.output().find("ASCII look-alikes") != std::string::npos, c.said != nullptr);
    if (c.said) {
      EXPECT_NE(s.output().find(c.said), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace gq::test
