/*
 * Stores drawn cells in rows that grow on demand, then cuts them into screen pages. Writes go
 * through row, which makes missing rows up to the limit and remembers that something was dropped.
 * page and pages copy cells out through the same helper and report in Notes what the result leaves
 * behind.
 */
#include "gql/Canvas.h"

#include <algorithm>
#include <string>

namespace gq::gql {

// A row with something only past column 80 counts too, since a page that leaves it out still loses
// art.
bool Canvas::holdsSomething(const Row& row) const {
  if (row.widest > 0) return true;
  for (const Cell& c : row.cells)
    if (c.ch != blank_.ch || c.attr != blank_.attr) return true;
  return false;
}

// The pointer is good only until the next call that adds rows, as growth may move them. Asking for
// row 10 of an empty canvas makes rows 1 to 10.
Canvas::Row* Canvas::row(int r) {
  if (r < 1) return nullptr;
  if (r > kMaxRows) {
    droppedRows_ = true;
    return nullptr;
  }
  if (static_cast<int>(rows_.size()) < r) rows_.resize(static_cast<std::size_t>(r), Row(blank_));
  return &rows_[static_cast<std::size_t>(r - 1)];
}

void Canvas::put(int r, int column, Cell cell) {
  if (column < 1) return;
  Row* at = row(r);
  if (!at) return;
  if (column <= kColumns) {
    at->cells[static_cast<std::size_t>(column - 1)] = cell;
  } else if ((cell.ch != blank_.ch || cell.attr != blank_.attr) && column > at->widest) {
    at->widest = column;
  }
}

Cell Canvas::at(int r, int column) const {
  if (r < 1 || r > height() || column < 1 || column > kColumns) return blank_;
  return rows_[static_cast<std::size_t>(r - 1)].cells[static_cast<std::size_t>(column - 1)];
}

void Canvas::fill(int r, int from, int to, Cell cell) {
  Row* at = row(r);
  if (!at) return;
  for (int c = std::max(from, 1); c <= std::min(to, kColumns); ++c) at->cells[static_cast<std::size_t>(c - 1)] = cell;
  // Erasing past column 80 lowers the measured width: with widest at 100, a fill from 90 leaves
  // 89, and one from 81 or less leaves 0.
  if (to > kColumns && from <= at->widest) at->widest = from > kColumns + 1 ? from - 1 : 0;
}

namespace {

std::string span(int first, int last) {
  return first == last ? "row " + std::to_string(first) : "rows " + std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

// Adds to brightCells and raises widest without resetting them, so pages gets totals over its
// pages; callers must start both at 0. Rows past the art come out blank through at.
PageCells Canvas::cells(int offset, int& brightCells, int& widest) const {
  PageCells cells{};
  for (int r = offset + 1; r <= offset + platform::kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      const Cell cell = at(r, c);
      cells[cellOffset(r - offset, c)] = cell.ch;
      cells[cellOffset(r - offset, c) + 1] = cell.attr;
      if (cell.brightBackground) ++brightCells;
    }
    if (r <= height()) widest = std::max(widest, rows_[static_cast<std::size_t>(r - 1)].widest);
  }
  return cells;
}

void Canvas::noteLosses(int brightCells, int widest, Notes& notes) const {
  if (droppedRows_) notes.add("art past row " + std::to_string(kMaxRows) + " dropped");
  if (widest)
    notes.add("columns 81 to " + std::to_string(widest) + " cut off (a page is 80 columns wide)");
  if (brightCells)
    notes.add(std::to_string(brightCells) + (brightCells == 1 ? " cell has" : " cells have") +
              " a bright background, which the viewer shows as the dark one, blinking");
}

PageCells Canvas::page(int offset, Notes& notes) const {
  const int first = offset + 1, last = offset + platform::kRows;
  int brightCells = 0, widest = 0;
  const PageCells kept = cells(offset, brightCells, widest);
  int above = 0, belowFirst = 0, belowLast = 0;
  for (int r = 1; r <= height(); ++r) {
    // Empty rows outside the page are no loss. With offset 25 and art in rows 3 and 60, the notes
    // name rows 1 to 3 above and row 60 below.
    if (!holdsSomething(rows_[static_cast<std::size_t>(r - 1)])) continue;
    if (r < first) above = r;
    if (r > last) {
      if (!belowFirst) belowFirst = r;
      belowLast = r;
    }
  }
  if (above) notes.add(span(1, above) + " cut off above the page (it keeps " + span(first, last) + ")");
  if (belowFirst)
    notes.add(span(belowFirst, belowLast) + " cut off below the page (it keeps " + span(first, last) +
              "; --offset picks others, --all makes a page of every 25)");
  noteLosses(brightCells, widest, notes);
  return kept;
}

std::vector<PageCells> Canvas::pages(int offset, Notes& notes) const {
  int above = 0, lastRow = 0;
  for (int r = 1; r <= height(); ++r) {
    if (!holdsSomething(rows_[static_cast<std::size_t>(r - 1)])) continue;
    if (r <= offset) above = r;
    lastRow = r;
  }
  if (above) notes.add(span(1, above) + " cut off above the first page (it begins at row " + std::to_string(offset + 1) + ")");
  std::vector<PageCells> out;
  int brightCells = 0, widest = 0;
  // out.empty() makes one page even when nothing is drawn. From offset 0, a last row of 25 gives
  // one page and 26 gives two.
  for (int top = offset; out.empty() || top < lastRow; top += platform::kRows)
    out.push_back(cells(top, brightCells, widest));
  noteLosses(brightCells, widest, notes);
  return out;
}

}  // namespace gq::gql
