#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gql/Canvas.h"
#include "gql/Notes.h"
#include "support/ScreenData.h"

namespace gq::test {

// Whether a page holds exactly the screen written out by hand; the first
// cell that differs is named.
inline ::testing::AssertionResult sameCells(const gql::PageCells& page, const ScreenData& expected) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      const std::size_t at = cellOffset(row, column);
      if (page[at] != expected.bytes[at] || page[at + 1] != expected.bytes[at + 1])
        return ::testing::AssertionFailure()
               << "row " << row << ", column " << column << ": " << int(page[at]) << "/" << std::hex
               << int(page[at + 1]) << "h, wanted " << std::dec << int(expected.bytes[at]) << "/" << std::hex
               << int(expected.bytes[at + 1]) << "h";
    }
  return ::testing::AssertionSuccess();
}

// The one note that holds the text, or a failure listing them all.
inline ::testing::AssertionResult noted(const gql::Notes& notes, std::string_view text) {
  for (const std::string& line : notes.lines)
    if (line.find(text) != std::string::npos) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "no note with \"" << text << "\" among:";
  for (const std::string& line : notes.lines) failure << "\n  " << line;
  return failure;
}

inline std::string repeated(char c, std::size_t n) { return std::string(n, c); }

// A drawing against the screen written out by hand (on blanks in 07h): the
// same cells, and each of `wanted` among its notes.
inline void expectDrawn(gql::Canvas& canvas, gql::Notes& notes, const std::function<void(ScreenData&)>& expected,
                        const std::vector<std::string>& wanted) {
  const gql::PageCells page = canvas.page(0, notes);
  ScreenData screen;
  expected(screen);
  EXPECT_TRUE(sameCells(page, screen));
  for (const std::string& n : wanted) EXPECT_TRUE(noted(notes, n));
}

}  // namespace gq::test
