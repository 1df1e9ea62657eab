/*
 * Runs printable over UTF-8 text with control bytes, direction marks and broken sequences.
 */
#include <gtest/gtest.h>

#include "app/Printable.h"

namespace gq::app {
namespace {

TEST(Printable, KeepsTextAndShowsControlsAndReorderingMarksAsQuestionMarks) {
  struct Case {
    std::string in, out;
  };
  // A whole character gives one "?" however many bytes it has, as \xe2\x80\xae does. In the cut
  // sequence \xe2\x96 each byte gives its own.
  const Case cases[] = {
      {"stories/Höhle", "stories/Höhle"},
      {"a\x1b[31mred", "a?[31mred"},
      {"tab\there", "tab?here"},
      {"del\x7f", "del?"},
      {"c1 \xc2\x85 line", "c1 ? line"},
      {"rtl \xe2\x80\xae txt", "rtl ? txt"},
      {"isolate \xe2\x81\xa6x\xe2\x81\xa9", "isolate ?x?"},
      {"bad \xff byte", "bad ? byte"},
      {"cut \xe2\x96", "cut ??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(printable(c.in), c.out);
  }
}

}  // namespace
}  // namespace gq::app
