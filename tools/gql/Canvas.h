#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "gql/Notes.h"
#include "runtime/files/ImageFormat.h"

namespace gq::gql {

// One cell of art: its code page 437 character and attribute byte, and
// whether the art meant its background bright (the page can only blink it).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool brightBackground = false;
  bool operator==(const Cell&) const = default;
};

inline constexpr Cell kBlankCell{};

using PageCells = std::array<std::uint8_t, kScreenBytes>;

// Art as drawn, as many rows as it has. Columns 1 to 80 are kept; what is
// drawn further right is only measured, to say what a page cuts.
class Canvas {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kMaxRows = 10000;

  // Where the art has nothing, the page shows this cell.
  explicit Canvas(Cell blank = kBlankCell) : blank_(blank) {}
  Cell blank() const { return blank_; }

  // 1-based; rows past kMaxRows are dropped (and said so).
  void put(int row, int column, Cell cell);
  Cell at(int row, int column) const;
  // Sets columns from..to of a row to the cell.
  void fill(int row, int from, int to, Cell cell);
  void clear() { rows_.clear(); }
  int height() const { return static_cast<int>(rows_.size()); }

  // The 25 rows after `offset`, 80 columns, blanks in 07h where the art has
  // nothing; every loss is noted.
  PageCells page(int offset, Notes& notes) const;
  // The art from row offset + 1 to its last row that holds something, 25
  // rows a page (one page at least); every loss is noted.
  std::vector<PageCells> pages(int offset, Notes& notes) const;

 private:
  struct Row {
    explicit Row(Cell blank) { cells.fill(blank); }
    std::array<Cell, kColumns> cells;
    int widest = 0;  // the rightmost column past 80 that holds something
  };
  bool holdsSomething(const Row& row) const;
  // The 25 rows after offset; counts the cells with a bright background and
  // the widest row.
  PageCells cells(int offset, int& brightCells, int& widest) const;
  void noteLosses(int brightCells, int widest, Notes& notes) const;
  Row* row(int r);

  Cell blank_;
  std::vector<Row> rows_;
  bool droppedRows_ = false;
};

}  // namespace gq::gql
