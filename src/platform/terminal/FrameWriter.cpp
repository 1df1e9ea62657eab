#include "platform/terminal/FrameWriter.h"

#include <algorithm>
#include <cstring>

namespace gq::platform {
namespace {

constexpr std::size_t kFirstCapacity = 65536;

std::size_t cellIndex(int row, int column) { return static_cast<std::size_t>(row * kColumns + column); }

}  // namespace

FrameWriter::FrameWriter(const Capabilities& caps, const ColourScheme& scheme, const GlyphCodes& glyphs)
    : caps_(caps),
      scheme_(scheme),
      glyphs_(glyphs),
      moves_(caps),
      eraseChars_(caps.eraseChars),
      buffer_(new char[kFirstCapacity]),
      at_(buffer_.get()),
      end_(buffer_.get() + kFirstCapacity) {
  // A step is a move, a pen change and a glyph, or an erase: each string at
  // most once, with room for the numbers put in and the longest SGR.
  stepRoom_ = 256 + caps.cursorAddress.size() + caps.columnAddress.size() + caps.cursorRight.size() +
              caps.parmRight.size() + caps.eraseChars.size() + caps.clearToLineEnd.size() +
              caps.resetAttributes.size();
  cleared({0, 0}, kRows, kColumns);
}

void FrameWriter::cleared(Position origin, int rows, int columns) {
  origin_ = origin;
  rows_ = rows;
  columns_ = columns;
  shown_.fill(FrameCell{glyphs_.canonical(' '), Pen{}});
  penKnown_ = false;
  cursor_.reset();
  wrapsTo_.reset();
}

void FrameWriter::room(std::size_t bytes) {
  if (static_cast<std::size_t>(end_ - at_) >= bytes) return;
  const std::size_t used = static_cast<std::size_t>(at_ - buffer_.get());
  const std::size_t capacity = std::max(2 * static_cast<std::size_t>(end_ - buffer_.get()), used + bytes);
  std::unique_ptr<char[]> grown(new char[capacity]);
  std::memcpy(grown.get(), buffer_.get(), used);
  buffer_ = std::move(grown);
  at_ = buffer_.get() + used;
  end_ = buffer_.get() + capacity;
}

void FrameWriter::put(std::string_view bytes) {
  if (bytes.empty()) return;  // an empty view may hold no pointer at all
  std::memcpy(at_, bytes.data(), bytes.size());
  at_ += bytes.size();
}

void FrameWriter::draw(const Frame& wanted, Rows rows) {
  findChanges(shown_, wanted, rows, spans_);
  int erasedRow = -1, erasedTo = -1;  // the last erase reached this far
  for (std::size_t s = 0; s < spans_.size(); ++s) {
    const Span span = spans_[s];
    int column = span.row == erasedRow ? std::max(span.first, erasedTo + 1) : span.first;
    while (column <= span.last) {
      const FrameCell& cell = wanted[cellIndex(span.row, column)];
      if (glyphs_.blank(cell.glyph)) {
        if (const int count = erasable(wanted, s, column)) {
          erase(span.row, column, count, cell);
          erasedRow = span.row;
          erasedTo = column + count - 1;
          column += count;
          continue;
        }
      }
      const Position at = onTerminal(span.row, column);
      if (cursor_ != at && wrapsTo_ != at) travel(span.row, column, &cell.pen);
      column = putRun(wanted, span.row, column, span.last);
    }
  }
}

void FrameWriter::assume(const Frame& frame, Rows rows, const State& after) {
  for (int row = 0; row < kRows; ++row) {
    if (!(rows & rowBit(row))) continue;
    const std::size_t first = cellIndex(row, 0);
    std::copy(frame.begin() + static_cast<long>(first), frame.begin() + static_cast<long>(first + kColumns),
              shown_.begin() + static_cast<long>(first));
  }
  pen_ = after.pen;
  penKnown_ = after.penKnown;
  cursor_ = after.cursor;
  wrapsTo_ = after.wrapsTo;
}

void FrameWriter::placeCursor(int row, int column) { travel(row, column, nullptr); }

void FrameWriter::text(Position at, std::string_view ascii) {
  room(stepRoom_ + ascii.size());
  setPen(Pen{});
  moveTo(at);
  put(ascii);
  const int end = at.column + static_cast<int>(ascii.size());
  if (end < columns_) cursor_ = Position{at.row, end};
  else cursor_.reset();
}

void FrameWriter::resetPen() {
  if (penKnown_ && pen_ == Pen{}) return;
  room(stepRoom_);
  put(caps_.resetAttributes);
  pen_ = Pen{};
  penKnown_ = true;
}

void FrameWriter::add(std::string_view sequence) {
  room(sequence.size());
  put(sequence);
}

void FrameWriter::setPen(const Pen& pen) {
  if (penKnown_ && pen_ == pen) return;
  if (!penKnown_) {
    put(caps_.resetAttributes);
    pen_ = Pen{};
    penKnown_ = true;
  }
  at_ += scheme_.write(pen_, pen, at_);
  pen_ = pen;
}

std::size_t FrameWriter::penCost(const Pen& to) const {
  return penKnown_ ? scheme_.changeLength(pen_, to) : caps_.resetAttributes.size() + scheme_.changeLength(Pen{}, to);
}

void FrameWriter::travel(int row, int column, const Pen* next) {
  const Position to = onTerminal(row, column);
  if (cursor_ == to) return;
  const std::string_view move = moves_.between(cursor_, to);
  if (cursor_ && cursor_->row == to.row && cursor_->column < to.column && cursor_->column >= origin_.column &&
      to.column - cursor_->column <= static_cast<int>(move.size())) {
    // Writing the cells in between again may be shorter than the move; as
    // short, it is preferred: plain glyphs rather than a sequence.
    const int from = cursor_->column - origin_.column;
    const std::size_t budget = move.size() + (next ? penCost(*next) : 0);
    std::size_t cost = 0;
    Pen pen = pen_;
    bool known = penKnown_;
    for (int c = from; c < column && cost <= budget; ++c) {
      const FrameCell& cell = shown_[cellIndex(row, c)];
      cost += (known ? scheme_.changeLength(pen, cell.pen) : penCost(cell.pen)) + glyphs_.bytes(cell.glyph).size();
      pen = cell.pen;
      known = true;
    }
    if (next && cost <= budget) cost += known ? scheme_.changeLength(pen, *next) : penCost(*next);
    if (cost <= budget) {
      for (int c = from; c < column; ++c) putCell(row, c, shown_[cellIndex(row, c)]);
      return;
    }
  }
  moveTo(to);
}

void FrameWriter::moveTo(Position to) {
  room(stepRoom_);
  put(moves_.between(cursor_, to));
  cursor_ = to;
  wrapsTo_.reset();
}

void FrameWriter::putCell(int row, int column, const FrameCell& cell) {
  const Position at = onTerminal(row, column);
  shown_[cellIndex(row, column)] = cell;
  // Without the late wrap, writing the last cell of the terminal scrolls it.
  if (caps_.autoMargins && !caps_.lateWrap && at.row == rows_ - 1 && at.column == columns_ - 1) return;
  room(stepRoom_);
  setPen(cell.pen);
  at_ += glyphs_.write(cell.glyph, at_);
  movedPast(at);
}

int FrameWriter::putRun(const Frame& wanted, int row, int first, int last) {
  // The terminal's last cell goes alone: without the late wrap it is left out.
  const Position end = onTerminal(row, last);
  if (end.row == rows_ - 1 && end.column == columns_ - 1 && --last < first) {
    putCell(row, first, wanted[cellIndex(row, first)]);
    return first + 1;
  }
  room(stepRoom_ + static_cast<std::size_t>(last - first + 1) * (ColourScheme::kLongestChange + 4));
  setPen(wanted[cellIndex(row, first)].pen);
  // The loop keeps the pen and the place it writes at to itself.
  Pen pen = pen_;
  char* at = at_;
  const FrameCell* cell = &wanted[cellIndex(row, first)];
  FrameCell* shown = &shown_[cellIndex(row, first)];
  int column = first;
  for (; column <= last; ++column, ++cell, ++shown) {
    if (column > first && glyphs_.blank(cell->glyph)) break;  // where a blank run might be erased
    if (!(cell->pen == pen)) {
      at += scheme_.write(pen, cell->pen, at);
      pen = cell->pen;
    }
    at += glyphs_.write(cell->glyph, at);
    *shown = *cell;
  }
  pen_ = pen;
  at_ = at;
  movedPast(onTerminal(row, column - 1));
  return column;
}

void FrameWriter::movedPast(Position written) {
  wrapsTo_.reset();
  if (written.column + 1 < columns_) {
    cursor_ = Position{written.row, written.column + 1};
  } else {
    // At the right edge the cursor waits there, and the next glyph goes to
    // the start of the next row; where it is for anything else depends on
    // the terminal.
    cursor_.reset();
    if (caps_.autoMargins && caps_.lateWrap && written.row + 1 < rows_) wrapsTo_ = Position{written.row + 1, 0};
  }
}

bool FrameWriter::eraseReachesTheEdge(int column, int count) const {
  return column + count == kColumns && origin_.column + kColumns == columns_ && !caps_.clearToLineEnd.empty();
}

int FrameWriter::erasable(const Frame& wanted, std::size_t spanIndex, int column) {
  const Span& span = spans_[spanIndex];
  const FrameCell& cell = wanted[cellIndex(span.row, column)];
  if (cell.pen.reverse) return 0;
  if (!caps_.backColourErase && cell.pen.bg != Pen::kDefaultColour) return 0;
  // The run of the same blank, over unchanged cells as well, up to its last
  // changed cell; and what writing it instead would cost: a byte a changed
  // cell, and a gap of unchanged ones written or jumped.
  int count = 1, gap = 0;
  std::size_t written = glyphs_.bytes(cell.glyph).size();
  for (int c = column + 1; c < kColumns && wanted[cellIndex(span.row, c)] == cell; ++c) {
    if (shown_[cellIndex(span.row, c)] == cell) {
      ++gap;
      continue;
    }
    written += static_cast<std::size_t>(std::min(gap, 4) + 1) * glyphs_.bytes(cell.glyph).size();
    count = c - column + 1;
    gap = 0;
  }
  std::size_t cost = 0;
  if (eraseReachesTheEdge(column, count)) {
    cost = caps_.clearToLineEnd.size();
  } else if (!caps_.eraseChars.empty() && count >= 4) {  // no erase is shorter than four blanks
    cost = eraseChars(count).size();
    // The cursor stays where erasing began: one more move when the row goes on.
    if (changesAfter(spanIndex, column + count - 1))
      cost += moves_.cost(onTerminal(span.row, column), onTerminal(span.row, column + count));
  } else {
    return 0;
  }
  return cost < written ? count : 0;
}

bool FrameWriter::changesAfter(std::size_t spanIndex, int column) const {
  const int row = spans_[spanIndex].row;
  for (std::size_t s = spanIndex; s < spans_.size() && spans_[s].row == row; ++s)
    if (spans_[s].last > column) return true;
  return false;
}

std::string_view FrameWriter::eraseChars(int count) { return eraseChars_.of(count); }

void FrameWriter::erase(int row, int column, int count, const FrameCell& cell) {
  travel(row, column, &cell.pen);
  room(stepRoom_);
  setPen(cell.pen);
  put(eraseReachesTheEdge(column, count) ? std::string_view(caps_.clearToLineEnd) : eraseChars(count));
  for (int c = column; c < column + count; ++c) shown_[cellIndex(row, c)] = cell;
}

}  // namespace gq::platform
