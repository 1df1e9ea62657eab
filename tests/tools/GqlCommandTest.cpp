/*
 * Runs the gql binary as a user would and checks its output, exit status and files. runGql()
 * collects standard output and errors for most tests, while the last ones use PtySession to see
 * what show puts on a terminal. The statuses keep one scheme throughout: 0 for success, 1 for a
 * file or story that fails, 2 for wrong usage. Each test that needs files makes its own temporary
 * folder, so names such as T.GQL can recur.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/PtySession.h"
#include "e2e/Screens.h"
#include "support/ScreenData.h"
#include "support/TempDir.h"
#include "tools/RunGql.h"
#include "tools/StoryFixtures.h"

namespace gq::test {
namespace {

// Reads in binary so that line ends and zero bytes survive. A file that cannot be opened gives an
// empty string, which the size checks below would catch.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// True when the first line end is also the last character. The test for empty text is needed
// because size() - 1 would wrap to npos, which is also what find returns there.
bool oneLine(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

TEST(GqlCommand, HelpForEachCommandWithAnExample) {
  const Result top = runGql({"--help"});
  EXPECT_EQ(top.status, 0);
  // A match at position 0 means the text starts with this usage line.
  EXPECT_EQ(top.out.rfind("usage: gql COMMAND", 0), 0u);
  EXPECT_NE(top.out.find("Example"), std::string::npos);
  for (const std::string command : {"new", "make", "check", "map", "show", "export"}) {
    SCOPED_TRACE(command);
    for (const std::string flag : {"--help", "-h"}) {
      const Result r = runGql({command, flag});
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out.rfind("usage: gql " + command, 0), 0u) << r.out;
      EXPECT_NE(r.out.find("Example"), std::string::npos);
      EXPECT_EQ(r.err, "");
    }
  }
  const Result version = runGql({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("gql ", 0), 0u);
}

// Covers no command, an unknown one, missing or extra arguments, unknown options and values out of
// range. Standard output must stay empty, so that a script reading it does not take an error for a
// result.
TEST(GqlCommand, UsageErrorsAreOneLineAndStatus2) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"frob"},
      {"make"},
      {"make", "a.ans"},
      {"make", "a.ans", "A.GQL", "more"},
      {"make", "--offset", "x", "a.ans", "A.GQL"},
      {"make", "--offset"},
      {"make", "--colors", "40,1", "a.txt", "A.GQL"},
      {"make", "--width", "0", "a.ans", "A.GQL"},
      {"make", "--encoding", "latin1", "a.txt", "A.GQL"},
      {"make", "--format", "gif", "a", "A.GQL"},
      {"make", "--frob", "a", "A.GQL"},
      {"new"},
      {"new", "A", "B"},
      {"check", "A", "B"},
      {"map"},
      {"show"},
      {"show", "--raw", "A.GQL", "B.GQL"},
  };
  for (const auto& arguments : wrong) {
    std::string shown;
    for (const std::string& a : arguments) shown += a + " ";
    SCOPED_TRACE(shown);
    const Result r = runGql(arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(oneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find("usage: gql"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// Each message must begin with the given text. Where that text ends in a line end, the match is
// complete, since oneLine() allows nothing after it.
TEST(GqlCommand, ErrorsAreOneLineNamingTheFile) {
  TempDir dir;
  dir.write("big.txt", "x");
  dir.mkdir("folder.ans");
  dir.write("fake.xb", "XBIN");
  dir.write("noise.raw", std::string(100, '\0'));
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const Case cases[] = {
      {{"make", "missing.ans", "A.GQL"}, "gql: missing.ans: cannot read it: No such file or directory\n"},
      {{"make", "folder.ans", "A.GQL"}, "gql: folder.ans: cannot read it: it is a folder\n"},
      {{"make", "fake.xb", "A.GQL"}, "gql: fake.xb: not an XBin file (no XBIN header)\n"},
      {{"make", "noise.raw", "A.GQL"}, "gql: noise.raw: neither text nor art gql reads ("},
      {{"make", "big.txt", "no/such/folder/A.GQL"}, "gql: no/such/folder/A.GQL: cannot write it: "},
      {{"make", "bad\x1B[31m.ans", "A.GQL"}, "gql: bad?[31m.ans: cannot read it: No such file or directory\n"},
      {{"new", "ADVENTURES"}, "gql: ADVENTURES: more than 8 characters"},
      {{"show", "MISSING.GQL"}, "gql: MISSING.GQL: the viewer cannot show it: no such page (error 53, File not found)\n"},
      {{"show", "long-name.gql"}, "gql: long-name.gql: not an 8.3 name: the viewer cannot open it\n"},
      {{"map", "NONE"}, "gql: NONE: the viewer refuses the descriptor (error 53, File not found)"},
      {{"check", "KYBD:"}, "gql: KYBD:: names a device, not a story\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    const Result r = runGql(c.arguments, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(oneLine(r.err)) << r.err;
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    // The escape character in a file name is shown as ?, so that a name cannot send control
    // sequences to the terminal.
    EXPECT_EQ(r.err.find('\x1B'), std::string::npos);
  }
}

TEST(GqlCommand, MakeWritesAFullPageAndSaysWhatWasLost) {
  TempDir dir;
  std::string tall;
  // Thirty rows, five more than a page holds.
  for (int row = 1; row <= 30; ++row) tall += "line " + std::to_string(row) + "\n";
  dir.write("tall.txt", tall);
  const Result r = runGql({"make", "tall.txt", "T.GQL"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "gql: tall.txt: rows 26 to 30 cut off below the page (it keeps rows 1 to 25; --offset picks others, --all makes a page of every 25)\n");
  const std::string page = contents(dir.path() / "T.GQL");
  ASSERT_EQ(page.size(), 4007u);
  // The last two header bytes, A0h 0Fh with the low byte first, are 4000, the number of cell bytes
  // that follow. The length of 7 is given because the header contains zeros.
  EXPECT_EQ(page.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7));
  // Each character is followed by its attribute, so six characters take 12 bytes.
  EXPECT_EQ(page.substr(7, 12), "l\x07i\x07n\x07""e\x07 \x07" "1\x07");
  // Row 25 begins after 24 rows of 160 bytes, at byte 3847 of the file.
  EXPECT_EQ(page.substr(7 + 160 * 24, 14), "l\x07i\x07n\x07""e\x07 \x07" "2\x07" "5\x07");

  // The offset of 5 makes row 6 the first and row 30 the last, so nothing is cut below. The
  // colours 14,1 are foreground and background: 1 * 16 + 14 = 1Eh. This run also replaces the
  // T.GQL written before.
  const Result offset = runGql({"make", "--offset=5", "--colors", "14,1", "tall.txt", "T.GQL"}, dir.path());
  EXPECT_EQ(offset.status, 0);
  EXPECT_NE(offset.err.find("rows 1 to 5 cut off above the page"), std::string::npos);
  EXPECT_EQ(contents(dir.path() / "T.GQL").substr(7, 12), "l\x1Ei\x1En\x1E" "e\x1E \x1E" "6\x1E");

  // Art on standard input, a page name the viewer would not see.
  const Result named = runGql({"make", "tall.txt", "longpagename.gql"}, dir.path());
  // The page is still written; the name earns a warning, not a failure.
  EXPECT_EQ(named.status, 0);
  EXPECT_NE(named.err.find("gql: longpagename.gql: not an 8.3 name"), std::string::npos) << named.err;
}

// Sixty rows fill two pages and ten rows of a third. Each further page adds a 1 to the name before
// it, so the chain is C, C1, C11.
TEST(GqlCommand, MakeAllWritesTallArtAsAChainOfPages) {
  TempDir dir;
  std::string tall;
  for (int row = 1; row <= 60; ++row) tall += "line " + std::to_string(row) + "\r\n";
  dir.write("tall.ans", tall);
  const Result r = runGql({"make", "--all", "tall.ans", "C.GQL"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "tall.ans: 3 pages, C.GQL to C11.GQL\n");
  struct Page {
    const char* name;
    std::string firstRow, lastRow;
  };
  for (const Page& p : {Page{"C.GQL", "line 1", "line 25"}, Page{"C1.GQL", "line 26", "line 50"},
                        Page{"C11.GQL", "line 51", ""}}) {
    SCOPED_TRACE(p.name);
    const std::string page = contents(dir.path() / p.name);
    ASSERT_EQ(page.size(), 4007u);
    std::string first, last;
    // The braces build a string of two characters, the glyph and its attribute 07h, to match the
    // cells in the file.
    for (char c : p.firstRow) first += std::string{c, '\x07'};
    for (char c : p.lastRow) last += std::string{c, '\x07'};
    EXPECT_EQ(page.substr(7, first.size()), first);
    if (!last.empty()) {
      EXPECT_EQ(page.substr(7 + 160 * 24, last.size()), last);
    } else {
      // The last page has no text in row 25, so row 11 is checked instead: a blank in 07h right
      // after the art.
      EXPECT_EQ(page.substr(7 + 160 * 10, 2), " \x07");  // line 60 is the tenth row
    }
  }
  // This would be the name of a fourth page.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "C111.GQL"));

  // Too many pages for the names: nothing written.
  std::string taller;
  // Eighty rows need four pages, as three hold 75. C11111 has six characters and the fourth page
  // would add three more, making nine.
  for (int row = 1; row <= 80; ++row) taller += "x\r\n";
  dir.write("taller.ans", taller);
  const Result refused = runGql({"make", "--all", "taller.ans", "C11111.GQL"}, dir.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "gql: C11111.GQL: the art makes 4 pages, and their names would pass 8 characters before the dot\n");
  // Even the first page, whose name would fit, must be absent: the names are checked before
  // anything is written.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "C11111.GQL"));
}

TEST(GqlCommand, CheckAndMapExitStatuses) {
  TempDir dir;
  writeFaultyAdventure(dir);
  // The descriptor names N.GQL as the first page, and no such file is written.
  dir.write("NOPAGE.\xFF", "N\r\n.GQL\r\n");
  const Result good = runGql({"check", "ADV"}, dir.path());
  // Status 0 asks for a story that can be read from its first page, and the faults in this fixture
  // do not change that.
  EXPECT_EQ(good.status, 0);
  EXPECT_NE(good.out.find("ADV: can be read from its first page\n"), std::string::npos);
  // A lower-case name finds the story too, and so does a full path from another folder in the next
  // call.
  EXPECT_EQ(runGql({"check", "adv"}, dir.path()).status, 0);
  EXPECT_EQ(runGql({"check", (dir.path() / "ADV").string()}).status, 0);
  EXPECT_EQ(runGql({"check", "ADV.\xFF"}, dir.path()).status, 0);  // the descriptor's own name
  EXPECT_EQ(runGql({"check", "NOPAGE"}, dir.path()).status, 1);
  EXPECT_EQ(runGql({"check", "NONE"}, dir.path()).status, 1);
  EXPECT_EQ(runGql({"check"}, dir.path()).status, 1);  // NOPAGE cannot be read
  EXPECT_EQ(runGql({"map", "ADV"}, dir.path()).status, 0);
  EXPECT_EQ(runGql({"map", "NOPAGE"}, dir.path()).status, 1);
  const Result dot = runGql({"map", "ADV", "--dot"}, dir.path());
  EXPECT_EQ(dot.status, 0);
  EXPECT_EQ(dot.out.rfind("digraph \"ADV\" {\n", 0), 0u);
}

// A file named by the bytes C1h 81h (an overlong A, no UTF-8) and .GQL is
// that page of code page 437 bytes for every command, never A.GQL.
TEST(GqlCommand, AnOverlongNameIsItsOwnBytesToEveryCommand) {
  // Decoded loosely, C1h 81h would give 41h, the letter A, and the story would seem to have its
  // first page. The check must fail because A.GQL itself does not exist.
  TempDir dir;
  dir.write("A.\xFF", "A\r\n.GQL\r\n");
  dir.write("\xC1\x81.GQL", goodPage());
  const Result check = runGql({"check", "A"}, dir.path());
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("A.GQL"), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("can be read from its first page"), std::string::npos) << check.out;
  const Result shown = runGql({"show", "--raw", "\xC1\x81.GQL"}, dir.path());
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("SAUCE00\xC1\x81.GQL "), std::string::npos);  // its title: the name as it is
}

// The order of the steps is the test: new writes the descriptor but no page, so check fails until
// make has written C.GQL. A second new on the same name must be refused.
TEST(GqlCommand, NewThenMakeThenCheck) {
  TempDir dir;
  const Result started = runGql({"new", "CASTLE"}, dir.path());
  EXPECT_EQ(started.status, 0);
  EXPECT_EQ(started.out, "CASTLE: story started; its first page is C.GQL\n");
  EXPECT_EQ(contents(dir.path() / "CASTLE.\xFF"), "C\r\n.GQL\r\n");
  EXPECT_EQ(runGql({"new", "CASTLE"}, dir.path()).status, 1);
  EXPECT_EQ(runGql({"check", "CASTLE"}, dir.path()).status, 1);
  dir.write("hall.ans", "\x1B[1;33;44mThe Hall\x1B[0m\r\n");
  EXPECT_EQ(runGql({"make", "hall.ans", "C.GQL"}, dir.path()).status, 0);
  EXPECT_EQ(runGql({"check", "CASTLE"}, dir.path()).status, 0);
}

TEST(GqlCommand, MakeOfShowRawGivesTheSameFileForEveryDemoPage) {
  TempDir dir;
  // Counted so that a missing or nearly empty demo folder cannot pass unnoticed.
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(GQ_DEMO_DIR)) {
    if (entry.path().extension() != ".GQL") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++pages;
    const Result raw = runGql({"show", "--raw", entry.path().string()});
    ASSERT_EQ(raw.status, 0) << raw.err;
    EXPECT_EQ(raw.err, "");
    // page.ans and PAGE.GQL are replaced on each round, so a comparison follows its own make
    // directly.
    dir.write("page.ans", raw.out);
    const Result made = runGql({"make", "page.ans", "PAGE.GQL"}, dir.path());
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");
    // Equal bytes, header included, mean that neither show --raw nor make lost a glyph or an
    // attribute.
    EXPECT_EQ(contents(dir.path() / "PAGE.GQL"), contents(entry.path()));
  }
  EXPECT_GE(pages, 20);
}

// A page of every glyph in colours of its own, no blinking cells.
ScreenData glyphPage() {
  ScreenData page;
  // The 2000 cells run through all 256 glyphs more than seven times. The attribute is i * 7 / 3
  // modulo 128, which keeps the blink bit clear: cell 3 has glyph 3 in 07h, cell 60 glyph 60 in
  // 0Ch.
  for (int i = 0; i < 2000; ++i) page.put(i / 80 + 1, i % 80 + 1, static_cast<std::uint8_t>(i % 256),
                                          static_cast<std::uint8_t>((i * 7 / 3) % 128));
  return page;
}

TEST(GqlCommand, ShowPrintsThePageAsTheViewerDrawsIt) {
  TempDir dir;
  const ScreenData page = glyphPage();
  dir.write("P.GQL", screenImage(page.bytes));
  // 25 lines and the cursor below them.
  PtySession s(dir.path(), 26, 80, "xterm-256color", {}, {}, {"show", "P.GQL"});
  // Waiting for the exit first means the screen is compared once the command has finished drawing.
  EXPECT_EQ(s.waitExit(), 0);
  EXPECT_TRUE(pageShown(s, page));
}

TEST(GqlCommand, ShowOnTerminalsOfFewerColours) {
  TempDir dir;
  ScreenData page;
  page.text(1, 1, "Hi", 0x1E);  // yellow on blue
  dir.write("P.GQL", screenImage(page.bytes));
  // What a terminal should show for 1Eh. With 16 colours the yellow has an index of its own, 11;
  // with 8 it has to be 3, and bold stands in for the brightness.
  struct Case {
    const char* term;
    int fg, bg;
    bool bold;
  };
  // xterm's ANSI colours: yellow is bright 3 (11), blue is 4.
  for (const Case& c : {Case{"xterm-16color", 11, 4, false}, Case{"xterm", 3, 4, true}}) {
    SCOPED_TRACE(c.term);
    PtySession s(dir.path(), 26, 80, c.term, {}, {}, {"show", "P.GQL"});
    EXPECT_EQ(s.waitExit(), 0);
    const TerminalCell cell = s.cell(1, 1);
    EXPECT_EQ(s.text(1, 1, 2), "Hi");
    EXPECT_EQ(paletteIndex(cell.fg), c.fg);
    EXPECT_EQ(paletteIndex(cell.bg), c.bg);
    EXPECT_EQ(cell.bold, c.bold);
  }
}

// The viewer's choice of colours holds for gql show too.
TEST(GqlCommand, ShowTakesTheColoursTheViewerIsGiven) {
  TempDir dir;
  ScreenData page;
  page.text(1, 1, "Hi", 0x1E);  // yellow on blue
  dir.write("P.GQL", screenImage(page.bytes));
  PtyOptions options;
  options.rows = 26;
  options.arguments = {"show", "P.GQL"};
  // Limits show to eight colours through the environment, so the result is the same as on plain
  // xterm above: 3 on 4, in bold.
  options.environment = {{"GLIMMERQUILL_COLORS", "8"}};
  PtySession s(dir.path(), options);
  EXPECT_EQ(s.waitExit(), 0);
  const TerminalCell cell = s.cell(1, 1);
  EXPECT_EQ(paletteIndex(cell.fg), 3);
  EXPECT_EQ(paletteIndex(cell.bg), 4);
  EXPECT_TRUE(cell.bold);
}

}  // namespace
}  // namespace gq::test
