/*
 * Checks the directory listing at three levels: the wildcard matcher, the fixed-width cell made
 * for one entry, and the whole listing as it lands on the console. The screen tests write files
 * into the temporary folder of a Rig, list from row 9 and compare trimmed screen rows with the
 * expected text. Row 9 gets the header, the entries follow from row 10, and the free-space line
 * closes the listing. Errors come back from the helper as numbers, with 0 for a listing that ran
 * through.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>

#include "runtime/errors/ErrorNumbers.h"
#include "runtime/files/DirectoryListing.h"
#include "support/Errors.h"
#include "support/Rig.h"

namespace gq::test {
namespace {

// The extension is the single byte FFh. A host name reaches it either with that raw byte or with
// the UTF-8 form of U+00A0, as HostNamesThatTakePart shows.
const std::string kStoryPattern = "*.\xFF";

// Base name and extension are compared apart and by position. A pattern without a dot asks for an
// empty extension, so "*" takes README but not CAVE.GQL. A question mark also accepts a missing
// character at the end, so "*.?" takes "A."; it does not close gaps, so "C?VE" fails on "CVE",
// where the third places hold V and E.
TEST(ListingPattern, EightDotThreeMatching) {
  struct Case {
    std::string pattern, name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "README", true},        {"*.*", "CAVE.GQL", true},      {"*.*", ".", true},
      {"*.*", "..", true},            {"*", "README", true},          {"*", "CAVE.GQL", false},
      {"*", ".", true},               {kStoryPattern, "CAVE.\xFF", true}, {kStoryPattern, "CAVE", false},
      {kStoryPattern, "CAVE.GQL", false}, {kStoryPattern, ".", false}, {"C?VE.GQL", "CAVE.GQL", true},
      {"C?VE.GQL", "CVE.GQL", false}, {"CA*E.GQL", "CAXY.GQL", true},  // after a star nothing counts
      {"CA*.G*", "CAVERNS.GQX", true}, {"cave.gql", "CAVE.GQL", true}, {"CAVE.GQL", "cave.gql", true},
      {"????????.???", "ABCDEFGH.IJK", true}, {"???.*", "ABCD.X", false}, {"*.?", "A.", true},
      {"*.?", "A.BC", false},
  };
  for (const Case& c : cases) EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

// A cell is 8 characters of base name, the dot, 3 of extension and 6 for the directory mark or
// blanks. Without an extension the dot's place stays blank, and "." and ".." stand in the
// extension part. The mark needs an attribute of exactly 10h: 30h and 11h contain that bit too and
// still get blanks.
TEST(ListingCell, FieldsOfEighteenCharacters) {
  struct Case {
    std::string name;
    std::uint8_t attributes;
    std::string cell;
  };
  const Case cases[] = {
      {"README", 0x20, "README            "},
      {"ABCDEFGH.IJK", 0x20, "ABCDEFGH.IJK      "},
      {"STORY.\xFF", 0x20, "STORY   .\xFF        "},
      {".", 0x10, "        .   <DIR> "},
      {"..", 0x10, "        ..  <DIR> "},
      {"SUB", 0x10, "SUB         <DIR> "},
      {"SUB", 0x30, "SUB               "},
      {"SUB", 0x11, "SUB               "},
      {"A.B", 0x01, "A       .B        "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listingCell(c.name, c.attributes), c.cell) << c.name;
    EXPECT_EQ(listingCell(c.name, c.attributes).size(), 18u);
  }
}

// The number of free bytes depends on the host, so only the shape of the line is checked.
// regex_match must cover the whole row, including the leading blank.
const std::regex kFreeSpaceLine(" [0-9]+ Bytes free");

// Lists at row 9, column 1, as the menu does.
int listAtRow9(Rig& rig, const std::string& pattern) {
  rig.console.clearScreen();
  rig.console.locateCursor(9, 1);
  return errorOf([&] { rig.listing.listDirectory(ByteString(pattern)); });
}

// Four cells of 18 characters go on a row. When the last row is full, an empty row comes before
// the free-space line, so 4 and 5 entries both end with the cursor on row 13.
TEST(ListDirectory, LayoutByNumberOfEntries) {
  struct Case {
    int entries;
    std::vector<std::string> rows;  // rows 10 on, the free-space line as "FREE"
    int endRow;
  };
  const std::string cell = "S%d      .\xFF        ";
  // Six blanks fill the name to eight characters only while the number has one digit, so the cases
  // must stay below ten entries.
  auto cellOf = [](int i) { return "S" + std::to_string(i) + "      .\xFF        "; };
  auto rowOf = [&](int first, int count) {
    std::string row;
    for (int i = first; i < first + count; ++i) row += cellOf(i);
    // trimmedRow drops the blanks at the end of a row, so the expected text has to lose them as
    // well.
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  };
  const Case cases[] = {
      {1, {rowOf(1, 1), "FREE"}, 12},
      {4, {rowOf(1, 4), "", "FREE"}, 13},
      {5, {rowOf(1, 4), rowOf(5, 1), "FREE"}, 13},
      {8, {rowOf(1, 4), rowOf(5, 4), "", "FREE"}, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    Rig rig;
    for (int i = 1; i <= c.entries; ++i) rig.dir.write("S" + std::to_string(i) + ".\xFF", "C\r\n.GQL\r\n");
    // Does not match the pattern; if it were listed, it would take a cell and shift the layout.
    rig.dir.write("OTHER.TXT", "not a story");
    ASSERT_EQ(listAtRow9(rig, kStoryPattern), 0);
    EXPECT_EQ(rig.trimmedRow(9), "C:\\");
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const std::string row = rig.trimmedRow(10 + static_cast<int>(i));
      if (c.rows[i] == "FREE") EXPECT_TRUE(std::regex_match(row, kFreeSpaceLine)) << row;
      else EXPECT_EQ(row, c.rows[i]) << "row " << 10 + i;
    }
    // The cursor rests on the row after the last one printed: with two rows from row 10 on, that
    // is row 12.
    EXPECT_EQ(rig.console.cursorRow(), c.endRow);
    EXPECT_EQ(rig.console.cursorColumn(), 1);
  }
}

// The header keeps showing the root while the entries come from SUB. A subdirectory also lists its
// "." and ".." entries, and TOP.TXT from the root must not appear.
TEST(ListDirectory, HeaderNamesTheCurrentDirectoryEvenForASubdirectory) {
  Rig rig;
  rig.dir.write("SUB/INNER.TXT", "x");
  rig.dir.write("TOP.TXT", "x");
  ASSERT_EQ(listAtRow9(rig, "sub\\*.*"), 0);
  EXPECT_EQ(rig.trimmedRow(9), "C:\\");
  EXPECT_EQ(rig.trimmedRow(10), "        .   <DIR>         ..  <DIR> INNER   .TXT");
  EXPECT_TRUE(std::regex_match(rig.trimmedRow(11), kFreeSpaceLine));
}

TEST(ListDirectory, EmptyPatternAndDriveOnlyListEverything) {
  // Each of these comes down to the root with no name left, which then counts as everything;
  // "SUB\.." climbs back out of SUB. The root shows no "." or ".." entries, unlike a subdirectory.
  for (const std::string pattern : {"", "C:", "c:\\", "SUB\\.."}) {
    SCOPED_TRACE(pattern);
    Rig rig;
    rig.dir.write("README", "x");
    rig.dir.mkdir("SUB");
    ASSERT_EQ(listAtRow9(rig, pattern), 0);
    EXPECT_EQ(rig.trimmedRow(10), "README            SUB         <DIR>");
  }
}

// Lower-case letters are shown in upper case and the two bytes C2h A0h as one FFh. The overlong
// name has the wanted extension and is still left out, because it does not fit 8.3.
TEST(ListDirectory, HostNamesThatTakePart) {
  Rig rig;
  rig.dir.write("lower.\xC2\xA0", "u+00a0");
  rig.dir.write("BYTE.\xFF", "ff");
  rig.dir.write("much-too-long.\xFF", "not 8.3");
  rig.dir.write(".hidden", "dot file");
  rig.dir.mkdir("ROOM.\xFF");
  // A pipe whose name matches the pattern: its absence from the row shows that the kind of entry
  // decides, not only the name. The directory ROOM does take part.
  ASSERT_EQ(::mkfifo((rig.dir.path() / "PIPE.\xFF").c_str(), 0600), 0);
  ASSERT_EQ(listAtRow9(rig, kStoryPattern), 0);
  // Names come in alphabetical order, although the lower-case file was written before BYTE.
  EXPECT_EQ(rig.trimmedRow(10), "BYTE    .\xFF        LOWER   .\xFF        ROOM    .\xFF  <DIR>");
}

// A bad name or drive is found before anything is printed, so row 9 stays empty and the cursor
// stays there. A search that finds nothing fails after the header, with the cursor already on row
// 10. A missing directory also gives FileNotFound here, not PathNotFound.
TEST(ListDirectory, FailuresAndWhatStandsBeforeThem) {
  struct Case {
    std::string pattern;
    int error;
    std::string row9;
    int cursorRow;
  };
  const Case cases[] = {
      {"a+b", err::BadFileName, "", 9},
      {"D:*.*", err::DeviceUnavailable, "", 9},
      {"*.XYZ", err::FileNotFound, "C:\\", 10},
      {"NODIR\\*.*", err::FileNotFound, "C:\\", 10},
      {kStoryPattern, err::FileNotFound, "C:\\", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    Rig rig;
    rig.dir.write("README.TXT", "x");
    EXPECT_EQ(listAtRow9(rig, c.pattern), c.error);
    EXPECT_EQ(rig.trimmedRow(9), c.row9);
    EXPECT_EQ(rig.trimmedRow(10), "");
    EXPECT_EQ(rig.console.cursorRow(), c.cursorRow);
    EXPECT_EQ(rig.console.cursorColumn(), 1);
  }
}

TEST(ListDirectory, LongListingScrollsTheViewport) {
  Rig rig;
  // Starting at 100 gives every name the same length, so alphabetical order is also numeric order
  // and S163 comes last.
  for (int i = 0; i < 64; ++i) rig.dir.write("S" + std::to_string(100 + i) + ".\xFF", "x");
  rig.console.clearScreen();
  rig.console.locateCursor(2, 35);
  rig.console.printString("Title");
  rig.console.locateCursor(9, 1);
  rig.listing.listDirectory(ByteString(kStoryPattern));
  // 16 full rows from row 10, an empty row and the free-space line: the
  // viewport scrolled 4 times and the cursor waits on a blank row 24.
  EXPECT_EQ(rig.trimmedRow(24), "");
  EXPECT_TRUE(std::regex_match(rig.trimmedRow(23), kFreeSpaceLine)) << rig.trimmedRow(23);
  EXPECT_EQ(rig.trimmedRow(22), "");
  // The fourth cell of a row starts at index 3 * 18 = 54. The last full row was printed as the
  // 16th from row 10, row 25 without scrolling, and 4 scrolls bring it to row 21.
  EXPECT_EQ(rig.row(21).substr(54, 4), "S163");
  EXPECT_EQ(rig.console.cursorRow(), 24);
  EXPECT_EQ(rig.trimmedRow(1), "");  // the title moved off the top
  // The header moved up from row 9 by the same 4 rows.
  EXPECT_EQ(rig.trimmedRow(5), "C:\\");
}

}  // namespace
}  // namespace gq::test
