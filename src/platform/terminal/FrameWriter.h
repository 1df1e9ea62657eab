#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/Capabilities.h"
#include "platform/terminal/ColourScheme.h"
#include "platform/terminal/CursorMoves.h"
#include "platform/terminal/Frame.h"
#include "platform/terminal/FrameDiff.h"
#include "platform/terminal/FormattedCapability.h"
#include "platform/terminal/GlyphCodes.h"

namespace gq::platform {

// Turns what the terminal shows into a wanted frame with few bytes: only the
// changed cells, the pen changed only where it differs, blank runs erased
// where that is shorter, and each cursor move the cheapest of an absolute
// move, a relative one and writing the unchanged cells in between. It keeps
// what it has sent: the frame shown, the pen and the cursor's place. The
// bytes gather in its output until taken.
class FrameWriter {
 public:
  FrameWriter(const Capabilities& caps, const ColourScheme& scheme, const GlyphCodes& glyphs);

  // The terminal (rows x columns) was just cleared to blanks in its own
  // colours; the picture's top left cell is at origin.
  void cleared(Position origin, int rows, int columns);
  // Adds what turns the shown frame into `wanted`, looking only at the rows
  // given: the others are as shown.
  void draw(const Frame& wanted, Rows rows = kAllRows);
  // Adds the move of the cursor to a cell of the picture (0-based).
  void placeCursor(int row, int column);
  // Adds plain text in the terminal's own colours at a place on the terminal
  // (the frame shown does not change: for a terminal showing none).
  void text(Position at, std::string_view ascii);
  // Adds the return to the terminal's own colours, when needed.
  void resetPen();
  // Adds a sequence that changes neither the cells, the pen nor the cursor's place.
  void add(std::string_view sequence);

  // What the writer knows of the terminal besides the cells: the pen and the
  // cursor's place.
  struct State {
    Pen pen;
    bool penKnown = false;
    std::optional<Position> cursor;
    std::optional<Position> wrapsTo;
    bool operator==(const State&) const = default;
  };
  State state() const { return {pen_, penKnown_, cursor_, wrapsTo_}; }
  // Bytes sent past the writer (the same as it once gave) left the given
  // rows as in `frame` and the terminal in `after`.
  void assume(const Frame& frame, Rows rows, const State& after);

  // What has been added since the output was last taken.
  std::string_view output() const { return {buffer_.get(), static_cast<std::size_t>(at_ - buffer_.get())}; }
  void takeOutput() { at_ = buffer_.get(); }
  const Frame& shown() const { return shown_; }

 private:
  // Bytes go into buffer_ at at_; room() makes sure of space first.
  void room(std::size_t bytes);
  void put(std::string_view bytes);

  void setPen(const Pen& pen);
  std::size_t penCost(const Pen& to) const;
  // Gets the cursor to a cell of the picture; `next` is the pen the cell is
  // written with afterwards, if any.
  void travel(int row, int column, const Pen* next);
  void moveTo(Position to);
  void putCell(int row, int column, const FrameCell& cell);
  // Writes the wanted cells from `first` on, up to `last` or a blank; the column after.
  int putRun(const Frame& wanted, int row, int first, int last);
  // Where the cursor is after a glyph was written at a place.
  void movedPast(Position written);
  // How many cells from `column` on (a blank in the span spans_[spanIndex])
  // one erase draws, or 0 when writing them is as short.
  int erasable(const Frame& wanted, std::size_t spanIndex, int column);
  // Whether some cell of the span's row after `column` changes.
  bool changesAfter(std::size_t spanIndex, int column) const;
  void erase(int row, int column, int count, const FrameCell& cell);
  bool eraseReachesTheEdge(int column, int count) const;
  std::string_view eraseChars(int count);
  Position onTerminal(int row, int column) const { return {origin_.row + row, origin_.column + column}; }

  const Capabilities& caps_;
  const ColourScheme& scheme_;
  const GlyphCodes& glyphs_;
  CursorMoves moves_;
  Frame shown_{};
  Pen pen_;
  bool penKnown_ = false;
  std::optional<Position> cursor_;   // none: not known
  std::optional<Position> wrapsTo_;  // where the next glyph goes while a wrap is pending
  Position origin_;
  int rows_ = kRows, columns_ = kColumns;
  std::vector<Span> spans_;
  FormattedCapability eraseChars_;
  std::unique_ptr<char[]> buffer_;  // not cleared: only what at_ has passed is read
  char* at_;
  char* end_;
  std::size_t stepRoom_ = 0;  // the most one step writes
};

}  // namespace gq::platform
