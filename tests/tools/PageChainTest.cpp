/*
 * Checks how art taller than a screen becomes several pages: pageChain names the pages that follow
 * a first one, and Canvas::pages cuts the canvas into screens of 25 rows and adds notes on what
 * was cut off or stands out. A chain that cannot be named in full gives nullopt, not a shorter
 * list.
 */
#include <gtest/gtest.h>

#include "gql/Canvas.h"
#include "gql/PageChain.h"
#include "tools/ArtSupport.h"

namespace gq::test {
namespace {

TEST(PageChain, EachPageIsTheLastOneWithKey1After) {
  struct Case {
    const char* first;
    std::size_t count;
    std::optional<std::vector<std::string>> names;
  };
  // The 1 goes in before the suffix, and the dot in the folder x.y is left alone. A name may have
  // 8 characters before the dot: C234567 has 7, so a second page would fit, but the third would
  // need 9 and the whole chain is refused.
  const Case cases[] = {
      {"C.GQL", 1, std::vector<std::string>{"C.GQL"}},
      {"C.GQL", 3, std::vector<std::string>{"C.GQL", "C1.GQL", "C11.GQL"}},
      {"C23.GQL", 2, std::vector<std::string>{"C23.GQL", "C231.GQL"}},
      {"stories/x.y/C2.GQL", 2, std::vector<std::string>{"stories/x.y/C2.GQL", "stories/x.y/C21.GQL"}},
      {"C.GQL", 8, std::vector<std::string>{"C.GQL", "C1.GQL", "C11.GQL", "C111.GQL", "C1111.GQL", "C11111.GQL",
                                            "C111111.GQL", "C1111111.GQL"}},
      {"C.GQL", 9, std::nullopt},  // C11111111.GQL has 9 before the dot
      {"C234567.GQL", 3, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " x" + std::to_string(c.count));
    EXPECT_EQ(gql::pageChain(c.first, c.count), c.names);
  }
}

TEST(PageChain, TallArtAsPagesOf25Rows) {
  gql::Canvas canvas;
  // Row 1 is B, row 26 is A. The letters repeat after 26 rows, not 25, so art shifted by a whole
  // page shows too.
  for (int row = 1; row <= 60; ++row) canvas.put(row, 1, {static_cast<std::uint8_t>('A' + row % 26), 0x07, false});
  canvas.put(30, 2, {'b', 0xC7, true});
  struct Case {
    const char* what;
    int offset;
    std::size_t pages;
    int firstRow;  // the art's row on the first page's row 1
    std::vector<std::string> notes;
  };
  // All 60 rows need three pages; from offset 10 the 50 left fill exactly two. An offset past the
  // end still gives one blank page, and no note on the bright cell, since row 30 was cut off with
  // the rest.
  const Case cases[] = {
      {"from the top", 0, 3, 1, {"1 cell has a bright background"}},
      {"from an offset", 10, 2, 11, {"rows 1 to 10 cut off above the first page (it begins at row 11)",
                                     "1 cell has a bright background"}},
      {"an offset past the art", 70, 1, 71, {"rows 1 to 60 cut off above the first page"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gql::Notes notes;
    const std::vector<gql::PageCells> pages = canvas.pages(c.offset, notes);
    ASSERT_EQ(pages.size(), c.pages);
    for (std::size_t p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      ScreenData expected;
      for (int r = 1; r <= 25; ++r) {
        // On the second page (p = 1) from offset 10, screen row 5 shows art row 11 + 25 + 5 - 1 =
        // 40. Rows past 60 are left blank.
        const int row = c.firstRow + static_cast<int>(p) * 25 + r - 1;
        if (row <= 60) expected.put(r, 1, static_cast<std::uint8_t>('A' + row % 26), 0x07);
        if (row == 30) expected.put(r, 2, 'b', 0xC7);
      }
      EXPECT_TRUE(sameCells(pages[p], expected));
    }
    for (const std::string& n : c.notes) EXPECT_TRUE(noted(notes, n));
    EXPECT_EQ(notes.lines.size(), c.notes.size());
  }
}

}  // namespace
}  // namespace gq::test
