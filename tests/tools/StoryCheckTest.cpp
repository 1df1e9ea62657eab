/*
 * Builds small story folders in a temporary directory and pins down what the gql checker says
 * about them. Tests of one story write the descriptor and page files, pass the folder and the
 * story's name to gql::walkStory, and turn the resulting walk into text with checkReport,
 * mapOutline or mapDot. Tests of a whole folder run the check command through gql::runGql and
 * search its output stream instead. The files must be in place before the walk, which is what
 * reads them. Expected strings hold the exact wording, so a changed message has to be changed here
 * too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "gql/CheckReport.h"
#include "gql/Commands.h"
#include "gql/StoryMap.h"
#include "gql/StoryWalk.h"
#include "tools/StoryFixtures.h"

namespace gq::test {
namespace {

// Compares the whole report, so the order of the lines counts as well as their wording. The 10
// pages reached are A, the seven from A1 to A1111111, A2 and A5. A5 counts although its marker is
// wrong, because it is still shown; A3 and A6 do not, because opening them ends in an error.
TEST(Check, AStoryWithEveryKindOfFault) {
  TempDir dir;
  writeFaultyAdventure(dir);
  const gql::StoryWalk walk = gql::walkStory(dir.path(), "ADV");
  // Faults further into the story do not make it unreadable: what decides is that the first page
  // can be shown.
  EXPECT_TRUE(walk.readable());
  EXPECT_EQ(gql::checkReport(walk),
            "ADV: page letter A, suffix .GQL, first page A.GQL\n"
            "  10 pages reached from the first page\n"
            "  dead ends: A2.GQL A5.GQL A1111111.GQL (key limit)\n"
            "  A3.GQL: not shown: shorter than its header says: 100 data bytes of 4000 (error 54, Bad file mode)\n"
            "  A5.GQL: shown wrongly: its first byte is 00h, not FDh: is it a screen image?\n"
            "  A6.GQL: not shown: the viewer cannot read it (error 75, Path/File access error)\n"
            "  A31.GQL: no path reaches it: A3.GQL cannot be shown\n"
            "  A42.GQL: no path reaches it: A4.GQL is missing\n"
            "  A11111111.GQL: never opened: a key of 9 characters: the viewer can never open it (at most 8 fit "
            "before the dot)\n"
            "  A20.GQL: never opened: no key makes a 0 (0 takes the default branch, 1)\n"
            "ADV: can be read from its first page\n");
}

// Keeps two outcomes apart: with an error the page is not shown and the story is unreadable, while
// a fault with error 0 leaves a page that is drawn wrongly and a story that still counts as
// readable.
TEST(Check, WhatTheHeaderSaysTheViewerShowsWrongly) {
  // A full screen is 80 x 25 cells of two bytes, 4000 in all. The half keeps 2000 of them and the
  // longer one has 4100, hence the 100 bytes past the visible ones.
  const std::vector<std::uint8_t> full = ScreenData('x', 0x1F).bytes;
  std::vector<std::uint8_t> half = full, longer = full;
  half.resize(2000);
  longer.resize(4100, 0xAA);
  struct Case {
    const char* what;
    std::string file;
    std::string fault;  // "" for none
    int error = 0;
    std::string remark = "";
  };
  // After the data, screenImage takes the header's length, marker byte, segment and offset, so the
  // earlier ones are spelled out just to reach the later. Offset 160 is A0h, hence 00A0h in the
  // message. With no length given the header agrees with the data, so half a screen is a picture
  // too small and not a file cut short.
  const Case cases[] = {
      {"a good page", screenImage(full), ""},
      {"another segment", screenImage(full, 4000, 0xFD, 0xB000), "saved from segment B000h, not B800h"},
      {"another offset", screenImage(full, 4000, 0xFD, 0xB800, 160), "saved from offset 00A0h, not 0"},
      {"half a screen", screenImage(half), "its data covers only 2000 of the screen's 4000 bytes"},
      {"data past the screen", screenImage(longer), "100 of its data bytes lie past the 4000 visible ones"},
      {"bytes after the data change nothing", screenImage(full) + "SAUCE00", "", 0,
       "7 bytes after its data are never read"},
      {"a header cut short", std::string("\xFD\x00\xB8", 3), "only 3 bytes: shorter than the 7-byte header", 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("S.\xFF", "S\r\n.GQL\r\n");
    dir.write("S.GQL", c.file);
    const gql::StoryWalk walk = gql::walkStory(dir.path(), "S");
    // An ASSERT, because pages[0] is read right after. A page that cannot be shown still has its
    // entry in the walk, so this holds for the short header too.
    ASSERT_EQ(walk.pages.size(), 1u);
    EXPECT_EQ(walk.pages[0].look.error, c.error);
    EXPECT_EQ(walk.readable(), c.error == 0);
    const std::vector<std::string>& faults = walk.pages[0].look.faults;
    const std::vector<std::string>& remarks = walk.pages[0].look.remarks;
    // Compared before the branch below, which leaves the loop for a page without faults: the case
    // with bytes after the data has a remark and no fault.
    EXPECT_EQ(remarks.empty() ? "" : remarks[0], c.remark);
    if (c.fault.empty()) {
      EXPECT_TRUE(faults.empty());
      continue;
    }
    ASSERT_FALSE(faults.empty());
    // rfind from position 0 tests for a prefix, so the fault may go on after the expected words.
    EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << faults[0];
  }
}

// Each case gives just a part of the report, which may stand anywhere in the text with other lines
// around it.
TEST(Check, DescriptorsTheViewerRefusesAndFirstPagesItCannotShow) {
  struct Case {
    const char* what;
    const char* story;
    std::vector<std::pair<std::string, std::string>> files;
    std::string expected;  // the report's lines that matter
  };
  // Fields must end in CR LF: with line feeds alone, the two lines of LF hold fewer than two
  // fields. The suffix .GQLX is cut to .GQL, so F.GQL opens, while F72.GQL stays out of reach
  // because F7.GQL is not there. The byte order mark is a literal of its own because the B after
  // it would otherwise be taken as one more hex digit of the last escape.
  const Case cases[] = {
      {"no descriptor", "NONE", {},
       "NONE: the viewer refuses the descriptor (error 53, File not found): there is no descriptor of that name"},
      {"a name of ten characters", "ADVENTURES", {},
       "ADVENTURES: the viewer refuses the descriptor (error 64, Bad file name)"},
      {"lines that end in a line feed alone", "LF", {{"LF.\xFF", "L\n.GQL\n"}},
       "LF: the viewer refuses the descriptor (error 62, Input past end of file): it holds fewer than two fields"},
      {"one field", "ONE", {{"ONE.\xFF", "O\r\n"}}, "(error 62, Input past end of file)"},
      {"a descriptor that is a folder", "DIR", {{"DIR.\xFF/x", ""}}, "(error 75, Path/File access error)"},
      {"no first page", "NOPAGE", {{"NOPAGE.\xFF", "N\r\n.GQL\r\n"}},
       "  N.GQL: missing: no such file (error 53, File not found)\nNOPAGE: cannot be read: its first page N.GQL is "
       "missing\n"},
      {"an empty first field", "EMPTY", {{"EMPTY.\xFF", "\r\n.GQL\r\n"}},
       "  the first field is empty: every page name is a key and the suffix alone\n"},
      {"a suffix with no dot", "NODOT", {{"NODOT.\xFF", "B\r\nX\r\n"}, {"BX.BAS", goodPage()}},
       "NODOT: page letter B, suffix X, first page BX.BAS\n  the suffix has no dot: the viewer adds .BAS"},
      {"a byte order mark", "BOM", {{"BOM.\xFF", "\xEF\xBB\xBF" "B\r\n.GQL\r\n"}},
       "  the descriptor begins with a UTF-8 byte order mark, which the viewer takes for the page letter\n"},
      {"a suffix of four letters, which the loader cuts to three", "FOUR",
       {{"FOUR.\xFF", "F\r\n.GQLX\r\n"}, {"F.GQL", goodPage()}, {"F72.GQL", goodPage()}},
       "  F72.GQL: no path reaches it: F7.GQL is missing\nFOUR: can be read from its first page\n"},
      {"the descriptor's name ending in U+00A0", "NBSP", {{"NBSP.\xC2\xA0", "N\r\n.GQL\r\n"}, {"N.GQL", goodPage()}},
       "NBSP: can be read from its first page\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // The name with /x puts a file inside the descriptor's name, which makes that name a folder.
    for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
    const std::string report = gql::checkReport(gql::walkStory(dir.path(), c.story));
    EXPECT_NE(report.find(c.expected), std::string::npos) << report;
  }
}

// A4.GQL has a line although it is missing, for A42.GQL lies behind it; keys 7 to 9, with no file
// at or behind them, have none. A31, A42, A20 and the nine-character key are absent because no
// path opens them.
TEST(Map, AnOutlineWithTheKeysAndTheMarks) {
  TempDir dir;
  writeFaultyAdventure(dir);
  const gql::StoryWalk walk = gql::walkStory(dir.path(), "ADV");
  EXPECT_EQ(gql::mapOutline(walk),
            "A.GQL\n"
            "├── 1 A1.GQL\n"
            "│   └── 1 A11.GQL\n"
            "│       └── 1 A111.GQL\n"
            "│           └── 1 A1111.GQL\n"
            "│               └── 1 A11111.GQL\n"
            "│                   └── 1 A111111.GQL\n"
            "│                       └── 1 A1111111.GQL (dead end: a ninth key makes no name)\n"
            "├── 2 A2.GQL (dead end)\n"
            "├── 3 A3.GQL (not shown: error 54, Bad file mode)\n"
            "├── 4 A4.GQL (missing)\n"
            "├── 5 A5.GQL (dead end)\n"
            "└── 6 A6.GQL (not shown: error 75, Path/File access error)\n");
  // The second argument swaps the box-drawing characters for ASCII ones. The first two lines are
  // enough to show a branch, a bar and a last child.
  const std::string ascii = gql::mapOutline(walk, false);
  EXPECT_NE(ascii.find("|-- 1 A1.GQL\n|   `-- 1 A11.GQL\n"), std::string::npos) << ascii;
}

// A node's name is k and the page key, and an edge's label is the key pressed. The lines are
// looked for one by one, so their order is not checked.
TEST(Map, AGraphForGraphviz) {
  TempDir dir;
  writeFaultyAdventure(dir);
  const std::string dot = gql::mapDot(gql::walkStory(dir.path(), "ADV"));
  EXPECT_EQ(dot.rfind("digraph \"ADV\" {\n", 0), 0u);
  EXPECT_EQ(dot.substr(dot.size() - 2), "}\n");
  // The doubled backslash leaves a backslash and an n in the output, which Graphviz turns into a
  // line break in the label. For a missing page both the node and the edge leading to it are
  // dashed and red.
  for (const char* line : {
           "  \"kA\" [label=\"A.GQL\"];\n",
           "  \"kA\" -> \"kA1\" [label=\"1\"];\n",
           "  \"kA2\" [label=\"A2.GQL\\ndead end\", style=filled, fillcolor=\"#dddddd\"];\n",
           "  \"kA3\" [label=\"A3.GQL\\nnot shown: error 54, Bad file mode\", color=red, fontcolor=red];\n",
           "  \"kA4\" [label=\"A4.GQL\\nmissing\", style=dashed, color=red, fontcolor=red];\n",
           "  \"kA\" -> \"kA4\" [label=\"4\", style=dashed, color=red];\n",
       }) {
    SCOPED_TRACE(line);
    EXPECT_NE(dot.find(line), std::string::npos) << dot;
  }
}

TEST(Map, AKeyPastTwelveCharactersOpensTheSameFileAgain) {
  // With a suffix without a dot, the ninth character starts the extension and
  // the thirteenth is dropped: the walk meets B1111111.111 again and stops.
  TempDir dir;
  // The second field is empty, so a key of up to eight characters gets the extension .BAS. One
  // more 1 after B1111111 gives B1111111.1, and two further presses fill the extension to
  // B1111111.111.
  dir.write("B.\xFF", "B\r\n\r\n");
  for (const std::string name : {"B.BAS", "B1.BAS", "B11.BAS", "B111.BAS", "B1111.BAS", "B11111.BAS", "B111111.BAS",
                                 "B1111111.BAS", "B1111111.1", "B1111111.11", "B1111111.111"})
    dir.write(name, goodPage());
  const gql::StoryWalk walk = gql::walkStory(dir.path(), "B");
  const std::string outline = gql::mapOutline(walk);
  EXPECT_NE(outline.find("└── 1 B1111111.111\n"), std::string::npos) << outline;
  // From there every key opens that page again.
  EXPECT_NE(outline.find("├── 1 B1111111.111 (opens B1111111.111 again)\n"), std::string::npos) << outline;
  // Key 9 is the last branch, so it carries the closing corner. With key 1 above, it covers both
  // ends of the repeated entries.
  EXPECT_NE(outline.find("└── 9 B1111111.111 (opens B1111111.111 again)\n"), std::string::npos) << outline;
  // Eight names in .BAS and three with ones for an extension make 11: a page opened again is not
  // counted twice.
  EXPECT_EQ(walk.shownCount(), 11u);
}

// A descriptor or a page the folder holds in two forms (another letter case,
// the other form of the character 255) is a finding: the forms, and the one
// the viewer lists and opens.
TEST(Check, ANameHeldInTwoFormsIsSaid) {
  TempDir dir;
  // Needs a file system that tells letter case apart. Elsewhere the second write would land on the
  // first file, and there would be no second form to report.
  dir.write("dup.\xFF", "A\r\n.GQL\r\n");
  dir.write("DUP.\xFF", "A\r\n.GQL\r\n");
  dir.write("A.GQL", goodPage());
  dir.write("a.gql", goodPage());
  // Here the letter case is the same and the last character differs: the byte FFh in one name,
  // U+00A0 in UTF-8 in the other.
  dir.write("Y.\xFF", "A\r\n.GQL\r\n");
  dir.write("Y.\xC2\xA0", "A\r\n.GQL\r\n");
  // Descriptor and page exist in one form each, so the page count must follow the heading
  // directly, with no finding between them.
  dir.write("ONE.\xFF", "B\r\n.GQL\r\n");
  dir.write("B.GQL", goodPage());
  // The beginnings of the reports. The heading repeats the name as it was asked for, so y stays in
  // lower case although the files are named Y.
  const std::pair<const char*, std::string> cases[] = {
      {"DUP", "DUP: page letter A, suffix .GQL, first page A.GQL\n"
              "  DUP.\u00A0: the folder holds 2 forms of the name, DUP.\\xFF and dup.\\xFF: the viewer lists and opens "
              "DUP.\\xFF alone\n"
              "  A.GQL: the folder holds 2 forms of the name, A.GQL and a.gql: the viewer lists and opens A.GQL alone\n"},
      {"y", "y: page letter A, suffix .GQL, first page A.GQL\n"
            "  Y.\u00A0: the folder holds 2 forms of the name, Y.\\xFF and Y.U+00A0: the viewer lists and opens Y.\\xFF "
            "alone\n"},
      {"ONE", "ONE: page letter B, suffix .GQL, first page B.GQL\n  1 page reached"},
  };
  for (const auto& [story, begins] : cases) {
    SCOPED_TRACE(story);
    const std::string report = gql::checkReport(gql::walkStory(dir.path(), ByteString(story)));
    EXPECT_EQ(report.substr(0, begins.size()), begins) << report;
  }
}

// Four descriptors make 3 stories, since BROKEN and broken are one to the viewer, and ADV and ALSO
// are the 2 that can be read. A folder like this, with an unreadable story in it, ends in status
// 1.
TEST(Check, EveryStoryOfAFolder) {
  TempDir dir;
  writeFaultyAdventure(dir);
  // ADV's first field is Adventure and this one is A, yet both give the page letter A, so the two
  // stories share their pages.
  dir.write("ALSO.\xFF", "A\r\n.GQL\r\n");
  dir.write("BROKEN.\xFF", "Z\r\n.GQL\r\n");
  dir.write("broken.\xC2\xA0", "Z\r\n.GQL\r\n");  // the same story to the viewer
  std::ostringstream out, err;
  const int status = gql::runGql({"check", dir.path().string()}, out, err, {});
  EXPECT_EQ(status, 1);
  const std::string text = out.str();
  for (const char* line : {"INTRO.GQL: the intro picture is shown\n", "ADV: can be read from its first page\n",
                           "BROKEN: cannot be read: its first page Z.GQL is missing\n",
                           "ADV and ALSO: the same page letter and suffix, so the same page files\n",
                           "3 stories, 2 can be read\n"}) {
    SCOPED_TRACE(line);
    EXPECT_NE(text.find(line), std::string::npos) << text;
  }
}

// Five names are still written out in full. With 8 stories, five are named and the other 8 - 5 = 3
// are given as a number.
TEST(Check, StoriesOfOneNamingAreCountedAndTheFirstFewNamed) {
  struct Case {
    int sharing;
    const char* line;
  };
  const Case cases[] = {
      {2, "S1 and S2: the same page letter and suffix, so the same page files\n"},
      {5, "S1 and S2 and S3 and S4 and S5: the same page letter and suffix, so the same page files\n"},
      {8, "8 stories (S1, S2, S3, S4, S5, and 3 more): the same page letter and suffix, so the same page files\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sharing);
    TempDir dir;
    dir.write("INTRO.GQL", screenImage(ScreenData('*', 0x1E).bytes));
    dir.write("B.GQL", screenImage(ScreenData('b', 0x1E).bytes));
    for (int i = 1; i <= c.sharing; ++i) dir.write("S" + std::to_string(i) + ".\xFF", "B\r\n.GQL\r\n");
    std::ostringstream out, err;
    gql::runGql({"check", dir.path().string()}, out, err, {});
    const std::string text = out.str();
    const std::size_t at = text.find(c.line);
    EXPECT_NE(at, std::string::npos) << text;
    // Searches on from the end of the line just found. A second match would mean the stories were
    // reported pair by pair and not as one group.
    EXPECT_EQ(text.find("the same page letter", at + std::strlen(c.line)), std::string::npos) << text;  // one line
  }
}

// The stories of a folder are read by one set of services: what one leaves
// behind (a descriptor cut short) changes nothing for the next.
TEST(Check, AStoryOfAFolderIsReportedAsOnItsOwn) {
  TempDir dir;
  writeFaultyAdventure(dir);
  dir.write("AAA.\xFF", "A");  // its page suffix is never read
  dir.write("ZED.\xFF", "Z\r\n.GQL\r\n");
  dir.write("Z.GQL", screenImage(ScreenData('z', 0x1E).bytes));
  dir.write("Z7.GQL", screenImage(ScreenData('z', 0x1E).bytes));
  dir.write("Z77.GQL", screenImage(ScreenData('z', 0x1E).bytes));
  std::ostringstream out, err;
  gql::runGql({"check", dir.path().string()}, out, err, {});
  for (const char* story : {"AAA", "ADV", "ZED"}) {
    SCOPED_TRACE(story);
    // The report of a separate walk must stand word for word in the folder's output, so a page
    // letter or suffix carried over from the story before would break the match.
    const std::string alone = gql::checkReport(gql::walkStory(dir.path(), story));
    EXPECT_NE(out.str().find(alone), std::string::npos) << out.str() << "\nalone:\n" << alone;
  }
}

}  // namespace
}  // namespace gq::test
